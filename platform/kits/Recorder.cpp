/*
 * Keeps in-memory logs of what the kits were asked to do: operations with their arguments in
 * CallRecord, and the pages shown in a log attached to the current Runtime. Writers append under a
 * mutex and readers get copies, so a result can be walked while other threads add entries.
 */
#include "kits/Recorder.h"

#include "foundation/Runtime.h"

namespace kits {

void CallRecord::add(std::string op, fnd::Value args) {
    std::lock_guard lock(mutex_);
    calls_.push_back({std::move(op), std::move(args)});
}

std::vector<Call> CallRecord::all() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<Call> CallRecord::named(const std::string& op) const {
    std::lock_guard lock(mutex_);
    std::vector<Call> out;
    for (const auto& c : calls_)
        if (c.op == op) out.push_back(c);
    return out;
}

std::vector<std::string> CallRecord::ops() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& c : calls_) out.push_back(c.op);
    return out;
}

size_t CallRecord::count(const std::string& op) const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (const auto& c : calls_)
        if (c.op == op) ++n;
    return n;
}

void CallRecord::clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

namespace {
struct PresentationLog {
    std::mutex mutex;
    std::vector<Presentation> shown;
    std::function<void(const Presentation&)> hook;
};
PresentationLog& presentationLog() {
    return fnd::Runtime::current().attached<PresentationLog>();
}
}  // namespace

void recordPresentation(Presentation p) {
    auto& log = presentationLog();
    std::function<void(const Presentation&)> hook;
    {
        std::lock_guard lock(log.mutex);
        // The page is copied, not moved, because the hook still needs it below. Logging it first
        // lets the hook find it in presentations().
        log.shown.push_back(p);
        hook = log.hook;
    }
    // Called with the lock released: std::mutex is not recursive, so a hook that calls
    // presentations() or replaces itself would otherwise deadlock.
    if (hook) hook(p);
}

std::vector<Presentation> presentations() {
    auto& log = presentationLog();
    std::lock_guard lock(log.mutex);
    return log.shown;
}

std::vector<Presentation> presentations(const std::string& kit) {
    std::vector<Presentation> out;
    // Filters the copy made by the other overload, so the lock is not held during the comparisons.
    for (auto& p : presentations())
        if (p.kit == kit) out.push_back(p);
    return out;
}

void setPresentationHook(std::function<void(const Presentation&)> hook) {
    auto& log = presentationLog();
    std::lock_guard lock(log.mutex);
    log.hook = std::move(hook);
}

}  // namespace kits
