#pragma once
// The local service's registration and recovery messages over the account table: register a
// user (102/1), reset a password with a code (102/7), send a code by e-mail (102/8) or by SMS
// (102/9), change the account's e-mail (102/10) and phone (102/11). Codes are six digits, one
// per address, used once; tests read them with codeFor() instead of a mailbox or a phone.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Value.h"
#include "service/AccountService.h"
#include "service/SocketService.h"

namespace sim {

class HttpService;

class RegistrationService : public std::enable_shared_from_this<RegistrationService> {
  public:
    static constexpr const char* kOk = "0";
    static constexpr const char* kRegisterRefused = "102001001";
    static constexpr const char* kResetRefused = "102007001";
    static constexpr const char* kMailRefused = "102008001";
    static constexpr const char* kSmsRefused = "102009001";
    static constexpr const char* kEmailChangeRefused = "102010001";
    static constexpr const char* kPhoneChangeRefused = "102011001";

    explicit RegistrationService(std::shared_ptr<AccountService> accounts);

    // The member record the HTTP side holds for each VIN of the dataset that is free to
    // register: a car with its owner's papers, but no account yet.
    static fnd::Value memberFields(std::string_view vin);
    // Adds those members to an HTTP service.
    static void addDatasetMembers(HttpService& http);

    // The last code issued to a phone number or e-mail address and not used yet.
    std::optional<std::string> codeFor(const std::string& address) const;

    void install(SocketService& service);

    SocketReply registerUser(const SocketRequest& request);
    SocketReply resetPassword(const SocketRequest& request);
    SocketReply sendMailCode(const SocketRequest& request);
    SocketReply sendSmsCode(const SocketRequest& request);
    SocketReply changeEmail(const SocketRequest& request);
    SocketReply changePhone(const SocketRequest& request);

  private:
    std::string issue(const std::string& address);
    // True (and the code spent) when `code` is the one issued to `address`.
    bool redeem(const std::string& address, const std::string& code);

    std::shared_ptr<AccountService> accounts_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> codes_;  // address -> code
    unsigned long nextUserId_ = 20000001;
};

// Every socket service made afterwards also answers these messages over `accounts`.
std::shared_ptr<RegistrationService> registerRegistrationHandlers(std::shared_ptr<AccountService> accounts);

}  // namespace sim
