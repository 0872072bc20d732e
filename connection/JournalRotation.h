#pragma once
// Closing the current journal file before an upload, so events written while it runs go to a
// new file, and the closed files that wait for upload.

#include <optional>
#include <string>
#include <vector>

namespace JournalRotation {

// Closes the current journal file: the next event starts a new one (a file of the same name,
// should the clock still show the same second, is appended to, never emptied). Returns the
// name closed, nothing when no file was current.
std::optional<std::string> rotate();

// The journal files in Documents other than the current one, oldest first (by the time in the
// name, then by name).
std::vector<std::string> closedFiles();

}  // namespace JournalRotation
