/*
 * Unpacks a zip archive, from a file or from memory, into a folder that replaces its destination
 * only once complete. Both entry points open a minizip handle and pass it to the same run, which
 * surveys the central directory, makes a staging folder beside the destination, writes the entries
 * there and then moves it into place. The survey's entry list drives the unpacking step, which
 * walks the archive a second time in the same order, so both walks must stay in step. Each step
 * reports failure through its return value, and a failure after staging was made also removes that
 * folder.
 */
#include "foundation/Zip.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

namespace fnd::zip {

namespace {

namespace fs = std::filesystem;

// Must fit both the unsigned size unzReadCurrentFile takes and the int it returns.
constexpr size_t kChunk = 256 * 1024;
constexpr uLong kFlagEncrypted = 1;
constexpr int kMethodStored = 0;
constexpr int kMethodDeflate = Z_DEFLATED;

// ---- minizip reading from memory ----

struct MemoryArchive {
    std::string_view bytes;
    // Stays between 0 and bytes.size(): memSeek refuses to go past the end and memRead stops
    // there.
    uint64_t pos = 0;
};

// The opaque pointer is the MemoryArchive of extractBytes and serves as the stream too. Nothing is
// allocated, so memClose has nothing to free.
voidpf ZCALLBACK memOpen(voidpf opaque, const void*, int) {
    auto* m = static_cast<MemoryArchive*>(opaque);
    m->pos = 0;
    return m;
}

uLong ZCALLBACK memRead(voidpf, voidpf stream, void* buf, uLong size) {
    auto* m = static_cast<MemoryArchive*>(stream);
    if (m->pos >= m->bytes.size()) return 0;
    // A read near the end comes back short: with 100 bytes, pos 90 and size 20 it gives 10, and
    // the next read gives 0.
    uLong n = static_cast<uLong>(std::min<uint64_t>(size, m->bytes.size() - m->pos));
    std::memcpy(buf, m->bytes.data() + m->pos, n);
    m->pos += n;
    return n;
}

// Zero bytes written means failure to minizip; the archive is a read-only view.
uLong ZCALLBACK memWrite(voidpf, voidpf, const void*, uLong) {
    return 0;
}

ZPOS64_T ZCALLBACK memTell(voidpf, voidpf stream) {
    return static_cast<MemoryArchive*>(stream)->pos;
}

long ZCALLBACK memSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* m = static_cast<MemoryArchive*>(stream);
    uint64_t base = 0;
    switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET:
            base = 0;
            break;
        case ZLIB_FILEFUNC_SEEK_CUR:
            base = m->pos;
            break;
        case ZLIB_FILEFUNC_SEEK_END:
            base = m->bytes.size();
            break;
        default:
            return -1;
    }
    // Compares by subtraction so that base + offset cannot wrap; the first test keeps the
    // subtraction from wrapping as well. With 100 bytes, seeking from the end by 0 passes, while
    // by 1 fails because 100 > 99.
    if (offset > m->bytes.size() || base > m->bytes.size() - offset) return -1;
    m->pos = base + offset;
    return 0;
}

int ZCALLBACK memClose(voidpf, voidpf) {
    return 0;
}

int ZCALLBACK memError(voidpf, voidpf) {
    return 0;
}

// unique_ptr does not call its deleter on null, so a handle that failed to open needs no special
// case.
struct UnzCloser {
    void operator()(void* f) const { unzClose(f); }
};
using Archive = std::unique_ptr<void, UnzCloser>;

struct Entry {
    std::string path;  // normalised, relative
    bool directory = false;
};

// Splits into components; false when the name may not be unpacked.
bool normalise(std::string_view name, std::string& out) {
    // Empty parts and "." are dropped, so "a/./b//c/" becomes "a/b/c" without a trailing slash.
    if (name.empty() || name.front() == '/') return false;
    if (name.find('\\') != std::string_view::npos) return false;
    // The cast matters because isalpha is undefined for negative char values, which bytes above
    // 127 may have.
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    out.clear();
    size_t start = 0;
    // The <= admits one last empty part after a trailing slash: for "a/" start reaches 2, the part
    // is empty and skipped, and start = 3 ends the loop.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        // Only a whole ".." component is refused: "a..b" passes, while "a/../b" fails even though
        // it would stay inside.
        if (part == "..") return false;
        if (!part.empty() && part != ".") {
            if (!out.empty()) out += '/';
            out += part;
        }
        start = end + 1;
    }
    // Names such as "." or "./" leave nothing to create and are refused.
    return !out.empty();
}

class Extractor {
  public:
    Extractor(const Limits& limits) : limits_(limits) {}

    // Takes ownership of the handle, which may be null, and closes it on every return.
    Result run(void* handle, const std::string& destination) {
        Archive archive(handle);
        if (!archive) return fail(Error::Unreadable);
        std::vector<Entry> entries;
        // Runs before makeStaging, so a refused archive creates no folder at all.
        if (auto r = survey(archive.get(), entries); !r) return r;
        std::string staging;
        if (!makeStaging(destination, staging)) return fail(Error::Io);
        Result r = unpack(archive.get(), entries, staging);
        if (r) {
            Result placed = place(staging, destination);
            if (!placed) r = std::move(placed);
        }
        std::error_code ec;
        // A failed unpack or place can leave a partial or whole tree under the staging name. After
        // success place has already moved or removed it.
        if (!r) fs::remove_all(staging, ec);
        return r;
    }

  private:
    // The files list stays empty, so a failure never names files that were unpacked before it.
    Result fail(Error e, std::string entry = {}) {
        Result r;
        r.error = e;
        r.entry = std::move(entry);
        return r;
    }

    // Reads the central directory and refuses before anything is written.
    Result survey(void* uf, std::vector<Entry>& entries) {
        unz_global_info64 gi{};
        if (unzGetGlobalInfo64(uf, &gi) != UNZ_OK) return fail(Error::Unreadable);
        // This count is only what the archive states about itself; the loop checks the entries it
        // really meets as well.
        if (gi.number_entry > limits_.maxEntries) return fail(Error::TooManyEntries);
        uint64_t declared = 0;
        int rc = unzGoToFirstFile(uf);
        if (rc != UNZ_OK && rc != UNZ_END_OF_LIST_OF_FILE) return fail(Error::Unreadable);
        for (; rc == UNZ_OK; rc = unzGoToNextFile(uf)) {
            if (entries.size() >= limits_.maxEntries) return fail(Error::TooManyEntries);
            unz_file_info64 info{};
            char name[4096];
            if (unzGetCurrentFileInfo64(uf, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
                return fail(Error::Corrupt);
            // Must come before strlen: a name that fills the buffer has no terminator. For the
            // same reason the reported part is cut to a fixed 64 bytes.
            if (info.size_filename >= sizeof name) return fail(Error::UnsafePath, std::string(name, 64));
            std::string_view raw(name, std::strlen(name));
            // A zero byte inside the name makes strlen shorter than the stated length, so the path
            // checked would differ from the one stored.
            if (raw.empty() || raw.size() != info.size_filename)
                return fail(Error::UnsafePath, std::string(raw));
            Entry e;
            e.directory = raw.back() == '/';
            if (!normalise(raw, e.path)) return fail(Error::UnsafePath, std::string(raw));
            // The upper 16 bits hold the Unix mode: 0x81A40000 gives 0100644, a regular file. A
            // type of 0 means none was recorded and is accepted.
            const unsigned type = static_cast<unsigned>(info.external_fa >> 16) & S_IFMT;
            if (type != 0 && type != S_IFREG && type != S_IFDIR) return fail(Error::Link, std::string(raw));
            // A folder may be marked by its mode alone, without a trailing slash in the name.
            if (type == S_IFDIR) e.directory = true;
            if (info.flag & kFlagEncrypted) return fail(Error::Encrypted, std::string(raw));
            if (!e.directory && info.compression_method != kMethodStored &&
                info.compression_method != kMethodDeflate)
                return fail(Error::Unsupported, std::string(raw));
            // Compares with what is left of the budget instead of adding, which could wrap. With a
            // limit of 100 and 70 declared, an entry of 31 is refused because 31 > 30.
            if (info.uncompressed_size > limits_.maxTotalBytes - std::min(declared, limits_.maxTotalBytes))
                return fail(Error::TooLarge, std::string(raw));
            declared += info.uncompressed_size;
            entries.push_back(std::move(e));
        }
        // The walk must end at the end of the list; another code means it stopped early on a
        // damaged directory.
        if (rc != UNZ_END_OF_LIST_OF_FILE) return fail(Error::Corrupt);
        return {};
    }

    // The staging folder shares the destination's parent because rename cannot cross file systems.
    // For "/a/b" the template is "/a/.b.unzip-XXXXXX", whose X's mkdtemp replaces in place.
    bool makeStaging(const std::string& destination, std::string& staging) {
        fs::path dest(destination);
        fs::path parent = dest.parent_path();
        if (parent.empty()) parent = ".";
        std::error_code ec;
        // The error is not read here: if the parent is still missing, mkdtemp fails.
        fs::create_directories(parent, ec);
        std::string tmpl = (parent / ("." + dest.filename().string() + ".unzip-XXXXXX")).string();
        if (!::mkdtemp(tmpl.data())) return false;
        staging = tmpl;
        return true;
    }

    // Folders of an archive are private to the user (0700), as every folder of the sandbox is.
    bool makeParents(const std::string& root, const std::string& rel) {
        // For "a/b/c.txt" this makes "a", then "a/b"; the last component is left to unpack.
        for (size_t slash = rel.find('/'); slash != std::string::npos; slash = rel.find('/', slash + 1)) {
            std::string dir = root + "/" + rel.substr(0, slash);
            if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
            struct stat st {};
            // EEXIST alone does not prove a folder. If an earlier entry unpacked a file "a", the
            // entry "a/b" stops here; lstat also keeps a link from passing as a folder.
            if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
        }
        return true;
    }

    Result unpack(void* uf, const std::vector<Entry>& entries, const std::string& root) {
        Result done;
        std::unique_ptr<char[]> buf(new char[kChunk]);
        // Counts the bytes really produced, since the declared sizes summed by survey may be
        // false.
        uint64_t total = 0;
        int rc = unzGoToFirstFile(uf);
        for (size_t i = 0; i < entries.size(); ++i, rc = unzGoToNextFile(uf)) {
            const Entry& e = entries[i];
            if (rc != UNZ_OK) return fail(Error::Corrupt, e.path);
            if (!makeParents(root, e.path)) return fail(Error::Corrupt, e.path);
            const std::string target = root + "/" + e.path;
            if (e.directory) {
                // A folder entry may follow the files inside it, when makeParents has already made
                // it, so an existing folder is fine but a file in its place is a clash.
                if (::mkdir(target.c_str(), 0700) != 0) {
                    struct stat st {};
                    if (errno != EEXIST || ::lstat(target.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
                        return fail(Error::Corrupt, e.path);
                }
                continue;
            }
            if (unzOpenCurrentFile(uf) != UNZ_OK) return fail(Error::Corrupt, e.path);
            // O_EXCL makes a second entry with the same path fail instead of overwriting the
            // first.
            int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd < 0) {
                unzCloseCurrentFile(uf);
                return fail(
                    errno == EEXIST || errno == ENOTDIR || errno == EISDIR ? Error::Corrupt : Error::Io,
                    e.path);
            }
            Error error = Error::None;
            for (;;) {
                int n = unzReadCurrentFile(uf, buf.get(), static_cast<unsigned>(kChunk));
                if (n < 0) {
                    error = Error::Corrupt;
                    break;
                }
                if (n == 0) break;
                total += static_cast<uint64_t>(n);
                // Tested before writing, so the chunk that crosses the limit never reaches the
                // disk.
                if (total > limits_.maxTotalBytes) {
                    error = Error::TooLarge;
                    break;
                }
                // write may accept only part of the chunk, so p and n advance until it is used up.
                // A break here leaves only this inner loop; the error test after it ends the
                // reading.
                for (const char* p = buf.get(); n > 0;) {
                    ssize_t w = ::write(fd, p, static_cast<size_t>(n));
                    if (w < 0 && errno == EINTR) continue;
                    if (w <= 0) {
                        error = Error::Io;
                        break;
                    }
                    p += w;
                    n -= static_cast<int>(w);
                }
                if (error != Error::None) break;
            }
            // Closing checks the checksum once the whole entry was read.
            int closed = unzCloseCurrentFile(uf);
            // Both handles are closed whatever happened, and the first error wins over those found
            // while closing.
            if (::close(fd) != 0 && error == Error::None) error = Error::Io;
            if (error == Error::None && closed != UNZ_OK) error = Error::Corrupt;
            if (error != Error::None) return fail(error, e.path);
            // Folder entries took the continue above, so only files are listed.
            done.files.push_back(e.path);
        }
        return done;
    }

    Result place(const std::string& staging, const std::string& destination) {
        Result r;
        std::error_code ec;
        // symlink_status does not follow links, so even a dangling link counts as an existing
        // destination.
        if (!fs::exists(fs::symlink_status(destination, ec))) {
            if (::rename(staging.c_str(), destination.c_str()) != 0) return fail(Error::Io);
            return r;
        }
        // Swap the new folder in at once, then drop the old one (now under the staging name).
        if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, destination.c_str(), RENAME_EXCHANGE) != 0) {
            // These codes mean the kernel or file system cannot exchange names. Two renames do the
            // job instead, with a short moment when the destination does not exist.
            if (errno != EINVAL && errno != ENOSYS) return fail(Error::Io);
            std::string old = staging + ".old";
            if (::rename(destination.c_str(), old.c_str()) != 0) return fail(Error::Io);
            // On failure the old folder is moved back under its name.
            if (::rename(staging.c_str(), destination.c_str()) != 0) {
                ::rename(old.c_str(), destination.c_str());
                return fail(Error::Io);
            }
            fs::remove_all(old, ec);
            return r;
        }
        // After the exchange the staging name holds the old folder. An error in removing it is
        // ignored because the new one is already in place.
        fs::remove_all(staging, ec);
        return r;
    }

    Limits limits_;
};

}  // namespace

const char* errorName(Error e) {
    switch (e) {
        case Error::None:
            return "none";
        case Error::Unreadable:
            return "unreadable";
        case Error::UnsafePath:
            return "unsafe path";
        case Error::Link:
            return "link";
        case Error::Encrypted:
            return "encrypted";
        case Error::Unsupported:
            return "unsupported method";
        case Error::Corrupt:
            return "corrupt";
        case Error::TooLarge:
            return "too large";
        case Error::TooManyEntries:
            return "too many entries";
        case Error::Io:
            return "i/o";
    }
    return "?";
}

// Runs the same normalisation as survey and discards the cleaned path, so "a/./b" passes and "."
// fails.
bool isSafeEntryName(std::string_view name) {
    std::string out;
    return normalise(name, out);
}

// A failed open gives a null handle, which run reports as Unreadable.
Result extract(const std::string& archivePath, const std::string& destination, const Limits& limits) {
    return Extractor(limits).run(unzOpen64(archivePath.c_str()), destination);
}

Result extractBytes(std::string_view archive, const std::string& destination, const Limits& limits) {
    // Lives on this stack frame while minizip holds a pointer to it; that works because run closes
    // the handle before returning.
    MemoryArchive memory{archive, 0};
    zlib_filefunc64_def io{};
    io.zopen64_file = memOpen;
    io.zread_file = memRead;
    io.zwrite_file = memWrite;
    io.ztell64_file = memTell;
    io.zseek64_file = memSeek;
    io.zclose_file = memClose;
    io.zerror_file = memError;
    io.opaque = &memory;
    return Extractor(limits).run(unzOpen2_64("memory", &io), destination);
}

}  // namespace fnd::zip
