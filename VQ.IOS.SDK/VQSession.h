#pragma once
// The session the library shares with the app: the member's dynamic key, user id and the other
// values a member login sets. Everything here is guarded, and a logout bumps a generation number
// so that a login that was already running when the user logged out cannot bring the session
// back.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct VQSessionValues {
    std::optional<std::string> sessionDynamicKey;
    std::optional<std::string> sessionUserId;
    std::optional<std::string> sessionLoginFlag;
    std::optional<std::string> sessionUserNickname;
    std::optional<std::string> sessionUserType;
    std::optional<std::string> sessionOrganization;
    std::optional<std::string> sessionDownloadFileService;
    std::optional<std::string> sessionUploadFileService;
};

class VQSession {
  public:
    static VQSessionValues snapshot();

    static std::optional<std::string> sessionDynamicKey();
    static std::optional<std::string> sessionUserId();
    static std::optional<std::string> sessionLoginFlag();
    static std::optional<std::string> sessionUserNickname();
    static std::optional<std::string> sessionUserType();
    static std::optional<std::string> sessionOrganization();
    static std::optional<std::string> sessionDownloadFileService();
    static std::optional<std::string> sessionUploadFileService();
    // The login state of the HTTP client: a member login succeeded and no logout followed.
    static bool isLoggedIn();

    static void setSessionUserId(std::optional<std::string> userId);
    static void setSessionDynamicKey(std::optional<std::string> key);
    // The envelope's first step: an absent or empty key becomes `defaultKey`. Returns the key in
    // force afterwards.
    static std::string dynamicKeyOrDefault(const std::string& defaultKey);

    // Read before a member login starts; pass it to commitLogin.
    static uint64_t generation();
    // Runs `writes` (profile keys, session values) under the session lock, unless a logout
    // happened since `generation` was read. True when the writes ran.
    static bool commitLogin(uint64_t generation, const std::function<void()>& writes);
    // Only inside commitLogin's writes (the lock is held).
    static void storeLocked(VQSessionValues values);
    // Logout: runs `clearing` (the store's keys and files) and resets the values under the lock,
    // then starts a new generation.
    static void logout(const std::function<void()>& clearing);

    // Tests: back to the state of a fresh start.
    static void resetForTesting();
};
