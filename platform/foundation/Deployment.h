#pragma once
// Deployment settings: values shared with the service or kept secret (keys, accounts, hotlines,
// probe hosts). Read from resources/Deployment.plist, overridden key by key by a file the host
// names. Values are never logged.

#include <string>

#include "foundation/Value.h"

namespace fnd {

class Deployment {
  public:
    Deployment(const std::string& bundleFile, const std::string& overrideFile);
    // The value as text; "" (and one log line naming the key, not a value) when missing.
    std::string get(const std::string& key) const;
    bool has(const std::string& key) const;
    // Every value, for the log check in tests ("no secret value appears").
    Value all() const { return values_; }
    // Tests and the host may replace or remove a value at run time.
    void set(const std::string& key, std::string value);
    void remove(const std::string& key);

  private:
    Value values_ = Value::object();
};

// Shorthand for Runtime::current().deployment().get(key).
std::string setting(const std::string& key);

}  // namespace fnd
