/*
 * Holds one JSON object behind a recursive mutex and answers lookups and edits on it by user name,
 * user id, session or VIN. A world starts from a full set of empty sections; load() lays the data
 * file over them and then turns the relative date texts into real ones, so later readers find the
 * sections present and the dates fixed. Methods that work on data_ themselves lock first and hand
 * out copies or run a callback under the lock, while the helpers that take the data as an argument
 * do no locking. The "kept" section lists by name what keptState() saves and restoreState() puts
 * back.
 */
#include "service/World.h"

#include <cctype>
#include <chrono>
#include <cstdlib>

#include "connection/SHAHelper.h"
#include "foundation/Clock.h"
#include "foundation/Dates.h"
#include "foundation/Files.h"
#include "foundation/Runtime.h"
#include "foundation/Text.h"

namespace sim {

namespace {

// The sections every world has, so handlers never meet a missing one.
fnd::Value emptySections() {
    // "kept" is data like any other section, so a data file with its own "kept" replaces this
    // list. A new section that user actions change has to be named in it, or keptState() leaves it
    // out.
    return fnd::Value{{"kept", fnd::Value::array({"users", "codes", "inbox", "unitCommands", "taskClaims",
                                                  "bookings", "points", "readMessages", "agencyBookings"})},
                      {"users", fnd::Value::array()},
                      {"members", fnd::Value::object()},
                      {"cars", fnd::Value::object()},
                      {"launch", fnd::Value::object()},
                      {"codes", fnd::Value::object()},
                      {"inbox", fnd::Value::array()},
                      {"unitCommands", fnd::Value::array()},
                      {"pushChannels", fnd::Value::array()},
                      {"taskClaims", fnd::Value::array()},
                      {"trips", fnd::Value::object()},
                      {"dealers", fnd::Value::object()},
                      {"bookings", fnd::Value::array()},
                      {"agencyBookings", fnd::Value::array()},
                      {"violations", fnd::Value::object()},
                      {"points", fnd::Value::object()},
                      {"tasks", fnd::Value::array()},
                      {"messages", fnd::Value::array()},
                      {"readMessages", fnd::Value::array()},
                      {"home", fnd::Value{{"menuBadges", fnd::Value::array()}}},
                      {"reminders", fnd::Value::array()},
                      {"skins", fnd::Value::object()}};
}

// The launch data of a world that asks for nothing: the app's own build, no activity image.
fnd::Value quietLaunch() {
    // load() copies the file's "launch" entries over these one by one, so a key the file does not
    // name keeps the value given here.
    return fnd::Value{{"versionNo", "1"},
                      {"downloadAddr", "{content}/download.html"},
                      {"imgUrl", "{content}/activity.png"},
                      {"taskPoints", {{"1002", "20"}, {"1004", "20"}}}};
}

// Two empty VINs do not count as the same, so an account without a VIN is not matched through it
// by an empty search text.
bool sameVin(const std::string& a, const std::string& b) {
    return !a.empty() && fnd::toUpperAscii(a) == fnd::toUpperAscii(b);
}

// One offset step list ("-3d+2h", "0") in seconds; nothing when it does not read.
std::optional<double> offsetSeconds(std::string_view s) {
    // A bare "0" is the one form without a sign and a unit; the loop below would refuse it.
    if (s == "0") return 0.0;
    double total = 0;
    size_t i = 0;
    if (s.empty()) return std::nullopt;
    while (i < s.size()) {
        // Each round reads sign, digits and unit letter, and adds to the sum: "-3d+2h" gives
        // -259200, then +7200, so -252000.
        if (s[i] != '+' && s[i] != '-') return std::nullopt;
        const double sign = s[i] == '-' ? -1 : 1;
        // Steps over the sign; j then runs across the digits and stops at the unit letter.
        size_t j = ++i;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
        // Refuses a step without digits ("-d"), without a unit ("-3") or with more than six
        // digits.
        if (j == i || j >= s.size() || j - i > 6) return std::nullopt;
        const double n = std::strtod(std::string(s.substr(i, j - i)).c_str(), nullptr);
        double unit = 0;
        switch (s[j]) {
            case 'w':
                unit = 7 * 86400;
                break;
            case 'd':
                unit = 86400;
                break;
            case 'h':
                unit = 3600;
                break;
            case 'm':
                unit = 60;
                break;
            case 's':
                unit = 1;
                break;
            default:
                return std::nullopt;
        }
        total += sign * n * unit;
        i = j + 1;
    }
    return total;
}

}  // namespace

// Peels the text from the outside in: wrapper, pattern after the bar, time of day after the space,
// and what remains is the offset. A malformed part gives nothing, and resolveRelativeDates() then
// leaves the text as it was.
std::optional<fnd::Value> relativeDate(std::string_view text, double now) {
    bool seconds = false;
    std::string_view inner;
    if (fnd::hasPrefix(text, "@date(") && fnd::hasSuffix(text, ")")) {
        // Drops the six characters of "@date(" and the closing bracket: "@date(-3d)" has 10
        // characters, so 3 are taken from position 6, which is "-3d".
        inner = text.substr(6, text.size() - 7);
    } else if (fnd::hasPrefix(text, "@seconds(") && fnd::hasSuffix(text, ")")) {
        inner = text.substr(9, text.size() - 10);
        seconds = true;
    } else {
        return std::nullopt;
    }
    std::string pattern = "yyyy-MM-dd HH:mm:ss";
    // The pattern has to come off before the search for a space, because it may hold spaces
    // itself, as the default one does.
    if (auto bar = inner.find('|'); bar != std::string_view::npos) {
        pattern = std::string(inner.substr(bar + 1));
        inner = inner.substr(0, bar);
    }
    std::string_view clock;
    if (auto space = inner.find(' '); space != std::string_view::npos) {
        clock = inner.substr(space + 1);
        inner = inner.substr(0, space);
    }
    auto offset = offsetSeconds(inner);
    if (!offset) return std::nullopt;
    double t = now + *offset;
    if (!clock.empty()) {
        // A time of day on that day, in the local zone.
        if (clock.size() != 5 || clock[2] != ':') return std::nullopt;
        const int h = std::atoi(std::string(clock.substr(0, 2)).c_str());
        const int m = std::atoi(std::string(clock.substr(3, 2)).c_str());
        if (h < 0 || h > 23 || m < 0 || m > 59) return std::nullopt;
        // The offset picks the day and the clock then replaces its time. With now at 15:00 on the
        // 10th, "-1d 08:30" first lands on the 9th at 15:00, goes back to that day's start and
        // adds 28800 + 1800 seconds.
        t = fnd::startOfDay(t) + h * 3600 + m * 60;
    }
    // The fraction of a second is cut off, and a pattern given with "@seconds" has no effect.
    if (seconds) return fnd::Value(static_cast<long long>(t));
    return fnd::Value(fnd::formatDate(t, pattern));
}

// Walks arrays and objects to any depth and changes values in place; object keys are not looked
// at. An "@seconds" text changes type here, from string to number.
void resolveRelativeDates(fnd::Value& v, double now) {
    if (v.is_string()) {
        if (auto d = relativeDate(v.get_ref<const std::string&>(), now)) v = *d;
    } else if (v.is_structured()) {
        for (auto& item : v) resolveRelativeDates(item, now);
    }
}

// Writes just these five fields. A record that is read into an AccountUser and written back, as
// editUser() does, comes out without any other field it had.
fnd::Value userRecord(const AccountUser& user) {
    return fnd::Value{{"userName", user.userName},
                      {"vin", user.vin},
                      {"passwordDigest", user.passwordDigest},
                      {"session", user.session},
                      {"profile", user.profile}};
}

// A profile that is missing or not an object becomes an empty object, so callers can set fields in
// it without checking.
AccountUser userFromRecord(const fnd::Value& record) {
    AccountUser u;
    u.userName = fnd::stringMember(record, "userName");
    u.vin = fnd::stringMember(record, "vin");
    u.passwordDigest = fnd::stringMember(record, "passwordDigest");
    u.session = fnd::stringMember(record, "session");
    const auto& profile = fnd::member(record, "profile");
    u.profile = profile.is_object() ? profile : fnd::Value::object();
    return u;
}

std::shared_ptr<World> World::minimal() {
    fnd::Value data = emptySections();
    data["launch"] = quietLaunch();
    return std::make_shared<World>(std::move(data));
}

std::shared_ptr<World> World::load(const std::string& path, double now, std::string* error) {
    auto text = fnd::files::read(path);
    if (!text) {
        if (error) *error = "cannot read " + path;
        return nullptr;
    }
    auto parsed = fnd::parseJson(*text);
    if (!parsed || !parsed->is_object()) {
        if (error) *error = path + " is not a JSON object";
        return nullptr;
    }
    fnd::Value data = emptySections();
    data["launch"] = quietLaunch();
    // Only "launch" is merged key by key. Any other section in the file replaces the default
    // whole: a "home" without "menuBadges" ends up without it.
    for (auto& [key, value] : parsed->items()) {
        if (key == "launch" && value.is_object()) {
            for (auto& [k, v] : value.items()) data["launch"][k] = v;
        } else {
            data[key] = value;
        }
    }
    // Runs once, after the merge, so the dates are fixed at load time and do not move while the
    // service runs.
    resolveRelativeDates(data, now);
    return std::make_shared<World>(std::move(data));
}

std::string World::dataFolder() {
    // A variable that is set but empty counts as unset. The last fallback is a relative path and
    // so depends on the working directory.
    if (const char* env = std::getenv("VOLMA_SERVICE_DATA"); env && *env) return env;
#ifdef VOLMA_SERVICE_DATA_DIR
    return VOLMA_SERVICE_DATA_DIR;
#else
    return "simulator/service/data";
#endif
}

std::string World::defaultDataFile() {
    return fnd::pathJoin(dataFolder(), "world.json");
}

double World::now() {
    if (fnd::Runtime::installed()) return fnd::now();
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Adds the sections the given data lacks and leaves those it has untouched, whatever their type.
// The const methods below index sections by name and rely on them being there.
World::World(fnd::Value data) : data_(std::move(data)) {
    const fnd::Value base = emptySections();
    for (auto& [key, value] : base.items())
        if (!data_.contains(key)) data_[key] = value;
}

fnd::Value World::snapshot() const {
    std::lock_guard lock(mutex_);
    return data_;
}

// The user name must match exactly, the VIN in either case. Records are tried in order and the
// first match wins.
fnd::Value* World::userByName(fnd::Value& data, const std::string& userNameOrVin) {
    for (auto& u : data["users"]) {
        if (fnd::stringMember(u, "userName") == userNameOrVin ||
            sameVin(fnd::stringMember(u, "vin"), userNameOrVin))
            return &u;
    }
    return nullptr;
}

fnd::Value* World::userById(fnd::Value& data, const std::string& userId) {
    if (userId.empty()) return nullptr;
    for (auto& u : data["users"])
        if (fnd::stringMember(fnd::member(u, "profile"), "userId") == userId) return &u;
    return nullptr;
}

fnd::Value* World::userBySession(fnd::Value& data, const std::string& session) {
    // Accounts have an empty session until their first login, so without this check an empty
    // session would find one of them.
    if (session.empty()) return nullptr;
    for (auto& u : data["users"])
        if (fnd::stringMember(u, "session") == session) return &u;
    return nullptr;
}

fnd::Value* World::carOf(fnd::Value& data, const std::string& vin) {
    if (vin.empty()) return nullptr;
    auto& cars = data["cars"];
    // Cars are keyed by upper-case VIN. find() is used so that asking for an unknown car does not
    // create it.
    auto it = cars.find(fnd::toUpperAscii(vin));
    return it == cars.end() ? nullptr : &*it;
}

// An account with exactly the same user name is replaced whole, in its old place; otherwise the
// record goes to the end.
void World::addUser(const AccountUser& user) {
    std::lock_guard lock(mutex_);
    fnd::Value record = userRecord(user);
    for (auto& u : data_["users"]) {
        if (fnd::stringMember(u, "userName") == user.userName) {
            u = std::move(record);
            return;
        }
    }
    data_["users"].push_back(std::move(record));
}

std::optional<AccountUser> World::findUser(const std::string& userNameOrVin) const {
    std::lock_guard lock(mutex_);
    // userByName() takes the data as non-const, hence the cast; nothing is changed, and the caller
    // gets a copy.
    auto* self = const_cast<World*>(this);
    if (auto* u = self->userByName(self->data_, userNameOrVin)) return userFromRecord(*u);
    return std::nullopt;
}

// The callback edits a copy that is then written through u, so it must not add or remove users:
// that could leave u dangling. For an unknown name it is not called.
void World::editUser(const std::string& userNameOrVin, const std::function<void(AccountUser&)>& change) {
    std::lock_guard lock(mutex_);
    if (auto* u = userByName(data_, userNameOrVin)) {
        AccountUser user = userFromRecord(*u);
        change(user);
        *u = userRecord(user);
    }
}

void World::addMember(const std::string& vin, fnd::Value fields) {
    std::lock_guard lock(mutex_);
    data_["members"][fnd::toUpperAscii(vin)] = std::move(fields);
}

std::optional<fnd::Value> World::member(const std::string& vin) const {
    std::lock_guard lock(mutex_);
    const auto& members = data_["members"];
    auto it = members.find(fnd::toUpperAscii(vin));
    if (vin.empty() || it == members.end()) return std::nullopt;
    return *it;
}

std::optional<fnd::Value> World::car(const std::string& vin) const {
    std::lock_guard lock(mutex_);
    auto* self = const_cast<World*>(this);
    if (auto* c = carOf(self->data_, vin)) return *c;
    return std::nullopt;
}

void World::editCar(const std::string& vin, const std::function<void(fnd::Value&)>& change) {
    std::lock_guard lock(mutex_);
    auto& car = data_["cars"][fnd::toUpperAscii(vin)];
    // A car new to the section is null at this point and must become an object before the callback
    // sets fields in it.
    if (!car.is_object()) car = fnd::Value::object();
    change(car);
}

fnd::Value World::section(const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto it = data_.find(name);
    // An unknown name gives a null value, not an error.
    return it == data_.end() ? fnd::Value() : *it;
}

void World::setSection(const std::string& name, fnd::Value value) {
    std::lock_guard lock(mutex_);
    data_[name] = std::move(value);
}

std::vector<fnd::Value> World::inbox() const {
    std::lock_guard lock(mutex_);
    return std::vector<fnd::Value>(data_["inbox"].begin(), data_["inbox"].end());
}

std::optional<std::string> World::codeFor(const std::string& address) const {
    std::lock_guard lock(mutex_);
    const auto& codes = data_["codes"];
    auto it = codes.find(address);
    if (it == codes.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::vector<fnd::Value> World::unitCommands() const {
    std::lock_guard lock(mutex_);
    return std::vector<fnd::Value>(data_["unitCommands"].begin(), data_["unitCommands"].end());
}

// Accounts with another mark or none stay as they are. Marked ones get the password's digest and
// lose the mark, so a second call no longer touches them, or are dropped when there is no
// password. Building a new array avoids erasing from the one being walked.
void World::applyPasswordSetting(const std::string& setting, const std::optional<std::string>& password) {
    std::lock_guard lock(mutex_);
    fnd::Value kept = fnd::Value::array();
    for (auto& u : data_["users"]) {
        if (fnd::stringMember(u, "passwordSetting") != setting) {
            kept.push_back(u);
        } else if (password && !password->empty()) {
            u.erase("passwordSetting");
            u["passwordDigest"] = SHAHelper::getSha512(*password);
            kept.push_back(u);
        }
    }
    data_["users"] = std::move(kept);
}

fnd::Value World::keptState() const {
    std::lock_guard lock(mutex_);
    fnd::Value state = fnd::Value::object();
    // Names in "kept" that are not strings or have no section are passed over.
    for (const auto& name : data_["kept"])
        if (name.is_string() && data_.contains(name.get<std::string>()))
            state[name.get<std::string>()] = data_[name.get<std::string>()];
    return state;
}

void World::restoreState(const fnd::Value& state) {
    if (!state.is_object()) return;
    std::lock_guard lock(mutex_);
    // Goes by the names in "kept", not by the keys of the state, so other entries in the state are
    // ignored and a section the state lacks keeps its present content.
    for (const auto& name : data_["kept"]) {
        if (!name.is_string()) continue;
        auto it = state.find(name.get<std::string>());
        if (it != state.end()) data_[name.get<std::string>()] = *it;
    }
}

}  // namespace sim
