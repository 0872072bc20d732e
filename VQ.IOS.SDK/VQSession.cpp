/*
 * Keeps the shared session values, a generation number and their mutex in one static object, and
 * gives callers copies. A login reads generation() first and later hands it to commitLogin, which
 * runs the writes only if the number is unchanged. Both logout and resetForTesting raise the
 * number, so a login begun before either is refused.
 */
#include "VQ.IOS.SDK/VQSession.h"

#include <mutex>

namespace {

struct State {
    // Recursive because commitLogin and logout run their callbacks with the lock held; storeLocked
    // or a getter called from there locks again on the same thread, where a plain mutex would
    // deadlock.
    std::recursive_mutex mutex;
    VQSessionValues values;
    uint64_t generation = 0;
};

State& state() {
    static State s;
    return s;
}

// Plain `auto` returns by value, so the result is copied out before the guard releases the lock.
template <typename F>
auto locked(F f) {
    std::lock_guard lock(state().mutex);
    return f(state().values);
}

}  // namespace

VQSessionValues VQSession::snapshot() {
    return locked([](VQSessionValues& v) { return v; });
}

#define VQ_SESSION_GETTER(name)                                   \
    std::optional<std::string> VQSession::name() {                \
        return locked([](VQSessionValues& v) { return v.name; }); \
    }
VQ_SESSION_GETTER(sessionDynamicKey)
VQ_SESSION_GETTER(sessionUserId)
VQ_SESSION_GETTER(sessionLoginFlag)
VQ_SESSION_GETTER(sessionUserNickname)
VQ_SESSION_GETTER(sessionUserType)
VQ_SESSION_GETTER(sessionOrganization)
VQ_SESSION_GETTER(sessionDownloadFileService)
VQ_SESSION_GETTER(sessionUploadFileService)
#undef VQ_SESSION_GETTER

bool VQSession::isLoggedIn() {
    return locked([](VQSessionValues& v) { return v.sessionLoginFlag == std::optional<std::string>("YES"); });
}

void VQSession::setSessionUserId(std::optional<std::string> userId) {
    locked([&](VQSessionValues& v) { v.sessionUserId = std::move(userId); });
}

void VQSession::setSessionDynamicKey(std::optional<std::string> key) {
    locked([&](VQSessionValues& v) { v.sessionDynamicKey = std::move(key); });
}

std::string VQSession::dynamicKeyOrDefault(const std::string& defaultKey) {
    return locked([&](VQSessionValues& v) {
        if (!v.sessionDynamicKey || v.sessionDynamicKey->empty()) v.sessionDynamicKey = defaultKey;
        return *v.sessionDynamicKey;
    });
}

uint64_t VQSession::generation() {
    std::lock_guard lock(state().mutex);
    return state().generation;
}

bool VQSession::commitLogin(uint64_t generation, const std::function<void()>& writes) {
    std::lock_guard lock(state().mutex);
    if (state().generation != generation) return false;
    writes();
    return true;
}

void VQSession::storeLocked(VQSessionValues values) {
    std::lock_guard lock(state().mutex);
    state().values = std::move(values);
}

void VQSession::logout(const std::function<void()>& clearing) {
    std::lock_guard lock(state().mutex);
    // Runs before the values are reset, so the callback can still read the old user id.
    if (clearing) clearing();
    VQSessionValues cleared;
    cleared.sessionLoginFlag = "NO";
    state().values = std::move(cleared);
    ++state().generation;
}

void VQSession::resetForTesting() {
    std::lock_guard lock(state().mutex);
    state().values = VQSessionValues{};
    ++state().generation;
}
