// libFuzzer target: the profile file Documents/login.data as found on disk, read, changed and
// written back; and the login reply bytes stored through writeBytes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "connection/ProfileFile.h"
#include "foundation/Files.h"
#include "fuzz/FuzzRuntime.h"

using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Home::get();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fnd::files::writeAtomic(ProfileFile::path(), bytes);
    auto profile = ProfileFile::read();
    for (const char* key : {"userId", "userName", "vin", "token", "phone"}) ProfileFile::stringValue(key);
    if (profile) {
        require(profile->is_object());
        require(ProfileFile::update([](fnd::Value& p) { p["fuzz"] = "1"; }));
        auto changed = ProfileFile::read();
        require(changed && ProfileFile::stringValue("fuzz") == "1");
    }
    // A reply that is no object never replaces the stored profile.
    const bool stored = ProfileFile::writeBytes(bytes);
    require(stored == profile.has_value());
    require(ProfileFile::remove());
    fuzz::endInput();
    return 0;
}
