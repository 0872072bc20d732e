#pragma once
// The local service's accounts: a user table (user name or VIN, password digest, profile,
// session id) and the socket messages that read and change it: login (101/1), password change
// (102/2), profile update (102/6) and the device setting (105/3). Handlers run on the socket
// service's thread; the table has its own lock.
//
// The default dataset holds one demo account. Its password is a setting of the service (the
// command-line option or the service's property list), never part of the app.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Value.h"
#include "service/SocketService.h"

namespace sim {

struct AccountUser {
    std::string userName;
    std::string vin;
    std::string passwordDigest;  // Base64 of SHA-512, as the app sends it
    fnd::Value profile = fnd::Value::object();
    std::string session;  // "" until the first login
};

// One device setting as the service took it.
struct UnitCommand {
    std::string userId, dcmNo, cmdType, cmdValue;
};

class AccountService : public std::enable_shared_from_this<AccountService> {
  public:
    // Error codes of the service.
    static constexpr const char* kOk = "0";
    static constexpr const char* kUnknownUser = "101000001001";
    static constexpr const char* kWrongPassword = "102002001";
    static constexpr const char* kUpdateRefused = "102006001";
    static constexpr const char* kCommandRefused = "105003001";

    // The demo account of the default dataset.
    static constexpr const char* kDemoUserName = "volma";
    static constexpr const char* kDemoVin = "VMAAB12C3D4000001";
    // The setting (option --demo-password, or this key in the service's property list).
    static constexpr const char* kDemoPasswordSetting = "demoAccountPassword";

    AccountService() = default;
    AccountService(const AccountService&) = delete;
    AccountService& operator=(const AccountService&) = delete;

    // The default dataset: the demo account with that password. Without a password the demo
    // account is left out, since no one could log in to it.
    static std::shared_ptr<AccountService> withDefaultDataset(const std::optional<std::string>& demoPassword);
    // The demo account's profile (more than ten keys, texts only).
    static fnd::Value demoProfile();

    // Adds or replaces an account by user name. The profile must hold "userId".
    void addUser(AccountUser user);
    // A copy of the account whose user name or VIN (any case) this is.
    std::optional<AccountUser> find(const std::string& userNameOrVin) const;
    std::vector<UnitCommand> unitCommands() const;
    // Runs `visit` on the table under its lock: for handler modules that share the accounts.
    void withUsers(const std::function<void(std::vector<AccountUser>&)>& visit);

    // Installs the four handlers on a service; they keep the table alive. Only for a table made
    // with make_shared.
    void install(SocketService& service);

    SocketReply login(const SocketRequest& request);
    SocketReply changePassword(const SocketRequest& request);
    SocketReply updateUserInfo(const SocketRequest& request);
    SocketReply sendUnitCommand(const SocketRequest& request);

  private:
    // The account with that "userId" in its profile; callers hold the lock.
    AccountUser* byAccountId(const std::string& userId);
    std::string newSession();

    mutable std::mutex mutex_;
    std::vector<AccountUser> users_;
    std::vector<UnitCommand> commands_;
    uint64_t sessionCounter_ = 0;
};

// Every socket service made afterwards answers the account messages from `accounts`.
void registerAccountHandlers(std::shared_ptr<AccountService> accounts);

}  // namespace sim
