/*
 * Keeps a list of named observers and calls the matching ones, in the order they were added, on
 * the posting thread. An entry dies when its handle is dropped, its owner is gone or
 * removeObserver marks it, and the next add, remove or post sweeps it from the list. post copies
 * its targets under the lock and calls them without it.
 */
#include "foundation/Notifications.h"

#include <algorithm>
#include <atomic>

#include "foundation/RunLoop.h"
#include "foundation/Runtime.h"

namespace fnd {

struct NotificationCenter::Entry {
    std::string name;
    Handler handler;
    // Owner-bound observers: removed once the owner is gone.
    bool owned = false;
    std::weak_ptr<void> owner;
    const void* ownerKey = nullptr;
    // Atomic because a dropped handle sets it without the centre's lock, possibly while another
    // thread posts.
    std::atomic<bool> removed{false};

    bool alive() const { return !removed && !(owned && owner.expired()); }
};

namespace {

// Dropping the handle marks its entry removed; the entry outlives the centre if need be.
struct ObservationToken {
    std::function<void()> remove;
    ~ObservationToken() {
        if (remove) remove();
    }
};

}  // namespace

Observation NotificationCenter::addObserver(const std::string& name, Handler handler) {
    auto entry = std::make_shared<Entry>();
    entry->name = name;
    entry->handler = std::move(handler);
    {
        std::lock_guard lock(mutex_);
        std::erase_if(entries_, [](const auto& e) { return !e->alive(); });
        entries_.push_back(entry);
    }
    auto token = std::make_shared<ObservationToken>();
    // The weak pointer lets the handle outlive both the entry and the centre, and keeps it from
    // holding the handler alive.
    token->remove = [weak = std::weak_ptr<Entry>(entry)] {
        if (auto e = weak.lock()) e->removed = true;
    };
    return token;
}

void NotificationCenter::addObserver(std::weak_ptr<void> owner, const std::string& name, Handler handler) {
    auto locked = owner.lock();
    if (!locked) return;
    auto entry = std::make_shared<Entry>();
    entry->name = name;
    entry->handler = std::move(handler);
    entry->owned = true;
    entry->owner = std::move(owner);
    // Serves only as an identity for removeObserver and is never dereferenced.
    entry->ownerKey = locked.get();
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [](const auto& e) { return !e->alive(); });
    entries_.push_back(std::move(entry));
}

// An empty name matches all of the owner's entries. Marking matters as well as erasing: a post
// under way holds its own copies and checks the flag before each call.
void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
    std::lock_guard lock(mutex_);
    for (auto& e : entries_) {
        if (e->owned && e->ownerKey == owner && (name.empty() || e->name == name)) e->removed = true;
    }
    std::erase_if(entries_, [](const auto& e) { return !e->alive(); });
}

void NotificationCenter::post(const std::string& name, Value object, Value userInfo) {
    Notification note{name, std::move(object), std::move(userInfo)};
    std::vector<std::shared_ptr<Entry>> targets;
    size_t recordIndex = 0;
    {
        std::lock_guard lock(mutex_);
        std::erase_if(entries_, [](const auto& e) { return !e->alive(); });
        for (const auto& e : entries_)
            if (e->name == name) targets.push_back(e);
        // An index stays usable when a handler posts in turn and record_ grows, where a reference
        // could dangle.
        recordIndex = record_.size();
        record_.push_back(Posted{note, isMainThread(), 0});
    }
    // Handlers run without the lock: they may post, observe, or wait for another thread.
    int reached = 0;
    for (const auto& e : targets) {
        // An earlier handler of this same post may have removed this observer.
        if (e->removed) continue;
        // Holds the owner for the length of the call, so it cannot be destroyed halfway through
        // its handler.
        std::shared_ptr<void> ownerAlive;
        if (e->owned) {
            ownerAlive = e->owner.lock();
            if (!ownerAlive) continue;
        }
        ++reached;
        e->handler(note);
    }
    std::lock_guard lock(mutex_);
    // clearRecord() may have run meanwhile.
    if (recordIndex < record_.size() && record_[recordIndex].notification.name == name)
        record_[recordIndex].observersReached = reached;
}

std::vector<NotificationCenter::Posted> NotificationCenter::posted() const {
    std::lock_guard lock(mutex_);
    return record_;
}

std::vector<NotificationCenter::Posted> NotificationCenter::posted(const std::string& name) const {
    std::lock_guard lock(mutex_);
    std::vector<Posted> out;
    std::copy_if(record_.begin(), record_.end(), std::back_inserter(out),
                 [&](const Posted& p) { return p.notification.name == name; });
    return out;
}

void NotificationCenter::clearRecord() {
    std::lock_guard lock(mutex_);
    record_.clear();
}

NotificationCenter& notifications() {
    return Runtime::current().notifications();
}

}  // namespace fnd
