#pragma once
// The logged-in user's profile, Documents/login.data under the app's home folder: one JSON
// object as the socket login returned it. Readers parse it afresh every time (a missing file is
// remembered until the app changes its path); writers replace the whole file atomically,
// readable by the owner only.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Value.h"

class ProfileFile {
  public:
    // "<home>/Documents/login.data".
    static std::string path();
    // The file's object; nothing when the file is missing, unreadable or no JSON object.
    static std::optional<fnd::Value> read();
    // A text member of the object ("" when missing); numbers come as their decimal text.
    static std::string stringValue(std::string_view key);
    // Stores bytes as received (the login reply). False when they are no JSON object, so a
    // bad reply never replaces a good profile, or when the write failed.
    static bool writeBytes(std::string_view bytes);
    // Stores an object as compact JSON. False when it is no object or the write failed.
    static bool write(const fnd::Value& profile);
    // Reads the object, lets `change` set keys on a copy and writes it back. False when there
    // is no profile to change or the write failed.
    static bool update(const std::function<void(fnd::Value&)>& change);
    // Lays the members of `changes` (an object) over the profile as the file holds it now and
    // writes it back, only when the file is the account `userId`'s: a page that read the file
    // earlier changes its own fields without bringing back what another writer stored since.
    // The profile written; nothing when there is no profile, it is another account's (or `userId`
    // is empty), `changes` is no object, or the write failed.
    static std::optional<fnd::Value> updateFor(std::string_view userId, const fnd::Value& changes);
    // Deletes the file. True when no file is left (also when there was none).
    static bool remove();
};
