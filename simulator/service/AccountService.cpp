/*
 * Keeps the accounts in memory and answers four socket messages from them: login, password change,
 * profile update and device setting. A request body is parsed before the lock is taken; then one
 * mutex covers the lookup, the checks and the change. Login puts a fresh session id in the
 * account, and the other three accept a request only if its conversationID equals that id, so
 * login has to come first. The mutex is not recursive, so code that holds it must not call a
 * method that locks it again.
 */
#include "service/AccountService.h"

#include <cstdio>
#include <random>

#include "connection/MessageHeader.h"
#include "connection/SHAHelper.h"
#include "foundation/Text.h"

namespace sim {
namespace {

SocketReply answer(const char* code, const std::string& text, fnd::Value extra = fnd::Value::object()) {
    fnd::Value reply{{"errCode", code}, {"errDesc", text}};
    for (auto& [k, v] : extra.items()) reply[k] = v;
    return SocketReply::json(reply);
}

// A request on a session the account no longer holds: the app logs the user out.
SocketReply sessionEnded() {
    // errCode "1" also stands for plain refusals, so it is the status that marks this reply as a
    // lost session.
    SocketReply r = answer("1", "会话已失效");
    r.status = MessageHeader::kStatusSessionEnded;
    return r;
}

std::optional<fnd::Value> bodyObject(const SocketRequest& request) {
    auto parsed = fnd::parseJson(request.body);
    // Valid JSON of another kind, such as [1], is refused like broken text, so handlers can read
    // members without a type check.
    if (!parsed || !parsed->is_object()) return std::nullopt;
    return parsed;
}

}  // namespace

fnd::Value AccountService::demoProfile() {
    // userId must be present, since byAccountId finds the account by it and the three messages
    // after login depend on that.
    return fnd::Value{{"userId", "10000001"},
                      {"userName", kDemoUserName},
                      {"vin", kDemoVin},
                      {"dcmNo", "860000000000001"},
                      {"cardNo", "1064800000001"},
                      {"phoneNo", "13800000001"},
                      {"carNo", "沪A12345"},
                      {"engineNo", "E000001"},
                      {"custName", "演示用户"},
                      {"nickName", "演示"},
                      {"headImg", "a01"},
                      {"carType", "0"},
                      {"gender", "男"},
                      {"addrProvince", "上海"},
                      {"addrCity", "上海市"},
                      {"personalitySign", ""},
                      {"commonPhone", "13800000001"},
                      {"email", "demo@example.com"},
                      {"profession", ""},
                      {"drivingYears", "3"}};
}

std::shared_ptr<AccountService> AccountService::withDefaultDataset(
    const std::optional<std::string>& demoPassword) {
    auto accounts = std::make_shared<AccountService>();
    if (demoPassword && !demoPassword->empty()) {
        AccountUser demo;
        demo.userName = kDemoUserName;
        demo.vin = kDemoVin;
        // Stored as a digest because login compares it with the digest in the request, not with
        // the password.
        demo.passwordDigest = SHAHelper::getSha512(*demoPassword);
        demo.profile = demoProfile();
        accounts->addUser(std::move(demo));
    }
    return accounts;
}

void AccountService::addUser(AccountUser user) {
    std::lock_guard lock(mutex_);
    for (auto& u : users_) {
        if (u.userName == user.userName) {
            // The whole record is replaced, session included, so a user who was logged in has to
            // log in again unless the new record carries the old id.
            u = std::move(user);
            return;
        }
    }
    users_.push_back(std::move(user));
}

std::optional<AccountUser> AccountService::find(const std::string& userNameOrVin) const {
    std::lock_guard lock(mutex_);
    for (const auto& u : users_) {
        if (u.userName == userNameOrVin) return u;
        // Without the empty test, an empty argument would match an account that has no VIN.
        if (!u.vin.empty() && fnd::toUpperAscii(u.vin) == fnd::toUpperAscii(userNameOrVin)) return u;
    }
    return std::nullopt;
}

std::vector<UnitCommand> AccountService::unitCommands() const {
    std::lock_guard lock(mutex_);
    return commands_;
}

void AccountService::withUsers(const std::function<void(std::vector<AccountUser>&)>& visit) {
    std::lock_guard lock(mutex_);
    // The reference is good only during this call, and visit must not call a locking method of
    // this object, because its thread already holds the mutex.
    visit(users_);
}

// The result points into users_, where adding an account can move the records, so it must not be
// used after the lock is released.
AccountUser* AccountService::byAccountId(const std::string& userId) {
    if (userId.empty()) return nullptr;
    for (auto& u : users_) {
        if (fnd::stringMember(u.profile, "userId") == userId) return &u;
    }
    return nullptr;
}

std::string AccountService::newSession() {
    std::random_device rd;
    char buf[48];
    // "S", 24 random hex digits and 6 from the counter: 31 characters, within the buffer. The
    // counter part starts at 000001 and returns to 000000 after ffffff. The caller must hold the
    // lock, which guards the counter.
    std::snprintf(buf, sizeof buf, "S%08x%08x%08x%06llx", static_cast<unsigned>(rd()),
                  static_cast<unsigned>(rd()), static_cast<unsigned>(rd()),
                  static_cast<unsigned long long>(++sessionCounter_ & 0xFFFFFF));
    return buf;
}

void AccountService::install(SocketService& service) {
    // Each handler holds a shared pointer, so the table lives as long as the service keeps the
    // handlers. shared_from_this throws if no shared_ptr owns this object.
    auto self = shared_from_this();
    service.setHandler(MessageTypeLogin, 1, [self](const SocketRequest& r) { return self->login(r); });
    service.setHandler(MessageTypeUser, 2,
                       [self](const SocketRequest& r) { return self->changePassword(r); });
    service.setHandler(MessageTypeUser, 6,
                       [self](const SocketRequest& r) { return self->updateUserInfo(r); });
    service.setHandler(MessageTypeVehicle, 3,
                       [self](const SocketRequest& r) { return self->sendUnitCommand(r); });
}

SocketReply AccountService::login(const SocketRequest& request) {
    auto body = bodyObject(request);
    if (!body) return answer(kUnknownUser, "用户名或者密码错误");
    const std::string name = fnd::stringMember(*body, "userId");
    const std::string digest = fnd::stringMember(*body, "passWord");
    std::lock_guard lock(mutex_);
    for (auto& u : users_) {
        const bool byName = u.userName == name;
        const bool byVin = !u.vin.empty() && fnd::toUpperAscii(u.vin) == fnd::toUpperAscii(name);
        if (!byName && !byVin) continue;
        // The first account that matches decides: a wrong password ends the search here.
        if (digest.empty() || digest != u.passwordDigest) return answer(kWrongPassword, "密码错误");
        // A new login ends the session held elsewhere.
        u.session = newSession();
        fnd::Value reply{{"errCode", kOk}, {"errDesc", ""}, {"session", u.session}};
        for (auto& [k, v] : u.profile.items()) reply[k] = v;
        return SocketReply::json(reply);
    }
    return answer(kUnknownUser, "用户不存在");
}

SocketReply AccountService::changePassword(const SocketRequest& request) {
    auto body = bodyObject(request);
    if (!body) return answer("1", "请求无效");
    std::lock_guard lock(mutex_);
    AccountUser* user = byAccountId(fnd::stringMember(*body, "userId"));
    if (!user) return answer("1", "用户不存在");
    // The empty test matters for an account that has not logged in yet: its session is "", which a
    // request with an empty conversationID would equal.
    if (user->session.empty() || request.header.conversationID != user->session) return sessionEnded();
    if (fnd::stringMember(*body, "passWord") != user->passwordDigest)
        return answer(kWrongPassword, "旧密码错误");
    const std::string next = fnd::stringMember(*body, "passWordNew");
    if (next.empty()) return answer("1", "新密码无效");
    user->passwordDigest = next;
    return answer(kOk, "");
}

SocketReply AccountService::updateUserInfo(const SocketRequest& request) {
    auto body = bodyObject(request);
    if (!body) return answer(kUpdateRefused, "资料格式错误");
    std::lock_guard lock(mutex_);
    AccountUser* user = byAccountId(fnd::stringMember(*body, "userId"));
    if (!user) return answer(kUpdateRefused, "用户不存在");
    if (user->session.empty() || request.header.conversationID != user->session) return sessionEnded();
    // The account's own numbers are not the profile's to change.
    static const char* const kFixed[] = {"userId", "userName", "vin",     "dcmNo",
                                         "cardNo", "session",  "errCode", "errDesc"};
    for (auto& [k, v] : body->items()) {
        bool fixed = false;
        // The list also holds session, errCode and errDesc because login copies the profile over
        // its own reply fields, and a stored key of that name would replace them.
        for (const char* f : kFixed) fixed = fixed || k == f;
        if (!fixed) user->profile[k] = v;
    }
    return answer(kOk, "");
}

SocketReply AccountService::sendUnitCommand(const SocketRequest& request) {
    auto body = bodyObject(request);
    if (!body) return answer(kCommandRefused, "指令格式错误");
    std::lock_guard lock(mutex_);
    UnitCommand c{fnd::stringMember(*body, "userId"), fnd::stringMember(*body, "dcmNo"),
                  fnd::stringMember(*body, "cmdType"), fnd::stringMember(*body, "cmdValue")};
    AccountUser* user = byAccountId(c.userId);
    if (!user) return answer(kCommandRefused, "用户不存在");
    if (user->session.empty() || request.header.conversationID != user->session) return sessionEnded();
    if (c.dcmNo.empty() || c.dcmNo != fnd::stringMember(user->profile, "dcmNo"))
        return answer(kCommandRefused, "设备未绑定");
    // Moved only after the checks, which still read c.
    commands_.push_back(std::move(c));
    return answer(kOk, "");
}

void registerAccountHandlers(std::shared_ptr<AccountService> accounts) {
    // Services set up through this callback share one table, and the captured pointer keeps it
    // alive.
    registerSocketHandlers([accounts](SocketService& service) { accounts->install(service); });
}

}  // namespace sim
