#include "foundation/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include "foundation/FileWrites.h"
#include "foundation/Runtime.h"

namespace fs = std::filesystem;

namespace fnd {

std::string homeDirectory() {
    return Runtime::current().options().homeDir;
}
std::string documentsDirectory() {
    return pathJoin(homeDirectory(), "Documents");
}
std::string cachesDirectory() {
    return pathJoin(homeDirectory(), "Library/Caches");
}
std::string preferencesDirectory() {
    return pathJoin(homeDirectory(), "Library/Preferences");
}
std::string temporaryDirectory() {
    return pathJoin(homeDirectory(), "tmp");
}

std::string pathJoin(std::string_view a, std::string_view b) {
    if (a.empty()) return std::string(b);
    if (b.empty()) return std::string(a);
    while (a.size() > 1 && a.back() == '/') a.remove_suffix(1);
    while (!b.empty() && b.front() == '/') b.remove_prefix(1);
    std::string out(a);
    if (out.back() != '/') out += '/';
    out += b;
    return out;
}

namespace {

// The path without trailing slashes ("/" stays "/").
std::string_view stripTrailingSlashes(std::string_view p) {
    while (p.size() > 1 && p.back() == '/') p.remove_suffix(1);
    return p;
}

}  // namespace

std::string lastPathComponent(std::string_view path) {
    path = stripTrailingSlashes(path);
    if (path == "/") return "/";
    auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string deletingLastPathComponent(std::string_view path) {
    path = stripTrailingSlashes(path);
    if (path == "/") return "/";
    auto slash = path.rfind('/');
    if (slash == std::string_view::npos) return "";
    if (slash == 0) return "/";
    return std::string(stripTrailingSlashes(path.substr(0, slash)));
}

std::string pathExtension(std::string_view path) {
    std::string last = lastPathComponent(path);
    auto dot = last.rfind('.');
    // A leading dot names a hidden file, not an extension.
    if (dot == std::string::npos || dot == 0) return "";
    return last.substr(dot + 1);
}

std::string fittingFileName(std::string_view name) {
    constexpr size_t kMaxNameBytes = 255;
    if (name.size() <= kMaxNameBytes) return std::string(name);
    // Back over the continuation bytes of a character the cut would split (at most three in
    // UTF-8; bytes that are not UTF-8 are cut where they stand).
    size_t end = kMaxNameBytes;
    for (size_t back = 0; back < 3 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80; ++back) --end;
    if ((static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) end = kMaxNameBytes;
    return std::string(name.substr(0, end));
}

namespace files {
namespace {

constexpr const char* kExcludedAttribute = "user.volma.excluded";

// Marks kept in memory where the filesystem takes no extended attributes.
std::mutex excludedMutex;
std::set<std::string> excludedFallback;

mode_t modeFor(Privacy privacy) {
    return privacy == Privacy::Private ? 0600 : 0644;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// So a rename survives a crash, the folder entry is synced too (best effort).
void syncFolder(const std::string& folder) {
    int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return;
    ::fsync(dfd);
    ::close(dfd);
}

std::string canonicalKey(const std::string& path) {
    std::string trimmed(stripTrailingSlashes(path));
    std::error_code ec;
    auto p = fs::weakly_canonical(trimmed, ec);
    return ec ? trimmed : p.string();
}

// Paths whose changes someone counts, each with the number its last change left. Numbers come
// from one sequence, so a count never returns to a value a caller may still hold.
std::mutex watchedMutex;
std::map<std::string, unsigned long long, std::less<>> watched;
unsigned long long changeSequence = 0;
std::atomic<bool> anyWatched{false};

std::string comparable(const std::string& path) {
    // Paths the app builds are absolute and plain already; only the others pay for normalising.
    const bool plain = path.size() > 1 && path.front() == '/' && path.back() != '/' &&
                       path.find("//") == std::string::npos && path.find("/.") == std::string::npos;
    if (plain) return path;
    fs::path p(path);
    std::error_code ec;
    if (p.is_relative()) p = fs::absolute(p, ec);
    std::string out = p.lexically_normal().string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

// `inner` is `outer` or lies inside it.
bool within(std::string_view inner, std::string_view outer) {
    if (!inner.starts_with(outer)) return false;
    return inner.size() == outer.size() || outer == "/" || inner[outer.size()] == '/';
}

// Marks a change to a path once the operation that made it is over, whatever its outcome: a
// reader that counted before the change then always finds the count moved.
class ChangeNote {
  public:
    explicit ChangeNote(const std::string& path) : path_(path) {}
    ~ChangeNote() {
        if (!anyWatched.load(std::memory_order_acquire)) return;
        const std::string changed = comparable(path_);
        std::lock_guard lock(watchedMutex);
        for (auto& [path, count] : watched)
            if (within(path, changed) || within(changed, path)) count = ++changeSequence;
    }
    ChangeNote(const ChangeNote&) = delete;
    ChangeNote& operator=(const ChangeNote&) = delete;

  private:
    const std::string& path_;
};

}  // namespace

unsigned long long changeCount(const std::string& path) {
    std::string key = comparable(path);
    std::lock_guard lock(watchedMutex);
    auto it = watched.find(key);
    if (it == watched.end()) {
        it = watched.emplace(std::move(key), ++changeSequence).first;
        anyWatched.store(true, std::memory_order_release);
    }
    return it->second;
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> read(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string out;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

namespace {

// Puts the finished temporary file in the target's place. A rename over an existing file makes
// ext4 push the new bytes towards the disk before it returns (a guard for writers that never
// sync), milliseconds on a busy disk; swapping the two names and dropping the old file leaves
// the same file under the same name without that wait. A crash between the two steps leaves
// the old bytes under the temporary name, never a missing or partial target.
bool replaceUnsynced(const std::string& temp, const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
        ::unlink(temp.c_str());
        return true;
    }
    return ::rename(temp.c_str(), path.c_str()) == 0;
}

// The hidden temporaries of a target are ".<name>.", the app's mark and mkstemp's six letters or
// digits, beside it (".login.data.volma-tmp-Ab12Cd"). Only names with the mark are swept: a
// person's ".login.data.backup" or another program's temporary of the older, unmarked shape is
// never this app's to delete.
std::string temporaryFolder(const std::string& path) {
    std::string folder = deletingLastPathComponent(path);
    return folder.empty() ? "." : folder;
}
std::string temporaryPrefix(const std::string& path) {
    return "." + lastPathComponent(path) + ".volma-tmp-";
}
constexpr size_t kTemporarySuffix = 6;
// A write renames its temporary moments after making it, so one that has not changed for this
// long belongs to no live writer, also in another process of the app.
constexpr long kLeftoverSeconds = 5 * 60;

// This process's temporaries still in use (being written, or a spare kept on purpose), which a
// sweep of leftovers must pass by. Made and swept under the lock, so a sweep never sees a
// temporary before it is listed here.
std::mutex liveMutex;
std::set<std::string> liveTemporaries;

void releaseTemporary(const std::string& temp) {
    std::lock_guard lock(liveMutex);
    liveTemporaries.erase(temp);
}

// Real time, as the files' times are, whatever clock the runtime runs on.
bool isLeftoverAge(const struct stat& st) {
    struct timespec now {};
    if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
    return now.tv_sec - st.st_mtim.tv_sec >= kLeftoverSeconds;
}

// Deletes what a write of `path` left when its program was killed between making its temporary
// and renaming it (a hidden full copy, as private as the target): only this target's marked
// names, only regular files untouched for minutes, none this process still uses.
void removeLeftovers(const std::string& path) {
    const std::string folder = temporaryFolder(path);
    const std::string prefix = temporaryPrefix(path);
    std::lock_guard lock(liveMutex);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> found;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name.size() != prefix.size() + kTemporarySuffix || !name.starts_with(prefix)) continue;
        const auto suffix = name.substr(prefix.size());
        if (!std::all_of(suffix.begin(), suffix.end(),
                         [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
            continue;
        found.push_back(pathJoin(folder, name));
    }
    ::closedir(dir);
    for (const auto& leftover : found) {
        struct stat st;
        if (liveTemporaries.contains(leftover) || ::lstat(leftover.c_str(), &st) != 0 ||
            !S_ISREG(st.st_mode) || !isLeftoverAge(st))
            continue;
        ::unlink(leftover.c_str());
    }
}

// A new hidden file beside the target with the bytes (synced when asked); its name, or nothing.
// The name stays in use until releaseTemporary.
std::optional<std::string> writeTemporary(const std::string& path, std::string_view bytes, Privacy privacy,
                                          bool synced) {
    std::string temp = pathJoin(temporaryFolder(path), temporaryPrefix(path) + "XXXXXX");
    int fd = -1;
    {
        std::lock_guard lock(liveMutex);
        fd = ::mkstemp(temp.data());
        if (fd < 0) return std::nullopt;
        liveTemporaries.insert(temp);
    }
    bool ok = ::fchmod(fd, modeFor(privacy)) == 0 && writeAll(fd, bytes) && (!synced || ::fsync(fd) == 0);
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        ::unlink(temp.c_str());
        releaseTemporary(temp);
        return std::nullopt;
    }
    return temp;
}

bool writeReplacing(const std::string& path, std::string_view bytes, Privacy privacy, bool synced) {
    auto temp = writeTemporary(path, bytes, privacy, synced);
    if (!temp) return false;
    const bool ok = synced ? ::rename(temp->c_str(), path.c_str()) == 0 : replaceUnsynced(*temp, path);
    if (!ok) ::unlink(temp->c_str());
    releaseTemporary(*temp);
    if (!ok) return false;
    if (synced) syncFolder(deletingLastPathComponent(path));
    removeLeftovers(path);
    return true;
}

bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

uid_t effectiveUser() {
    static const uid_t user = ::geteuid();
    return user;
}

// The bytes written over the spare's own inode, when it is still ours alone: a regular file with
// one name and the mode asked for.
bool rewriteSpare(const std::string& spare, std::string_view bytes, Privacy privacy) {
    int fd = ::open(spare.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
              (st.st_mode & 07777) == modeFor(privacy) && st.st_uid == effectiveUser();
    ok = ok && writeAll(fd, bytes) &&
         (st.st_size <= static_cast<off_t>(bytes.size()) ||
          ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0);
    return (::close(fd) == 0) && ok;
}

}  // namespace

bool writeAtomicUnsyncedKeepingSpare(const std::string& path, std::string_view bytes, Privacy privacy,
                                     std::string& spare, bool asLeft) {
    const ChangeNote note(path);
    // Only a swap keeps the old bytes apart; a target that is missing or no regular file takes a
    // plain rename, which leaves no spare.
    if (!spare.empty()) {
        // A target known to be as the last call left it is still the regular file swapped in then.
        if ((asLeft || isRegularFile(path)) && rewriteSpare(spare, bytes, privacy) &&
            ::renameat2(AT_FDCWD, spare.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0)
            return true;
        removeSpare(spare);
    }
    // A fresh temporary: the first write of this run, or the spare was dropped. Spares of an
    // earlier run that was killed go then.
    auto temp = writeTemporary(path, bytes, privacy, false);
    if (!temp) return false;
    if (isRegularFile(path) &&
        ::renameat2(AT_FDCWD, temp->c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
        spare = *temp;
        removeLeftovers(path);
        return true;
    }
    const bool ok = ::rename(temp->c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp->c_str());
    releaseTemporary(*temp);
    if (ok) removeLeftovers(path);
    return ok;
}

void removeSpare(std::string& spare) {
    if (!spare.empty()) {
        ::unlink(spare.c_str());
        releaseTemporary(spare);
    }
    spare.clear();
}

bool writeAtomic(const std::string& path, std::string_view bytes, Privacy privacy) {
    const ChangeNote note(path);
    return writeReplacing(path, bytes, privacy, true);
}

bool writeAtomicUnsynced(const std::string& path, std::string_view bytes, Privacy privacy) {
    const ChangeNote note(path);
    return writeReplacing(path, bytes, privacy, false);
}

bool sync(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    if (ok) syncFolder(deletingLastPathComponent(path));
    return ok;
}

bool writeAt(const std::string& path, unsigned long long offset, std::string_view bytes, Privacy privacy) {
    const ChangeNote note(path);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, modeFor(privacy));
    if (fd < 0) return false;
    // An existing file keeps its mode on open; private files must not stay readable to others.
    bool ok = privacy == Privacy::Normal || ::fchmod(fd, 0600) == 0;
    ok = ok && ::ftruncate(fd, static_cast<off_t>(offset)) == 0 &&
         ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0 && writeAll(fd, bytes) &&
         ::fdatasync(fd) == 0;
    return (::close(fd) == 0) && ok;
}

bool truncate(const std::string& path, unsigned long long length) {
    const ChangeNote note(path);
    return ::truncate(path.c_str(), static_cast<off_t>(length)) == 0;
}

bool rename(const std::string& from, const std::string& to) {
    const ChangeNote noteFrom(from), noteTo(to);
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool createEmpty(const std::string& path, Privacy privacy) {
    const ChangeNote note(path);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, modeFor(privacy));
    if (fd < 0) return false;
    // An existing file keeps its mode on open; private files must not stay readable to others.
    bool ok = privacy == Privacy::Normal || ::fchmod(fd, 0600) == 0;
    return (::close(fd) == 0) && ok;
}

bool append(const std::string& path, std::string_view bytes) {
    const ChangeNote note(path);
    // Like a file handle opened for writing: the file must already be there.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = writeAll(fd, bytes);
    return (::close(fd) == 0) && ok;
}

bool move(const std::string& from, const std::string& to) {
    const ChangeNote noteFrom(from), noteTo(to);
    if (!exists(from)) return false;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) return false;
    if (errno == EINVAL || errno == ENOSYS) {
        // The filesystem cannot refuse the overwrite itself.
        if (exists(to)) return false;
        return ::rename(from.c_str(), to.c_str()) == 0;
    }
    if (errno == EXDEV) {
        if (!copy(from, to)) return false;
        return remove(from);
    }
    return false;
}

bool copy(const std::string& from, const std::string& to) {
    const ChangeNote note(to);
    if (exists(to)) return false;
    std::error_code ec;
    fs::copy(from, to, fs::copy_options::recursive, ec);
    return !ec;
}

bool remove(const std::string& path) {
    const ChangeNote note(path);
    if (!exists(path)) return false;
    std::string key = canonicalKey(path);
    std::error_code ec;
    fs::remove_all(path, ec);
    if (ec || exists(path)) return false;
    std::lock_guard lock(excludedMutex);
    for (auto it = excludedFallback.begin(); it != excludedFallback.end();) {
        bool inside = *it == key || it->rfind(key + "/", 0) == 0;
        it = inside ? excludedFallback.erase(it) : std::next(it);
    }
    return true;
}

bool createDirectories(const std::string& path) {
    const ChangeNote note(path);
    if (path.empty()) return false;
    // The missing folders, innermost first; then made outermost first.
    std::vector<fs::path> missing;
    std::error_code ec;
    for (fs::path at(path); !at.empty() && !fs::exists(fs::symlink_status(at, ec)); at = at.parent_path()) {
        missing.push_back(at);
        if (at == at.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) return false;
    return isDirectory(path);
}

bool createPrivateDirectory(const std::string& path) {
    if (!createDirectories(path)) return false;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    if ((st.st_mode & 077) == 0) return true;
    return ::chmod(path.c_str(), st.st_mode & 07700) == 0;
}

std::vector<std::string> list(const std::string& path) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<long long> size(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
    return static_cast<long long>(st.st_size);
}

std::optional<std::string> readRange(const std::string& path, long long offset, size_t n) {
    if (offset < 0) return std::nullopt;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string out(n, '\0');
    size_t got = 0;
    while (got < n) {
        ssize_t r =
            ::pread(fd, out.data() + got, n - got, static_cast<off_t>(offset + static_cast<long long>(got)));
        if (r < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (r == 0) break;
        got += static_cast<size_t>(r);
    }
    ::close(fd);
    out.resize(got);
    return out;
}

bool excludeFromBackup(const std::string& path) {
    if (!exists(path)) return false;
    if (::setxattr(path.c_str(), kExcludedAttribute, "1", 1, 0) == 0) return true;
    if (errno != ENOTSUP && errno != EPERM) return false;
    std::lock_guard lock(excludedMutex);
    excludedFallback.insert(canonicalKey(path));
    return true;
}

bool isExcludedFromBackup(const std::string& path) {
    if (!exists(path)) return false;
    char value[4];
    if (::getxattr(path.c_str(), kExcludedAttribute, value, sizeof value) > 0) return true;
    std::lock_guard lock(excludedMutex);
    return excludedFallback.count(canonicalKey(path)) > 0;
}

std::optional<unsigned> mode(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return static_cast<unsigned>(st.st_mode & 07777);
}

}  // namespace files
}  // namespace fnd
