#pragma once
// The app's home folder and file operations. Bytes travel in std::string.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fnd {

// Folders of the installed runtime's home (created at start-up).
std::string homeDirectory();
std::string documentsDirectory();
std::string cachesDirectory();
std::string preferencesDirectory();
std::string temporaryDirectory();
// Joins with one "/" between the parts.
std::string pathJoin(std::string_view a, std::string_view b);
std::string lastPathComponent(std::string_view path);
std::string deletingLastPathComponent(std::string_view path);
std::string pathExtension(std::string_view path);
// The longest start of the name that a file name may hold (255 bytes), cut between characters.
std::string fittingFileName(std::string_view name);

namespace files {

enum class Privacy { Normal, Private };  // Private files (personal data, session ids): mode 0600

bool exists(const std::string& path);
bool isDirectory(const std::string& path);
std::optional<std::string> read(const std::string& path);
// Writes a temp file beside the target, fsyncs it and renames it over the target. Temp files of
// the target that a killed run left (".<name>.volma-tmp-" and six letters or digits, unchanged
// for five minutes) go afterwards; names without that mark are never touched.
bool writeAtomic(const std::string& path, std::string_view bytes, Privacy privacy = Privacy::Normal);
// Creates the file empty or truncates it.
bool createEmpty(const std::string& path, Privacy privacy = Privacy::Normal);
bool append(const std::string& path, std::string_view bytes);
// Fails when the destination exists.
bool move(const std::string& from, const std::string& to);
bool copy(const std::string& from, const std::string& to);
// Files or whole folders. True when the item is gone afterwards and was there before.
bool remove(const std::string& path);
// Makes the folder and its missing parents, each private to the user (0700), as a phone's
// sandbox is. Folders that exist keep their mode. True when the folder is there afterwards.
bool createDirectories(const std::string& path);
// The same, and a folder that exists already loses every permission of group and others: for
// the folders a program owns (a home folder and its standard folders).
bool createPrivateDirectory(const std::string& path);
// Names (not paths) of the folder's entries, sorted.
std::vector<std::string> list(const std::string& path);
std::optional<long long> size(const std::string& path);
// Reads up to n bytes at an offset.
std::optional<std::string> readRange(const std::string& path, long long offset, size_t n);
// Marks an item as excluded from backup. Fails (false) when the item is missing.
bool excludeFromBackup(const std::string& path);
bool isExcludedFromBackup(const std::string& path);
// File mode bits (e.g. 0600), nothing when missing.
std::optional<unsigned> mode(const std::string& path);

// A number that moves whenever this process, through the functions here, writes, moves, makes
// or removes `path`, something inside it or a folder above it. A caller keeping what it learnt
// about a file compares it to know the file is still as it found it. Changes made by other
// programs are not seen; paths are compared as spelt (after resolving "." and "..").
unsigned long long changeCount(const std::string& path);

}  // namespace files
}  // namespace fnd
