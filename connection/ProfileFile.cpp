#include "connection/ProfileFile.h"

#include "foundation/Files.h"

std::string ProfileFile::path() {
    return fnd::pathJoin(fnd::homeDirectory(), "Documents/login.data");
}

std::optional<fnd::Value> ProfileFile::read() {
    auto bytes = fnd::files::read(path());
    if (!bytes) return std::nullopt;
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

bool ProfileFile::remove() {
    const std::string p = path();
    if (!fnd::files::exists(p)) return true;
    fnd::files::remove(p);
    return !fnd::files::exists(p);
}
