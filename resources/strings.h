#pragma once

// The texts of the main window's system menu and the program's identity.

namespace varnel::res {

inline constexpr const char* kAboutBoxText = "关于 Varnel(&A)...";
inline constexpr const char* kInspectorText = "线程观察(&I)...";

// Application identity: the settings are kept under this organisation and
// application name.
inline constexpr const char* kAppName = "Varnel";
inline constexpr const char* kAppVersion = "1.0.0.1";
inline constexpr const char* kAppDescription = "Varnel";

}  // namespace varnel::res
