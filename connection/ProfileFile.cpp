#include "connection/ProfileFile.h"

#include <mutex>

#include "foundation/Files.h"
#include "foundation/Runtime.h"

std::string ProfileFile::path() {
    return fnd::pathJoin(fnd::homeDirectory(), "Documents/login.data");
}

namespace {

// That the file was missing, and the change count of its path when it was: most requests built
// before a login look for the file, and each look-up of a missing file walks the folders again.
// Kept per runtime, since each has its own home.
struct KnownAbsence {
    std::mutex mutex;
    std::optional<unsigned long long> atCount;
};

}  // namespace

std::optional<fnd::Value> ProfileFile::read() {
    const std::string file = path();
    auto& absence = fnd::Runtime::current().attached<KnownAbsence>();
    // Counted before reading, so a write that lands meanwhile always moves it past what is kept.
    const unsigned long long count = fnd::files::changeCount(file);
    {
        std::lock_guard lock(absence.mutex);
        if (absence.atCount == count) return std::nullopt;
    }
    auto bytes = fnd::files::read(file);
    if (!bytes) {
        if (!fnd::files::exists(file)) {
            std::lock_guard lock(absence.mutex);
            absence.atCount = count;
        }
        return std::nullopt;
    }
    auto value = fnd::parseJson(*bytes);
    if (!value || !value->is_object()) return std::nullopt;
    return value;
}

std::string ProfileFile::stringValue(std::string_view key) {
    auto profile = read();
    if (!profile) return {};
    return fnd::stringMember(*profile, key);
}

bool ProfileFile::writeBytes(std::string_view bytes) {
    auto value = fnd::parseJson(bytes);
    if (!value || !value->is_object()) return false;
    return fnd::files::writeAtomic(path(), bytes, fnd::files::Privacy::Private);
}

bool ProfileFile::write(const fnd::Value& profile) {
    if (!profile.is_object()) return false;
    return fnd::files::writeAtomic(path(), fnd::toJson(profile), fnd::files::Privacy::Private);
}

bool ProfileFile::update(const std::function<void(fnd::Value&)>& change) {
    auto profile = read();
    if (!profile) return false;
    change(*profile);
    return write(*profile);
}

std::optional<fnd::Value> ProfileFile::updateFor(std::string_view userId, const fnd::Value& changes) {
    if (userId.empty() || !changes.is_object()) return std::nullopt;
    auto profile = read();
    if (!profile || fnd::stringMember(*profile, "userId") != userId) return std::nullopt;
    for (const auto& [key, value] : changes.items()) (*profile)[key] = value;
    if (!write(*profile)) return std::nullopt;
    return profile;
}

bool ProfileFile::remove() {
    const std::string p = path();
    if (!fnd::files::exists(p)) return true;
    fnd::files::remove(p);
    return !fnd::files::exists(p);
}
