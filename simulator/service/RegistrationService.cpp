/*
 * Answers six account messages by reading a JSON body, looking for the account inside
 * AccountService::withUsers and turning the outcome into an errCode/errDesc reply. The two send
 * handlers put a code into codes_ under a phone number or mail address; a reset or change then
 * redeems it, so a send must come first. Refused requests leave the account table as it was.
 * codes_ is guarded by mutex_, while nextUserId_ is used inside a withUsers callback. No method
 * here calls withUsers while holding mutex_, though redeem() takes mutex_ inside such callbacks;
 * keep that order.
 */
#include "service/RegistrationService.h"

#include <cstdio>
#include <random>

#include "connection/MessageHeader.h"
#include "foundation/Text.h"
#include "service/HttpService.h"
#include "service/TestVins.h"

namespace sim {
namespace {

SocketReply answer(const char* code, const std::string& text) {
    return SocketReply::json(fnd::Value{{"errCode", code}, {"errDesc", text}});
}

SocketReply sessionEnded() {
    // The body says the session is over, and the header status set below says it as well.
    SocketReply r = answer("1", "会话已失效");
    r.status = MessageHeader::kStatusSessionEnded;
    return r;
}

// Gives nullopt for text that does not parse and also for valid JSON that is not an object, such
// as [1], so callers can go straight to looking up members.
std::optional<fnd::Value> bodyObject(const SocketRequest& request) {
    auto parsed = fnd::parseJson(request.body);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    return parsed;
}

// commonPhone wins, and phoneNo counts only while commonPhone is empty. Sending, resetting and
// changing all compare through this, so they agree on which number is the account's.
std::string phoneOf(const AccountUser& u) {
    std::string phone = fnd::stringMember(u.profile, "commonPhone");
    return phone.empty() ? fnd::stringMember(u.profile, "phoneNo") : phone;
}

// An empty first VIN matches nothing; otherwise an account without a VIN would match a request
// that gives none. Letter case is ignored for ASCII letters.
bool sameVin(const std::string& a, const std::string& b) {
    return !a.empty() && fnd::toUpperAscii(a) == fnd::toUpperAscii(b);
}

// The profile a new account starts with: what the form and the member record gave, and empty
// texts for what the owner fills in later.
fnd::Value newProfile(const std::string& id, const fnd::Value& body) {
    auto s = [&](const char* key) { return fnd::stringMember(body, key); };
    // Two different things are called userId: here it is the generated number, while the form's
    // userId is the login name and is stored as userName.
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

}  // namespace

RegistrationService::RegistrationService(std::shared_ptr<AccountService> accounts)
    : accounts_(std::move(accounts)) {}

fnd::Value RegistrationService::memberFields(std::string_view vin) {
    // Takes the last six characters, or the whole VIN if it is shorter, since size() - 6 would
    // wrap around. A 17-character VIN is cut at 11. A tail of 123456 gives the phone 13900123456,
    // a plate ending in 23456 and a CRED_NO ending in 1234. The VIN must not be empty, because
    // tail.substr(1) throws on an empty tail.
    const std::string tail(vin.substr(vin.size() >= 6 ? vin.size() - 6 : 0));
    return fnd::Value{{"VIN", std::string(vin)},
                      {"userid", "M" + tail},
                      {"usertype", "1"},
                      {"organization", "VOLMA"},
                      {"CUST_NO", "C" + tail},
                      {"CUST_NAME", "车主" + tail},
                      {"CRED_NO", "31010119800101" + tail.substr(0, 4)},
                      {"CRED_TYPE", "1"},
                      {"GENDER", "男"},
                      {"BIRTH_DATE", "1980-01-01"},
                      {"PHONE", "13900" + tail},
                      {"CAR_LICENSE_NO", "沪B" + tail.substr(1)},
                      {"ENGINE_NO", "E" + tail},
                      {"CAR_BRAND_CODE", "VM"},
                      {"IC_CARD_NO", "IC" + tail},
                      {"ISMEMBER", "1"},
                      {"CARD_DEGREE_NAME", "普卡"},
                      {"ADDR_PROVINCE", "上海"},
                      {"ADDR_CITY", "上海市"},
                      {"ADDR_COUNTY", "浦东新区"},
                      {"SALE_DLR_CODE", "D001"},
                      {"SALE_DLR_NAME", "上海一店"},
                      {"MEMBER_DLR_CODE", "D001"},
                      {"MEMBER_DLR_NAME", "上海一店"}};
}

void RegistrationService::addDatasetMembers(HttpService& http) {
    for (auto vin : vins::kAccepted) http.addMember(std::string(vin), memberFields(vin));
}

// Looking a code up does not spend it; it can still be redeemed afterwards.
std::optional<std::string> RegistrationService::codeFor(const std::string& address) const {
    std::lock_guard lock(mutex_);
    auto it = codes_.find(address);
    if (it == codes_.end()) return std::nullopt;
    return it->second;
}

std::string RegistrationService::issue(const std::string& address) {
    std::random_device rd;
    char buf[8];
    // The padding keeps leading zeros, so a draw of 42 becomes 000042. The largest value, 999999,
    // takes seven bytes with its terminator and fits the buffer.
    std::snprintf(buf, sizeof buf, "%06u", static_cast<unsigned>(rd() % 1000000));
    std::lock_guard lock(mutex_);
    // A second code for the same address overwrites the first, which then stops working.
    codes_[address] = buf;
    return buf;
}

bool RegistrationService::redeem(const std::string& address, const std::string& code) {
    std::lock_guard lock(mutex_);
    auto it = codes_.find(address);
    // A wrong code leaves the stored one in place, so the client can try again. The address must
    // be spelled exactly as it was when the code was issued, which is why the handlers trim what
    // they receive.
    if (address.empty() || code.empty() || it == codes_.end() || it->second != code) return false;
    // Erased under the same lock as the comparison, so two requests with the same code cannot both
    // succeed.
    codes_.erase(it);
    return true;
}

void RegistrationService::install(SocketService& service) {
    // The handlers share ownership, so this object lives as long as a service still holds them. It
    // must already be owned by a shared_ptr, or shared_from_this() throws.
    auto self = shared_from_this();
    service.setHandler(MessageTypeUser, 1, [self](const SocketRequest& r) { return self->registerUser(r); });
    service.setHandler(MessageTypeUser, 7, [self](const SocketRequest& r) { return self->resetPassword(r); });
    service.setHandler(MessageTypeUser, 8, [self](const SocketRequest& r) { return self->sendMailCode(r); });
    service.setHandler(MessageTypeUser, 9, [self](const SocketRequest& r) { return self->sendSmsCode(r); });
    service.setHandler(MessageTypeUser, 10, [self](const SocketRequest& r) { return self->changeEmail(r); });
    service.setHandler(MessageTypeUser, 11, [self](const SocketRequest& r) { return self->changePhone(r); });
}

SocketReply RegistrationService::registerUser(const SocketRequest& request) {
    auto body = bodyObject(request);
    if (!body) return answer(kRegisterRefused, "注册信息格式错误");
    const std::string name = fnd::stringMember(*body, "userId");
    const std::string vin = fnd::stringMember(*body, "vin");
    const std::string digest = fnd::stringMember(*body, "passWord");
    // Phone and e-mail are required along with the name, VIN and password, because the send
    // handlers later find the account by them.
    if (name.empty() || vin.empty() || digest.empty() || fnd::stringMember(*body, "phoneNo").empty() ||
        fnd::stringMember(*body, "email").empty())
        return answer(kRegisterRefused, "注册信息不完整");
    const char* refusal = nullptr;
    // The duplicate check and the insertion share one callback, so the new user is added to the
    // very table that was checked.
    accounts_->withUsers([&](std::vector<AccountUser>& users) {
        for (const auto& u : users) {
            // Names are compared exactly, VINs without regard to case. If one account matches
            // both, the name is reported.
            if (u.userName == name)
                refusal = "用户名已存在";
            else if (sameVin(u.vin, vin))
                refusal = "该VIN码已注册";
            // Leaves the callback, not registerUser(); the table is unchanged and no id has been
            // used up.
            if (refusal) return;
        }
        AccountUser user;
        user.userName = name;
        user.vin = fnd::toUpperAscii(vin);
        user.passwordDigest = digest;
        char id[16];
        // Ids count up from 20000001, eight digits, and are taken after the duplicate check has
        // passed.
        std::snprintf(id, sizeof id, "%lu", nextUserId_++);
        user.profile = newProfile(id, *body);
        users.push_back(std::move(user));
    });
    // refusal points at a string literal, so it is still valid after the callback has returned.
    return refusal ? answer(kRegisterRefused, refusal) : answer(kOk, "");
}

SocketReply RegistrationService::sendSmsCode(const SocketRequest& request) {
    auto body = bodyObject(request);
    if (!body) return answer(kSmsRefused, "此号码未注册");
    const std::string phone = fnd::trim(fnd::stringMember(*body, "phone"));
    const std::string userId = fnd::stringMember(*body, "userId");
    bool known = false;
    accounts_->withUsers([&](std::vector<AccountUser>& users) {
        for (const auto& u : users) {
            // With a user id the code may only go to that account's own phone.
            const bool account = userId.empty() || fnd::stringMember(u.profile, "userId") == userId;
            // The empty check matters: an account without a phone would otherwise match a request
            // without one.
            known = known || (account && !phone.empty() && phoneOf(u) == phone);
        }
    });
    if (!known) return answer(kSmsRefused, "此号码未注册");
    // The reply does not carry the code; it stays in codes_ until it is redeemed or replaced.
    issue(phone);
    return answer(kOk, "");
}

SocketReply RegistrationService::sendMailCode(const SocketRequest& request) {
    auto body = bodyObject(request);
    if (!body) return answer(kMailRefused, "此邮箱未注册");
    const std::string mail = fnd::trim(fnd::stringMember(*body, "mail"));
    const std::string userId = fnd::stringMember(*body, "userId");
    const std::string vin = fnd::stringMember(*body, "userVin");
    bool known = false;
    accounts_->withUsers([&](std::vector<AccountUser>& users) {
        for (const auto& u : users) {
            // Without a user id the VIN picks the account; with one the VIN is ignored. The
            // refusal text below follows the same choice.
            const bool account =
                userId.empty() ? sameVin(u.vin, vin) : fnd::stringMember(u.profile, "userId") == userId;
            known = known || (account && !mail.empty() && fnd::stringMember(u.profile, "email") == mail);
        }
    });
    if (!known) return answer(kMailRefused, userId.empty() ? "VIN码与邮箱不匹配" : "此邮箱未注册");
    issue(mail);
    return answer(kOk, "");
}

SocketReply RegistrationService::resetPassword(const SocketRequest& request) {
    auto body = bodyObject(request);
    if (!body) return answer(kResetRefused, "请求无效");
    const std::string phone = fnd::trim(fnd::stringMember(*body, "phone"));
    const std::string mail = fnd::trim(fnd::stringMember(*body, "mail"));
    const std::string vin = fnd::stringMember(*body, "userVin");
    const std::string digest = fnd::stringMember(*body, "passWord");
    // Tested before the code is redeemed, so a request without a new password does not cost the
    // user the code.
    if (digest.empty()) return answer(kResetRefused, "新密码无效");
    // The phone wins when both are given. Both passes over the users must make the same choice, or
    // the code would be checked for one address and the password set for an account found by the
    // other.
    const std::string address = phone.empty() ? mail : phone;
    // The account first: a code is spent only on a request that names a real account.
    bool found = false;
    accounts_->withUsers([&](std::vector<AccountUser>& users) {
        for (const auto& u : users) {
            if (!phone.empty())
                found = found || phoneOf(u) == phone;
            else
                found = found || (!mail.empty() && fnd::stringMember(u.profile, "email") == mail &&
                                  sameVin(u.vin, vin));
        }
    });
    if (!found) return answer(kResetRefused, "账号不存在");
    if (!redeem(address, fnd::stringMember(*body, "sign"))) return answer(kResetRefused, "验证码错误");
    // A second pass, because no reference to a user is kept outside the callback. It repeats the
    // first pass's rule without testing for an empty mail, since found could not be true with both
    // addresses empty. The first match gets the password.
    accounts_->withUsers([&](std::vector<AccountUser>& users) {
        for (auto& u : users) {
            const bool match = !phone.empty()
                                   ? phoneOf(u) == phone
                                   : fnd::stringMember(u.profile, "email") == mail && sameVin(u.vin, vin);
            if (match) {
                u.passwordDigest = digest;
                return;
            }
        }
    });
    return answer(kOk, "");
}

SocketReply RegistrationService::changeEmail(const SocketRequest& request) {
    auto body = bodyObject(request);
    if (!body) return answer(kEmailChangeRefused, "请求无效");
    const std::string userId = fnd::stringMember(*body, "userId");
    const std::string phone = fnd::trim(fnd::stringMember(*body, "phone"));
    const std::string mail = fnd::trim(fnd::stringMember(*body, "mail"));
    // This is the new address. The code belongs to the account's current phone, which the request
    // has to name as well.
    if (mail.empty()) return answer(kEmailChangeRefused, "邮箱无效");
    std::optional<SocketReply> result;
    accounts_->withUsers([&](std::vector<AccountUser>& users) {
        for (auto& u : users) {
            // An empty id skips each account, so the request ends in the refusal after the loop
            // instead of matching a profile without an id.
            if (userId.empty() || fnd::stringMember(u.profile, "userId") != userId) continue;
            // The session is checked before the code, so a request from an ended session does not
            // spend it. An account with no session is refused even when the request's conversation
            // ID is empty too.
            if (u.session.empty() || request.header.conversationID != u.session) {
                result = sessionEnded();
            } else if (phoneOf(u) != phone || !redeem(phone, fnd::stringMember(*body, "sign"))) {
                // A wrong phone stops the test before redeem() runs, so the code survives that
                // mistake.
                result = answer(kEmailChangeRefused, "验证码错误");
            } else {
                u.profile["email"] = mail;
                result = answer(kOk, "");
            }
            return;
        }
    });
    // No result means the loop found no account with this id.
    return result ? *result : answer(kEmailChangeRefused, "用户不存在");
}

SocketReply RegistrationService::changePhone(const SocketRequest& request) {
    auto body = bodyObject(request);
    if (!body) return answer(kPhoneChangeRefused, "请求无效");
    const std::string userId = fnd::stringMember(*body, "userId");
    const std::string phone = fnd::trim(fnd::stringMember(*body, "phone"));
    // This is the new number; it needs no code of its own, as the account's mail address vouches
    // for the change.
    if (phone.empty()) return answer(kPhoneChangeRefused, "手机号无效");
    std::optional<SocketReply> result;
    accounts_->withUsers([&](std::vector<AccountUser>& users) {
        for (auto& u : users) {
            if (userId.empty() || fnd::stringMember(u.profile, "userId") != userId) continue;
            // The code went to the account's e-mail address.
            const std::string mail = fnd::stringMember(u.profile, "email");
            // As in changeEmail(), the session comes first so that a stale request cannot spend
            // the code.
            if (u.session.empty() || request.header.conversationID != u.session) {
                result = sessionEnded();
            } else if (!redeem(mail, fnd::stringMember(*body, "sign"))) {
                result = answer(kPhoneChangeRefused, "验证码错误");
            } else {
                // Both fields are written, since phoneOf() prefers commonPhone and phoneNo would
                // otherwise keep the old number.
                u.profile["commonPhone"] = phone;
                u.profile["phoneNo"] = phone;
                result = answer(kOk, "");
            }
            return;
        }
    });
    return result ? *result : answer(kPhoneChangeRefused, "用户不存在");
}

std::shared_ptr<RegistrationService> registerRegistrationHandlers(std::shared_ptr<AccountService> accounts) {
    auto registration = std::make_shared<RegistrationService>(std::move(accounts));
    // The lambda keeps the one instance, so the services it is installed on share the same codes
    // and the same id counter.
    registerSocketHandlers([registration](SocketService& service) { registration->install(service); });
    return registration;
}

}  // namespace sim
