#pragma once
// Zip extraction (minizip). The archive is unpacked into a staging folder beside the
// destination and moved into place only when every entry came out whole, so a refused or
// broken archive leaves nothing behind and an existing destination stays as it was.
//
// Refused: entries whose path would leave the folder ("..", absolute paths, drive letters,
// backslashes), links and other special files, encrypted entries, compression other than
// stored and deflate, duplicate entries, bad checksums, and archives past the limits (entry
// count, total unpacked size, checked against the declared sizes first and against the bytes
// actually unpacked while going).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fnd::zip {

struct Limits {
    uint64_t maxTotalBytes = 512ull << 20;
    size_t maxEntries = 20000;
};

enum class Error {
    None,
    Unreadable,  // not a zip archive, or the file cannot be read
    UnsafePath,  // an entry would land outside the destination
    Link,        // a link or another special file
    Encrypted,
    Unsupported,     // a compression method other than stored and deflate
    Corrupt,         // bad data, a checksum mismatch, a duplicate or clashing entry
    TooLarge,        // past maxTotalBytes
    TooManyEntries,  // past maxEntries
    Io,              // the destination could not be written or moved into place
};

struct Result {
    Error error = Error::None;
    std::string entry;               // the entry that was refused, when there was one
    std::vector<std::string> files;  // the files unpacked (relative paths, archive order)
    explicit operator bool() const { return error == Error::None; }
};

const char* errorName(Error e);

// Unpacks the archive file into `destination`. An existing destination folder is replaced
// only after the new one is complete.
Result extract(const std::string& archivePath, const std::string& destination, const Limits& limits = {});
// The same from bytes in memory.
Result extractBytes(std::string_view archive, const std::string& destination, const Limits& limits = {});

// Whether an entry name is a safe relative path (the check extract applies).
bool isSafeEntryName(std::string_view name);

}  // namespace fnd::zip
