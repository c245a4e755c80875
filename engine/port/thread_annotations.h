#pragma once

// Clang thread-safety annotations. Built with Clang and -Wthread-safety the
// compiler checks that every field marked GUARDED_BY is touched only with
// its lock held and that every function marked REQUIRES is called so; other
// compilers ignore them.

#if defined(__clang__)
#define VARNEL_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define VARNEL_THREAD_ANNOTATION(x)
#endif

#define CAPABILITY(x) VARNEL_THREAD_ANNOTATION(capability(x))
#define SCOPED_CAPABILITY VARNEL_THREAD_ANNOTATION(scoped_lockable)
#define GUARDED_BY(x) VARNEL_THREAD_ANNOTATION(guarded_by(x))
#define PT_GUARDED_BY(x) VARNEL_THREAD_ANNOTATION(pt_guarded_by(x))
#define ACQUIRED_AFTER(...) \
  VARNEL_THREAD_ANNOTATION(acquired_after(__VA_ARGS__))
#define REQUIRES(...) VARNEL_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define ACQUIRE(...) VARNEL_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define RELEASE(...) VARNEL_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define EXCLUDES(...) VARNEL_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define ASSERT_CAPABILITY(x) VARNEL_THREAD_ANNOTATION(assert_capability(x))
#define NO_THREAD_SAFETY_ANALYSIS \
  VARNEL_THREAD_ANNOTATION(no_thread_safety_analysis)
