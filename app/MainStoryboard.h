#pragma once
// The storyboard "Main" in code: its first scene, the scene ids pages open, the segues named in
// code, and the pages menus create by class name. Pages that later modules build are
// registered here as placeholders first; each module's own registration, called after this,
// replaces them.

#include <string>

// The scene ids and segues the app's code opens by name.
namespace scenes {
inline constexpr const char* kLaunch = "OpenViewController";
inline constexpr const char* kMainTabBar = "MAIN_TABBAR";
inline constexpr const char* kLogin = "登录";
inline constexpr const char* kRegistration = "UserRegistrationTableViewController";
inline constexpr const char* kRegistrationSegue = "ZHUCE";
}  // namespace scenes

// Registers everything above, then the modules' own scenes. Safe to call again (a fresh
// application after a reset).
void registerMainStoryboard();
