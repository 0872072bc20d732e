/*
 * Keeps named settings as texts in one object, filled at construction from up to two plist files
 * and open to change afterwards. Lookups go to that object, not back to the files, so a later edit
 * of a file has no effect on an existing instance. Nothing here locks, so a change must not
 * overlap a read on another thread.
 */
#include "foundation/Deployment.h"

#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/Plist.h"
#include "foundation/Runtime.h"

namespace fnd {
namespace {

// Merges a settings file into `values`, key by key. Log lines name files and keys, never values.
void mergeFile(Value& values, const std::string& file) {
    auto loaded = plist::readFile(file);
    if (!loaded || !loaded->is_object()) {
        log("Deployment: unreadable settings file " + lastPathComponent(file));
        return;
    }
    for (const auto& [key, value] : loaded->items()) {
        // A skipped entry (null, list or dictionary) leaves the value an earlier file gave this
        // key.
        if (value.is_string() || value.is_number() || value.is_boolean())
            values[key] = textOf(value);
        else
            log("Deployment: setting " + key + " is not a text; ignored");
    }
}

}  // namespace

Deployment::Deployment(const std::string& bundleFile, const std::string& overrideFile) {
    if (!bundleFile.empty()) mergeFile(values_, bundleFile);
    // Must come second, since later keys win: {a: 1, b: 2} then {b: 3} gives a = 1, b = 3.
    if (!overrideFile.empty()) mergeFile(values_, overrideFile);
}

// A stored empty text also gives "", but without the log line; has() tells the two apart.
std::string Deployment::get(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) {
        log("Deployment: no value for setting " + key);
        return "";
    }
    return it->get<std::string>();
}

bool Deployment::has(const std::string& key) const {
    return values_.contains(key);
}

void Deployment::set(const std::string& key, std::string value) {
    values_[key] = std::move(value);
}

void Deployment::remove(const std::string& key) {
    values_.erase(key);
}

std::string setting(const std::string& key) {
    return Runtime::current().deployment().get(key);
}

}  // namespace fnd
