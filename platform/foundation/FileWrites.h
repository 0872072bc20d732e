#pragma once
// Writes that choose their durability: what survives a crash of the app (the system keeps the
// bytes) is cheaper than what survives a power cut (synced to the disk).

#include <string>
#include <string_view>

#include "foundation/Files.h"

namespace fnd::files {

// As writeAtomic, without the disk sync: the old or the new file after a crash of the app.
bool writeAtomicUnsynced(const std::string& path, std::string_view bytes, Privacy privacy = Privacy::Normal);
// The same for a file rewritten often (a store written before every request): the old bytes are
// not deleted but kept in a hidden file beside the target, named in `spare`, whose inode the next
// call writes and swaps in again instead of making and deleting a file each time. The target is
// never written in place. `spare` starts empty; a spare that is gone, linked elsewhere or has
// another mode is dropped and a fresh file made. removeSpare deletes it (at a flush, at the end).
// `asLeft` tells that the caller knows the target is as its last call left it (its changeCount
// has not moved since): the target is not looked up again. The spare is checked either way (it
// is opened anyhow); a target found gone still ends in a plain rename.
bool writeAtomicUnsyncedKeepingSpare(const std::string& path, std::string_view bytes, Privacy privacy,
                                     std::string& spare, bool asLeft = false);
void removeSpare(std::string& spare);
// Syncs a file's bytes (and its folder entry) to the disk. False when it is missing or failed.
bool sync(const std::string& path);
// Cuts the file to `offset` (creating it when missing), writes the bytes there and syncs the
// data: a file growing packet by packet with a known length after a crash.
bool writeAt(const std::string& path, unsigned long long offset, std::string_view bytes,
             Privacy privacy = Privacy::Normal);
// Cuts the file to `length` bytes. False when it is missing.
bool truncate(const std::string& path, unsigned long long length);
// Renames over an existing target (same folder: atomic).
bool rename(const std::string& from, const std::string& to);

}  // namespace fnd::files
