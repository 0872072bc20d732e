#pragma once
// Saving the user-defaults store so that it survives a power cut, not only a crash of the app.

#include "foundation/UserDefaults.h"

namespace fnd {

// Writes the stored values atomically and syncs the file to the disk. False when it failed.
bool flushToDisk(UserDefaults& defaults);

}  // namespace fnd
