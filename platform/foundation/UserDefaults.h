#pragma once
// The user-defaults store. Lookup order: volatile overrides (set by the app host, never
// persisted), then stored values, then the registration domain (registered at start, never
// persisted). Types are kept: a text "1", a number 1 and a bool true are three values.
// Persisted as a property list (Library/Preferences/<domain>.plist, mode 0600) on synchronize(),
// which hands the bytes to the system (they survive a crash of the app, not a power cut);
// fnd::flushToDisk (DefaultsSync.h) also syncs them to the disk, as the app does when it enters
// the background, when it terminates and when the host quits.
//
// Null policy: a property list cannot hold null. Setting a key to null removes it; a value with a
// text that holds a NUL character or is no UTF-8 is refused (the key keeps its value); nulls inside
// stored dictionaries are dropped and nulls inside arrays are stored as empty texts. Data values
// are JSON binary values; property-list dates read back as numbers (seconds since 1970).

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Value.h"

namespace fnd {

class UserDefaults {
  public:
    // Opens (or starts empty) the store in `file`. A corrupt file is logged and the store starts
    // empty; the file is not overwritten until the next synchronize.
    explicit UserDefaults(std::string file);
    // Deletes the hidden file the last write kept (see synchronize).
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // The value, or nothing when no layer holds the key.
    std::optional<Value> object(const std::string& key) const;
    bool has(const std::string& key) const;
    // Text of a text value (numbers given as textOf); "" otherwise.
    std::string stringForKey(const std::string& key) const;
    // Lenient integer/float value of a number or a text; 0 when missing.
    long integerForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    float floatForKey(const std::string& key) const;
    bool boolForKey(const std::string& key) const;
    std::optional<Value> arrayForKey(const std::string& key) const;
    std::optional<Value> dictionaryForKey(const std::string& key) const;

    void set(const std::string& key, Value value);
    void remove(const std::string& key);
    // Synchronous, atomic write of the file, without a disk sync. False when it failed (logged).
    // The previous bytes stay in a hidden 0600 file beside it, rewritten by the next call, until
    // a flush to the disk or the end of the store.
    bool synchronize();
    int flushCount() const;

    // Registration domain: merged key by key, read last.
    void registerDefaults(const Value& dictionary);
    // Volatile layer read first; never persisted; nothing stored later replaces it.
    void setOverride(const std::string& key, Value value);
    void clearOverrides();

    // Stored values only (no registration, no overrides), for tests and the host.
    Value storedSnapshot() const;
    const std::string& file() const { return file_; }

  private:
    friend bool flushToDisk(UserDefaults& defaults);
    std::string file_;
    std::string spare_;                          // the hidden file holding the bytes before the last write
    std::optional<unsigned long long> written_;  // the file's change count after the last write
    mutable std::recursive_mutex mutex_;
    Value stored_ = Value::object();
    Value registered_ = Value::object();
    Value overrides_ = Value::object();
    int flushes_ = 0;
};

UserDefaults& defaults();

}  // namespace fnd
