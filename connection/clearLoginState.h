#pragma once
// The one logout sequence every logout path runs (the settings page, a password change, the
// socket client's forced logout, the alert handlers of the car pages). Callers then pop their
// navigation stack to the root page.

#include <string>
#include <vector>

// Posted on the main queue, with no object, once a socket login has stored the session and the
// profile file. The home page, loaded once, asks on it for the new account's figures.
inline constexpr const char* kUserLoginNotification = "USERLOGIN";
// Posted, with no object, at the end of every logout, so pages that stay loaded (the home tab)
// stop showing the previous user's data.
inline constexpr const char* kUserLogoutNotification = "USERLOGOUT";

// Removes the login flags, deletes the profile file, clears the member profile keys and the
// session values, then posts kUserLogoutNotification. Safe to call when logged out.
void clearLoginState();
// Removes the member profile keys a logout clears and synchronises the store.
void removeUserData();
// The keys removeUserData removes, in its order.
const std::vector<std::string>& removedUserDataKeys();
