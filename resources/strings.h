#pragma once

// The string table.

namespace varnel::res {

inline constexpr int kIdsAboutBox = 101;
inline constexpr const char* kAboutBoxText = "关于 Varnel(&A)...";
inline constexpr const char* kInspectorText = "线程观察(&I)...";

// Application identity.
inline constexpr const char* kRegistryKey = "应用程序向导生成的本地应用程序";
inline constexpr const char* kAppVersion = "1.0.0.1";
inline constexpr const char* kAppDescription = "Varnel";

}  // namespace varnel::res
