#pragma once
// The local service's one dataset: accounts, members, cars, launch data, the inbox of texts the
// service "sent", and one section per page area (trips, dealers, bookings, ...). It is JSON
// (simulator/service/data/world.json), read once at start; dates in it are written relative to
// now, so day, week and month views always have data. Tests start from World::minimal() and
// add what they need.
//
// Handlers run on the service threads, tests read on theirs: every access goes through the
// world's lock. A handler's context holds it for the handler's whole run.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Value.h"

namespace sim {

// One account as tests and the host see it (the world keeps it as JSON).
struct AccountUser {
    std::string userName;
    std::string vin;
    std::string passwordDigest;  // Base64 of SHA-512, as the app sends it
    fnd::Value profile = fnd::Value::object();
    std::string session;  // "" until the first login
};

class World {
  public:
    // The demo account and car of the data file.
    static constexpr const char* kDemoUserName = "volma";
    static constexpr const char* kDemoVin = "VMAAB12C7D4000001";
    // The deployment setting (or volma-service option) holding the demo account's password.
    static constexpr const char* kDemoPasswordSetting = "demoAccountPassword";

    // Every section, empty, and launch data that asks for no update: the start of each test.
    static std::shared_ptr<World> minimal();
    // The data file's world; nothing (with the reason) when it cannot be read. Relative dates are
    // resolved against `now` in the local zone.
    static std::shared_ptr<World> load(const std::string& path, double now, std::string* error = nullptr);
    // The data folder: $VOLMA_SERVICE_DATA, else the one in the source tree.
    static std::string dataFolder();
    static std::string defaultDataFile();
    // The runtime's clock when one is installed (tests: the virtual one), else the system's.
    static double now();

    explicit World(fnd::Value data);
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The whole dataset under the lock (handlers get it through their context).
    template <class F>
    auto edit(F&& f) {
        std::lock_guard lock(mutex_);
        return f(data_);
    }
    fnd::Value snapshot() const;
    std::unique_lock<std::recursive_mutex> lock() const { return std::unique_lock(mutex_); }
    fnd::Value& data() { return data_; }  // callers hold lock()

    // Accounts.
    void addUser(const AccountUser& user);
    std::optional<AccountUser> findUser(const std::string& userNameOrVin) const;
    void editUser(const std::string& userNameOrVin, const std::function<void(AccountUser&)>& change);
    // Members of the HTTP side by VIN (upper case): the login result's fields.
    void addMember(const std::string& vin, fnd::Value fields);
    std::optional<fnd::Value> member(const std::string& vin) const;
    // A car by VIN (status, position, warnings, unit, SIM, data plan); created empty on edit.
    std::optional<fnd::Value> car(const std::string& vin) const;
    void editCar(const std::string& vin, const std::function<void(fnd::Value&)>& change);
    // One section of the world ("launch", "trips", "dealers", ...), a copy.
    fnd::Value section(const std::string& name) const;
    void setSection(const std::string& name, fnd::Value value);

    // Texts a phone or mailbox received from the service, oldest first: {to, text, time}.
    std::vector<fnd::Value> inbox() const;
    // The last verification code sent to that phone number or address and not used yet.
    std::optional<std::string> codeFor(const std::string& address) const;
    // Each unit command the service took: {userId, dcmNo, cmdType, cmdValue}.
    std::vector<fnd::Value> unitCommands() const;

    // The demo account's password: without one the accounts marked with "passwordSetting" are
    // left out, since no one could log in to them.
    void applyPasswordSetting(const std::string& setting, const std::optional<std::string>& password);

    // Sections a person's actions change; only these go to the state file.
    fnd::Value keptState() const;
    void restoreState(const fnd::Value& state);

    // Raw-record helpers for handlers (the caller holds the lock). Pointers stay valid until
    // the section is resized.
    fnd::Value* userByName(fnd::Value& data, const std::string& userNameOrVin);
    fnd::Value* userById(fnd::Value& data, const std::string& userId);
    fnd::Value* userBySession(fnd::Value& data, const std::string& session);
    static fnd::Value* carOf(fnd::Value& data, const std::string& vin);

  private:
    mutable std::recursive_mutex mutex_;
    fnd::Value data_;
};

// The JSON record of an account and back.
fnd::Value userRecord(const AccountUser& user);
AccountUser userFromRecord(const fnd::Value& record);

// "@date(OFFSET[ HH:mm][|PATTERN])" and "@seconds(OFFSET[ HH:mm])" texts anywhere in `v`
// become dates relative to `now` (OFFSET: "0" or steps like "-3d", "+2h", "-1w+30m"; the
// pattern defaults to "yyyy-MM-dd HH:mm:ss"; "@seconds" gives a number). Others stay.
void resolveRelativeDates(fnd::Value& v, double now);
// One such text, or nothing when it is not one.
std::optional<fnd::Value> relativeDate(std::string_view text, double now);

}  // namespace sim
