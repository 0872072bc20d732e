// Accounts: login, password change, profile update, the device setting, registration, password
// recovery, verification codes and the phone or e-mail change.

#include <cstdio>
#include <random>

#include "connection/MessageHeader.h"
#include "connection/Messages.h"
#include "foundation/Dates.h"
#include "foundation/Text.h"
#include "service/Handlers.h"

namespace sim {

namespace {

// Fills one format from up to three random numbers. The first is cut to 0..modulo-1, so modulo
// must not be 0; a format that uses fewer than three leaves the others unread, as printf allows.
// "%06u" with 1000000 turns 42 into "000042", and the session format gives "S" plus 24 hex digits.
std::string randomText(const char* format, unsigned modulo) {
    std::random_device rd;
    char buf[48];
    std::snprintf(buf, sizeof buf, format, static_cast<unsigned>(rd() % modulo), static_cast<unsigned>(rd()),
                  static_cast<unsigned>(rd()));
    return buf;
}

fnd::Value& profileOf(fnd::Value& user) {
    return user["profile"];
}

std::string field(const fnd::Value& user, const char* key) {
    return fnd::stringMember(fnd::member(user, "profile"), key);
}

// commonPhone wins, and phoneNo counts only when it is empty: with "A" and "B" the account is
// known by "A" alone. sendSmsCode, resetPassword and changeEmail all compare against this number.
std::string phoneOf(const fnd::Value& user) {
    std::string phone = field(user, "commonPhone");
    return phone.empty() ? field(user, "phoneNo") : phone;
}

// An empty VIN matches nothing, not even another empty one, so an account without a VIN is not
// picked by a request that leaves it out.
bool sameVin(const std::string& a, const std::string& b) {
    return !a.empty() && fnd::toUpperAscii(a) == fnd::toUpperAscii(b);
}

// A six-digit code for the address, kept until used, and the text the phone or mailbox gets.
void sendCode(Request& r, const std::string& address) {
    const std::string code = randomText("%06u", 1000000);
    // One code per address: a second request overwrites the first, and from then on only the newer
    // code is accepted.
    r.data["codes"][address] = code;
    r.data["inbox"].push_back({{"to", address},
                               {"text", "【Volma】您的验证码是" + code + "，请勿告诉他人。"},
                               {"time", fnd::formatDate(World::now(), "yyyy-MM-dd HH:mm:ss")}});
}

// True (and the code spent) when `code` is the one sent to `address`.
bool redeem(Request& r, const std::string& address, const std::string& code) {
    auto& codes = r.data["codes"];
    auto it = codes.find(address);
    // A wrong code leaves the stored one in place, so the right one still works afterwards. The
    // end() test must come before *it is read.
    if (address.empty() || code.empty() || it == codes.end() || *it != code) return false;
    codes.erase(it);
    return true;
}

// The profile a new account starts with: what the form gave, and empty texts for the rest.
fnd::Value newProfile(const std::string& id, const fnd::Value& body) {
    auto s = [&](const char* key) { return fnd::stringMember(body, key); };
    // The form's "userId" is the login name and goes to userName; the generated id takes the
    // userId key. The phone number fills both phone fields, and the empty dcmNo is what lets
    // bindUnit accept a first unit.
    return fnd::Value{{"userId", id},
                      {"userName", s("userId")},
                      {"vin", fnd::toUpperAscii(s("vin"))},
                      {"dcmNo", ""},
                      {"cardNo", s("icCardNo")},
                      {"phoneNo", s("phoneNo")},
                      {"commonPhone", s("phoneNo")},
                      {"email", s("email")},
                      {"carNo", s("carNo")},
                      {"engineNo", s("engineNo")},
                      {"custName", s("custName")},
                      {"nickName", s("nickName")},
                      {"headImg", s("headImg")},
                      {"carType", s("carType")},
                      {"gender", s("gender")},
                      {"addrProvince", s("addrProvince")},
                      {"addrCity", s("addrCity")},
                      {"personalitySign", ""},
                      {"profession", ""},
                      {"drivingYears", ""}};
}

// The next free numeric account id.
std::string nextUserId(const fnd::Value& data) {
    // One above the highest id in use, with 20000001 as the floor; gaps are not filled. Ids
    // 10000001 and 20000004 give 20000005, while 10000001 alone gives 20000001.
    long long next = 20000001;
    for (const auto& u : data["users"]) next = std::max(next, fnd::longLongValue(field(u, "userId")) + 1);
    return std::to_string(next);
}

SocketReply login(Request& r) {
    if (!r.bodyIsObject) return refuse(msg::kErrUnknownUser, "用户名或者密码错误");
    auto* user = r.world.userByName(r.data, r.text("userId"));
    if (!user) return refuse(msg::kErrUnknownUser, "用户不存在");
    const std::string digest = r.text("passWord");
    // An empty digest is refused before the comparison; otherwise an account stored without one
    // would accept an empty password.
    if (digest.empty() || digest != fnd::stringMember(*user, "passwordDigest"))
        return refuse(msg::kErrWrongPassword, "密码错误");
    // A new login ends the session held elsewhere.
    (*user)["session"] = randomText("S%08x%08x%08x", 0xFFFFFFFFu);
    fnd::Value reply{{"session", (*user)["session"]}};
    // The profile is laid flat beside "session" and written after it, so a profile key of that
    // name would replace the new id. updateUserInfo keeps such a key from being stored.
    for (auto& [k, v] : fnd::member(*user, "profile").items()) reply[k] = v;
    return ok(reply);
}

// "passWord" is the old digest and "passWordNew" the next one, stored as it arrives with no
// hashing here. The session is left alone, so the user stays logged in.
SocketReply changePassword(Request& r) {
    if (!r.bodyIsObject) return refuse("1", "请求无效");
    if (!r.user) return sessionEnded();
    if (!r.bodyNamesUser()) return refuse("1", "用户不存在");
    if (r.text("passWord") != fnd::stringMember(*r.user, "passwordDigest"))
        return refuse(msg::kErrWrongPassword, "旧密码错误");
    if (r.text("passWordNew").empty()) return refuse("1", "新密码无效");
    (*r.user)["passwordDigest"] = r.text("passWordNew");
    return ok();
}

SocketReply updateUserInfo(Request& r) {
    if (!r.bodyIsObject) return refuse(msg::kErrUpdateRefused, "资料格式错误");
    if (!r.user) return sessionEnded();
    if (!r.bodyNamesUser()) return refuse(msg::kErrUpdateRefused, "用户不存在");
    // The account's own numbers are not the profile's to change.
    static const char* const kFixed[] = {"userId", "userName", "vin",     "dcmNo",
                                         "cardNo", "session",  "errCode", "errDesc"};
    for (auto& [k, v] : r.body.items()) {
        bool fixed = false;
        for (const char* f : kFixed) fixed = fixed || k == f;
        // A fixed key is passed over without an error: {"nickName": "A", "vin": "X"} changes the
        // nickname, leaves the VIN and still answers ok. Keys absent from the body keep their
        // stored values.
        if (!fixed) profileOf(*r.user)[k] = v;
    }
    return ok();
}

SocketReply sendUnitCommand(Request& r) {
    if (!r.bodyIsObject) return refuse(msg::kErrCommandRefused, "指令格式错误");
    if (!r.user) return sessionEnded();
    // The device settings page sends without "userId": the session names the account then.
    if (r.body.contains("userId") && !r.bodyNamesUser()) return refuse(msg::kErrCommandRefused, "用户不存在");
    // A profile without a unit holds an empty dcmNo, so the empty test keeps a request without a
    // number from matching it.
    if (r.text("dcmNo").empty() || r.text("dcmNo") != r.profile("dcmNo"))
        return refuse(msg::kErrCommandRefused, "设备未绑定");
    r.data["unitCommands"].push_back({{"userId", r.userId()},
                                      {"dcmNo", r.text("dcmNo")},
                                      {"cmdType", r.text("cmdType")},
                                      {"cmdValue", r.text("cmdValue")}});
    return ok();
}

// Bind ("0") gives the account a unit and its SIM card; unbind ("1") takes them back.
SocketReply bindUnit(Request& r) {
    if (!r.bodyIsObject) return refuse(msg::kErrBindRefused, "请求无效");
    if (!r.user) return sessionEnded();
    if (!r.bodyNamesUser()) return refuse(msg::kErrBindRefused, "用户不存在");
    const std::string unit = fnd::toUpperAscii(r.text("dcmNo")), card = r.text("cardNo");
    if (unit.empty() || card.empty()) return refuse(msg::kErrBindRefused, "Movaro编号或流量卡号为空");
    auto& profile = profileOf(*r.user);
    const std::string type = r.text("bindType");
    if (type == "0") {
        if (!r.profile("dcmNo").empty()) return refuse(msg::kErrBindRefused, "该账号已绑定Movaro");
        // A unit belongs to one account at a time. The search ends before either field is written,
        // so a refusal changes nothing.
        for (const auto& u : r.data["users"]) {
            if (&u != r.user && fnd::toUpperAscii(field(u, "dcmNo")) == unit)
                return refuse(msg::kErrBindRefused, "该Movaro已被其他账号绑定");
        }
        profile["dcmNo"] = unit;
        profile["cardNo"] = card;
        return ok();
    }
    if (type == "1") {
        // Unbinding needs the pair that is bound now: the right unit with another card is refused.
        if (fnd::toUpperAscii(r.profile("dcmNo")) != unit || r.profile("cardNo") != card)
            return refuse(msg::kErrBindRefused, "该账号未绑定此Movaro");
        // Empty texts are the unbound state that the bind branch tests for, so the account can
        // take a unit again.
        profile["dcmNo"] = "";
        profile["cardNo"] = "";
        return ok();
    }
    return refuse(msg::kErrBindRefused, "绑定类型错误");
}

// Needs no session and opens none: the account is stored with an empty one, and the user logs in
// afterwards. Here "userId" is the chosen login name, not the numeric id.
SocketReply registerUser(Request& r) {
    if (!r.bodyIsObject) return refuse(msg::kErrRegisterRefused, "注册信息格式错误");
    const std::string name = r.text("userId"), vin = r.text("vin");
    if (name.empty() || vin.empty() || r.text("passWord").empty() || r.text("phoneNo").empty() ||
        r.text("email").empty())
        return refuse(msg::kErrRegisterRefused, "注册信息不完整");
    for (const auto& u : r.data["users"]) {
        if (fnd::stringMember(u, "userName") == name) return refuse(msg::kErrRegisterRefused, "用户名已存在");
        if (sameVin(fnd::stringMember(u, "vin"), vin))
            return refuse(msg::kErrRegisterRefused, "该VIN码已注册");
    }
    AccountUser user{name, fnd::toUpperAscii(vin), r.text("passWord"), newProfile(nextUserId(r.data), r.body),
                     ""};
    r.data["users"].push_back(userRecord(user));
    return ok();
}

// Works without a session, as does resetPassword, which can take the code. When no user id is
// given, an account with that number is enough.
SocketReply sendSmsCode(Request& r) {
    const std::string phone = fnd::trim(r.text("phone")), userId = r.text("userId");
    bool known = false;
    for (const auto& u : r.data["users"]) {
        // With a user id the code may only go to that account's own phone.
        const bool account = userId.empty() || field(u, "userId") == userId;
        known = known || (account && !phone.empty() && phoneOf(u) == phone);
    }
    if (!known) return refuse(msg::kErrSmsRefused, "此号码未注册");
    // The trimmed number is the key the code is kept under; resetPassword and changeEmail trim
    // theirs too, so that redeem finds it.
    sendCode(r, phone);
    return ok();
}

SocketReply sendMailCode(Request& r) {
    const std::string mail = fnd::trim(r.text("mail")), userId = r.text("userId");
    bool known = false;
    for (const auto& u : r.data["users"]) {
        // Without a user id the VIN has to name the account that owns the address; with an id the
        // VIN is not looked at.
        const bool account = userId.empty() ? sameVin(fnd::stringMember(u, "vin"), r.text("userVin"))
                                            : field(u, "userId") == userId;
        known = known || (account && !mail.empty() && field(u, "email") == mail);
    }
    if (!known) return refuse(msg::kErrMailRefused, userId.empty() ? "VIN码与邮箱不匹配" : "此邮箱未注册");
    sendCode(r, mail);
    return ok();
}

SocketReply resetPassword(Request& r) {
    if (!r.bodyIsObject) return refuse(msg::kErrResetRefused, "请求无效");
    const std::string phone = fnd::trim(r.text("phone")), mail = fnd::trim(r.text("mail"));
    if (r.text("passWord").empty()) return refuse(msg::kErrResetRefused, "新密码无效");
    // The account first: a code is spent only on a request that names a real account.
    fnd::Value* account = nullptr;
    for (auto& u : r.data["users"]) {
        // A phone number alone names the account, and mail is then ignored; a mail address counts
        // only together with the account's VIN.
        const bool match = !phone.empty() ? phoneOf(u) == phone
                                          : !mail.empty() && field(u, "email") == mail &&
                                                sameVin(fnd::stringMember(u, "vin"), r.text("userVin"));
        // The first match is kept. It points into the users array, so nothing may be added to that
        // array before the password is written below.
        if (match && !account) account = &u;
    }
    if (!account) return refuse(msg::kErrResetRefused, "账号不存在");
    if (!redeem(r, phone.empty() ? mail : phone, r.text("sign")))
        return refuse(msg::kErrResetRefused, "验证码错误");
    (*account)["passwordDigest"] = r.text("passWord");
    return ok();
}

// The change is approved by a code sent to the account's current phone, while changePhone relies
// on the e-mail address: each contact is changed through the other.
SocketReply changeEmail(Request& r) {
    if (!r.bodyIsObject) return refuse(msg::kErrEmailChangeRefused, "请求无效");
    const std::string phone = fnd::trim(r.text("phone")), mail = fnd::trim(r.text("mail"));
    if (mail.empty()) return refuse(msg::kErrEmailChangeRefused, "邮箱无效");
    // Looking the id up first separates an account that does not exist from one that is not this
    // session's, and the two get different answers.
    if (!r.world.userById(r.data, r.text("userId"))) return refuse(msg::kErrEmailChangeRefused, "用户不存在");
    if (!r.bodyNamesUser()) return sessionEnded();
    // The phone is compared first, so a request with the wrong number does not spend a code.
    if (phoneOf(*r.user) != phone || !redeem(r, phone, r.text("sign")))
        return refuse(msg::kErrEmailChangeRefused, "验证码错误");
    profileOf(*r.user)["email"] = mail;
    return ok();
}

SocketReply changePhone(Request& r) {
    if (!r.bodyIsObject) return refuse(msg::kErrPhoneChangeRefused, "请求无效");
    const std::string phone = fnd::trim(r.text("phone"));
    if (phone.empty()) return refuse(msg::kErrPhoneChangeRefused, "手机号无效");
    if (!r.world.userById(r.data, r.text("userId"))) return refuse(msg::kErrPhoneChangeRefused, "用户不存在");
    // The lines below use r.user with no test of their own and rely on this check.
    if (!r.bodyNamesUser()) return sessionEnded();
    // The code went to the account's e-mail address.
    if (!redeem(r, r.profile("email"), r.text("sign")))
        return refuse(msg::kErrPhoneChangeRefused, "验证码错误");
    // Both fields are set, so that phoneOf gives the new number and no old one stays behind as its
    // fallback.
    profileOf(*r.user)["commonPhone"] = phone;
    profileOf(*r.user)["phoneNo"] = phone;
    return ok();
}

}  // namespace

// The handlers are local to this file, so a message reaches its handler only through the entry
// made here.
void installAccountHandlers(Handlers& table) {
    table.on(msg::loginUser, login);
    table.on(msg::registerUser, registerUser);
    table.on(msg::changePassword, changePassword);
    table.on(msg::updateUserInfo, updateUserInfo);
    table.on(msg::resetPassword, resetPassword);
    table.on(msg::sendMailCode, sendMailCode);
    table.on(msg::sendSmsCode, sendSmsCode);
    table.on(msg::changeEmail, changeEmail);
    table.on(msg::changePhone, changePhone);
    table.on(msg::sendUnitCommand, sendUnitCommand);
    table.on(msg::bindUnit, bindUnit);
}

}  // namespace sim
