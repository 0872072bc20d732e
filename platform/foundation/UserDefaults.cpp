#include "foundation/UserDefaults.h"

#include "foundation/DefaultsSync.h"
#include "foundation/FileWrites.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/Plist.h"
#include "foundation/Runtime.h"

namespace fnd {

UserDefaults::UserDefaults(std::string file) : file_(std::move(file)) {
    if (!files::exists(file_)) return;
    auto loaded = plist::readFile(file_);
    if (loaded && loaded->is_object()) {
        // A text the file format cannot hold would stop every later write of the store.
        for (const auto& [key, value] : loaded->items())
            if (!plist::holdsUnwritableText(value) && !plist::holdsUnwritableText(Value(key)))
                stored_[key] = value;
        if (stored_.size() != loaded->size())
            log("UserDefaults: values that cannot be written again were dropped from " +
                lastPathComponent(file_));
        return;
    }
    // Only the file's name: its content may hold personal data.
    log("UserDefaults: unreadable preferences file " + lastPathComponent(file_) + ", starting empty");
}

std::optional<Value> UserDefaults::object(const std::string& key) const {
    std::lock_guard lock(mutex_);
    for (const Value* layer : {&overrides_, &stored_, &registered_}) {
        auto it = layer->find(key);
        if (it != layer->end()) return *it;
    }
    return std::nullopt;
}

bool UserDefaults::has(const std::string& key) const {
    return object(key).has_value();
}

std::string UserDefaults::stringForKey(const std::string& key) const {
    auto v = object(key);
    if (!v || !(v->is_string() || v->is_number() || v->is_boolean())) return "";
    return textOf(*v);
}

long UserDefaults::integerForKey(const std::string& key) const {
    auto v = object(key);
    return v ? integerValue(*v) : 0;
}

double UserDefaults::doubleForKey(const std::string& key) const {
    auto v = object(key);
    return v ? doubleValue(*v) : 0.0;
}

float UserDefaults::floatForKey(const std::string& key) const {
    auto v = object(key);
    return v ? floatValue(*v) : 0.0f;
}

bool UserDefaults::boolForKey(const std::string& key) const {
    auto v = object(key);
    return v ? boolValue(*v) : false;
}

std::optional<Value> UserDefaults::arrayForKey(const std::string& key) const {
    auto v = object(key);
    if (!v || !v->is_array()) return std::nullopt;
    return v;
}

std::optional<Value> UserDefaults::dictionaryForKey(const std::string& key) const {
    auto v = object(key);
    if (!v || !v->is_object()) return std::nullopt;
    return v;
}

void UserDefaults::set(const std::string& key, Value value) {
    if (value.is_null() || value.is_discarded()) {
        remove(key);
        return;
    }
    // The file could not hold it, and one such value would stop every later write.
    if (plist::holdsUnwritableText(value) || plist::holdsUnwritableText(Value(key))) {
        log("UserDefaults: value for " + key + " holds a NUL character or is no UTF-8; not stored");
        return;
    }
    Value clean = plist::withoutNulls(value);
    std::lock_guard lock(mutex_);
    stored_[key] = std::move(clean);
}

void UserDefaults::remove(const std::string& key) {
    std::lock_guard lock(mutex_);
    stored_.erase(key);
}

namespace {

bool writeStore(const std::string& file, const Value& stored, std::string& spare, bool asLeft) {
    const std::string bytes = plist::serialize(stored, plist::Format::Xml);
    if (bytes.empty()) {
        log("UserDefaults: could not write preferences file " + lastPathComponent(file));
        return false;
    }
    // The folder is made when a write finds it missing, not looked up on every write.
    bool ok = files::writeAtomicUnsyncedKeepingSpare(file, bytes, files::Privacy::Private, spare, asLeft);
    if (!ok && !files::isDirectory(deletingLastPathComponent(file))) {
        ok = files::createDirectories(deletingLastPathComponent(file)) &&
             files::writeAtomicUnsyncedKeepingSpare(file, bytes, files::Privacy::Private, spare);
    }
    if (!ok) log("UserDefaults: could not write preferences file " + lastPathComponent(file));
    return ok;
}

}  // namespace

UserDefaults::~UserDefaults() {
    files::removeSpare(spare_);
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    // Written on every message header: a disk sync here would cost more than the request, and so
    // would making and deleting a file each time.
    // The runtime counts every change to the file or its folders: an unmoved count means the
    // file is still the one the last write swapped in, and need not be looked up.
    const bool asLeft = !spare_.empty() && written_ && files::changeCount(file_) == *written_;
    written_.reset();
    if (!writeStore(file_, stored_, spare_, asLeft)) return false;
    written_ = files::changeCount(file_);
    ++flushes_;
    return true;
}

bool flushToDisk(UserDefaults& defaults) {
    // A later synchronize replaces the file with newer values; syncing whichever file is there
    // then is just as good.
    const bool ok = defaults.synchronize() && files::sync(defaults.file());
    std::lock_guard lock(defaults.mutex_);
    files::removeSpare(defaults.spare_);
    return ok;
}

int UserDefaults::flushCount() const {
    std::lock_guard lock(mutex_);
    return flushes_;
}

void UserDefaults::registerDefaults(const Value& dictionary) {
    if (!dictionary.is_object()) return;
    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : dictionary.items()) {
        if (value.is_null())
            registered_.erase(key);
        else
            registered_[key] = plist::withoutNulls(value);
    }
}

void UserDefaults::setOverride(const std::string& key, Value value) {
    std::lock_guard lock(mutex_);
    if (value.is_null())
        overrides_.erase(key);
    else
        overrides_[key] = std::move(value);
}

void UserDefaults::clearOverrides() {
    std::lock_guard lock(mutex_);
    overrides_ = Value::object();
}

Value UserDefaults::storedSnapshot() const {
    std::lock_guard lock(mutex_);
    return stored_;
}

UserDefaults& defaults() {
    return Runtime::current().defaults();
}

}  // namespace fnd
