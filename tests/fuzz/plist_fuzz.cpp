// libFuzzer target: property lists, parsed directly and read as the files the app loads.
// Byte 0 picks the reader: 0 the parser with a write-and-read-back check; 1 the defaults file;
// 2 the deployment file; 3 Localizable.strings in a bundle.

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/Bundle.h"
#include "foundation/Deployment.h"
#include "foundation/Files.h"
#include "foundation/Plist.h"
#include "foundation/UserDefaults.h"
#include "fuzz/FuzzRuntime.h"

namespace {

namespace plist = fnd::plist;
using fuzz::require;

// Searches depth first through arrays and objects and stops at the first float: {"a": [1, 2.5]}
// gives true by way of 2.5, while [1, 2] and an empty list give false.
bool holdsFloat(const fnd::Value& v) {
    if (v.is_number_float()) return true;
    if (v.is_structured())
        for (const auto& child : v)
            if (holdsFloat(child)) return true;
    return false;
}

// Whatever was read can be written, and reads back the same (floats aside: dates and reals are
// compared by the tests).
void roundTrip(const fnd::Value& v) {
    for (auto format : {plist::Format::Xml, plist::Format::Binary}) {
        const std::string bytes = plist::serialize(v, format);
        // No bytes means the value was not written, which is accepted only for unwritable text;
        // the other format is still tried.
        if (bytes.empty()) {
            require(plist::holdsUnwritableText(v));
            continue;
        }
        auto back = plist::parse(bytes);
        require(back.has_value());
        // A value with a float must still parse back; only the comparison is skipped.
        if (!holdsFloat(v)) require(*back == v);
    }
}

// Puts the input on disk as the defaults file, then asks for each stored key as all six types, so
// the readers also meet values of another type.
void readDefaults(const std::string& bytes) {
    const std::string file = fuzz::Home::get().path("Library/Preferences/fuzz.plist");
    fnd::files::writeAtomic(file, bytes);
    fnd::UserDefaults store(file);
    const fnd::Value stored = store.storedSnapshot();
    require(stored.is_object());
    // The loop walks its own copy, so set can add keys to the store meanwhile: "a" is also stored
    // as "a-copy".
    for (const auto& [key, value] : stored.items()) {
        store.stringForKey(key);
        store.integerForKey(key);
        store.doubleForKey(key);
        store.boolForKey(key);
        store.arrayForKey(key);
        store.dictionaryForKey(key);
        store.set(key + "-copy", value);
    }
    require(store.synchronize());
    fnd::files::remove(file);
}

void readDeployment(const std::string& bytes) {
    const std::string file = fuzz::Home::get().path("tmp/Deployment.plist");
    fnd::files::writeAtomic(file, bytes);
    fnd::Deployment deployment(file, "");
    const fnd::Value all = deployment.all();
    for (const auto& [key, value] : all.items()) {
        // Whatever types the file holds, all() must hand out strings alone.
        require(value.is_string());
        deployment.get(key);
    }
    fnd::files::remove(file);
}

void readStrings(const std::string& bytes) {
    const std::string dir = fuzz::Home::get().path("tmp/fuzz-bundle");
    fnd::files::createDirectories(dir);
    fnd::files::writeAtomic(dir + "/Localizable.strings", bytes);
    fnd::Bundle bundle(dir);
    for (const char* key : {"Alert", "Confirm", "Cancel", ""}) bundle.localizedString(key);
    // The four fixed keys would seldom match arbitrary input, so the file's own keys are looked up
    // as well.
    if (auto v = plist::parse(bytes); v && v->is_object())
        for (const auto& [key, value] : v->items()) bundle.localizedString(key);
    fnd::files::remove(dir + "/Localizable.strings");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An empty input has no selector byte, and size - 1 would wrap round to a huge length.
    if (size < 1) return 0;
    fuzz::Home::get();
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    // Any byte selects a reader: 6 % 4 is 2, so 6 reads the deployment file.
    switch (data[0] % 4) {
        case 0:
            if (auto v = plist::parse(rest)) roundTrip(*v);
            break;
        case 1:
            readDefaults(rest);
            break;
        case 2:
            readDeployment(rest);
            break;
        default:
            readStrings(rest);
            break;
    }
    fuzz::endInput();
    return 0;
}
