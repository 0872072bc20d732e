#pragma once
// Named broadcasts. Delivery is synchronous on the posting thread; names are case-sensitive.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/Value.h"

namespace fnd {

struct Notification {
    std::string name;
    Value object;    // the sender's object (a menu name, a dealer dictionary, ...), null when none
    Value userInfo;  // null when none
};

// Keeps an observation alive; dropping it removes the observer.
using Observation = std::shared_ptr<void>;

class NotificationCenter {
  public:
    using Handler = std::function<void(const Notification&)>;

    // The observer stays registered while the returned handle lives.
    [[nodiscard]] Observation addObserver(const std::string& name, Handler handler);
    // The observer stays registered while `owner` lives (checked at each post).
    void addObserver(std::weak_ptr<void> owner, const std::string& name, Handler handler);
    // Removes every observation registered for `owner` (all names, or one name).
    void removeObserver(const void* owner, const std::string& name = {});

    void post(const std::string& name, Value object = nullptr, Value userInfo = nullptr);

    // Test record: every post in order, with whether it came from the main thread and how many
    // observers it reached.
    struct Posted {
        Notification notification;
        bool onMainThread = false;
        int observersReached = 0;
    };
    std::vector<Posted> posted() const;
    std::vector<Posted> posted(const std::string& name) const;
    void clearRecord();

  private:
    struct Entry;
    mutable std::recursive_mutex mutex_;
    std::vector<std::shared_ptr<Entry>> entries_;
    std::vector<Posted> record_;
};

NotificationCenter& notifications();

}  // namespace fnd
