// The five warning rules as one table: a reply and the switches give the list's rows, the red
// dot's first warning and, on the status page, whether the lights warning is spoken.

#include <gtest/gtest.h>

#include "connection/Messages.h"
#include "foundation/UserDefaults.h"
#include "support/TestRuntime.h"
#include "vehicle/VehicleStatusRules.h"

namespace {

using vehiclestatus::Warning;
using vehiclestatus::WarningForm;
using vehiclestatus::WarningSwitches;

// Text that doesn't parse is recorded as a non-fatal failure and an empty object takes its place,
// so a mistyped case shows its own JSON and the rest of the table still runs.
fnd::Value reply(const char* json) {
    auto v = fnd::parseJson(json);
    EXPECT_TRUE(v) << json;
    return v.value_or(fnd::Value::object());
}

// Locked, doors closed, lights off: a quiet car unless a case changes it.
constexpr const char* kQuiet =
    R"("doorLockStatus":"1","leftBackDoorStatus":"0","leftForwardDoorStatus":"0","rightBackDoorStatus":"0",)"
    R"("rightForwardDoorStatus":"0","farLightStatus":"0","nearLightStatus":"0","forwardFogLightStatus":"0",)"
    R"("locationLightStatus":"0","watherTemperature":86,"hangBrakeStatus":"0","carSpeed":0)";

// The extra fields go after the quiet ones, so a case that changes a quiet field puts its key in
// the text twice: coolant 100.5 follows the quiet 86, and the expected rows depend on the parser
// keeping the later value. ignitionSignalStatus isn't among the quiet fields, so a case that
// doesn't add it tests a reply where it is missing.
std::string with(const std::string& fields) {
    return "{" + std::string(kQuiet) + (fields.empty() ? "" : "," + fields) + "}";
}

// Both forms are worked out from the same reply and switches: the list gathers the rules that
// hold, in rule order, while the dot takes at most one warning. The two can disagree, so the table
// gives them separate columns.
TEST(WarningRules, ListAndDotFollowTheRulesInOrder) {
    // The default object has its switches on, which the cases that expect warnings depend on. The
    // other two are filled by position, with the lights last, so a reordered struct would change
    // what they mean without failing to compile.
    const WarningSwitches allOn;
    const WarningSwitches allOff{false, false, false, false};
    const WarningSwitches lightsOnly{false, false, false, true};
    struct Case {
        const char* name;
        std::string json;
        WarningSwitches switches;
        std::vector<std::string> list;
        std::optional<Warning> dot;
    };
    // The limits themselves are quiet: 60 and 100 give nothing, 59.9 and 100.5 warn. A missing
    // ignition field is not the same as "0": with the car locked and a door open, both fill the
    // list, but only "0" sets the dot. In "every rule but the lights at once", 101 is above 100,
    // hand brake "2" counts as set and the text "40" as moving, so the list has three rows and the
    // dot takes the first, CoolantHigh. An empty {} in the last column is the same as
    // std::nullopt.
    const Case cases[] = {
        {"quiet car", with(R"("ignitionSignalStatus":"1")"), allOn, {}, std::nullopt},
        {"coolant 100 exactly", with(R"("ignitionSignalStatus":"1","watherTemperature":100)"), allOn, {}, {}},
        {"coolant 60 exactly", with(R"("ignitionSignalStatus":"1","watherTemperature":"60")"), allOn, {}, {}},
        {"coolant 100.5",
         with(R"("ignitionSignalStatus":"1","watherTemperature":100.5)"),
         allOn,
         {"水温高于100℃"},
         Warning::CoolantHigh},
        {"coolant 59.9 as text",
         with(R"("ignitionSignalStatus":"1","watherTemperature":"59.9")"),
         allOn,
         {"水温低于60℃"},
         Warning::CoolantLow},
        {"coolant ignored with ignition off",
         with(R"("ignitionSignalStatus":"0","watherTemperature":120)"),
         allOn,
         {},
         {}},
        {"hand brake at 0.04 km/h",
         with(R"("ignitionSignalStatus":"1","hangBrakeStatus":"1","carSpeed":0.04)"),
         allOn,
         {},
         {}},
        {"hand brake at 0.05 km/h",
         with(R"("ignitionSignalStatus":"1","hangBrakeStatus":"1","carSpeed":0.05)"),
         allOn,
         {"行驶中手刹未解除"},
         Warning::HandBrakeWhileMoving},
        {"hand brake not tested with ignition off",
         with(R"("ignitionSignalStatus":"0","hangBrakeStatus":"1","carSpeed":30)"),
         allOn,
         {},
         {}},
        {"locked, door open, ignition missing: list only",
         with(R"("rightBackDoorStatus":"1")"),
         allOn,
         {"车锁被手动落锁,请注意"},
         std::nullopt},
        {"locked, door open, ignition 0: list and dot",
         with(R"("ignitionSignalStatus":"0","leftBackDoorStatus":"1")"),
         allOn,
         {"车锁被手动落锁,请注意"},
         Warning::LockedWithDoorOpen},
        {"locked, door open, ignition 1: nothing",
         with(R"("ignitionSignalStatus":"1","leftForwardDoorStatus":"1")"),
         allOn,
         {},
         {}},
        {"missing lock counts as unlocked",
         R"({"ignitionSignalStatus":"1","watherTemperature":80})",
         allOn,
         {"车门未锁好"},
         Warning::Unlocked},
        {"lights with ignition on",
         with(R"("ignitionSignalStatus":"1","farLightStatus":"1")"),
         allOn,
         {},
         {}},
        {"unlocked and lights, ignition off: the dot stops at the lock",
         with(R"("ignitionSignalStatus":"0","doorLockStatus":"0","nearLightStatus":"1")"),
         allOn,
         {"车门未锁好", "车灯未关闭"},
         Warning::Unlocked},
        {"lights alone, ignition off",
         with(R"("ignitionSignalStatus":"0","locationLightStatus":"1")"),
         allOn,
         {"车灯未关闭"},
         Warning::LightsOn},
        {"every rule but the lights at once",
         with(R"("ignitionSignalStatus":"1","watherTemperature":101,"hangBrakeStatus":"2","carSpeed":"40",)"
              R"("doorLockStatus":"0")"),
         allOn,
         {"水温高于100℃", "行驶中手刹未解除", "车门未锁好"},
         Warning::CoolantHigh},
        {"switches off",
         with(
             R"("ignitionSignalStatus":"0","doorLockStatus":"0","nearLightStatus":"1","rightForwardDoorStatus":"1")"),
         allOff,
         {},
         {}},
        {"only the lights switch on",
         with(R"("ignitionSignalStatus":"0","doorLockStatus":"0","nearLightStatus":"1")"),
         lightsOnly,
         {"车灯未关闭"},
         Warning::LightsOn},
        // Wrong types read leniently: an object speed is 0, a numeric lock its value, "abc" 0.
        {"odd types",
         R"({"ignitionSignalStatus":"1","carSpeed":{"a":1},"hangBrakeStatus":"1","doorLockStatus":1,)"
         R"("watherTemperature":"abc","farLightStatus":1})",
         allOn,
         {"水温低于60℃"},
         Warning::CoolantLow},
        {"empty reply", "{}", allOn, {"车门未锁好"}, Warning::Unlocked},
    };
    for (const auto& c : cases) {
        // The rows share the assertions below, so the case name in the trace is what tells a
        // failed row from the others.
        SCOPED_TRACE(c.name);
        const auto r = reply(c.json.c_str());
        EXPECT_EQ(vehiclestatus::warningTexts(r, c.switches), c.list);
        // The dot comes back as a list too, empty or with one entry. The size is asserted before
        // the comparison, so a second warning ends the test instead of being hidden by front().
        const auto dot = vehiclestatus::warningsFor(r, c.switches, WarningForm::RedDot);
        ASSERT_LE(dot.size(), 1u);
        EXPECT_EQ(dot.empty() ? std::nullopt : std::optional<Warning>(dot.front()), c.dot);
    }
}

// Covers the way from the store to the switches: a key that was never stored reads as on, and a
// stored value turns its switch off if it reads as false.
TEST(WarningRules, SwitchesCountAsOnUntilStoredOff) {
    // The runtime is set up before the store is fetched, and the first check needs a store that
    // holds none of the switch keys.
    vtest::TestRuntime rt;
    auto& store = fnd::defaults();
    auto stored = WarningSwitches::stored();
    EXPECT_TRUE(stored.temperature && stored.handBrake && stored.doorLock && stored.lights);
    // Three ways of storing "off" are tried, the boolean false, the number 0 and the text "0", and
    // all three must read as off. The lights get a stored true, to show that a key's mere presence
    // doesn't turn its switch off.
    store.set(vehiclestatus::kTemperatureSwitch, false);
    store.set(vehiclestatus::kHandBrakeSwitch, 0);
    store.set(vehiclestatus::kDoorLockSwitch, "0");
    store.set(vehiclestatus::kLightsSwitch, true);
    // The two stored-only switches change nothing.
    store.set(vehiclestatus::kBatterySwitch, false);
    store.set(vehiclestatus::kRangeSwitch, false);
    // The switches are read again because the copy taken before the writes doesn't follow the
    // store.
    stored = WarningSwitches::stored();
    EXPECT_FALSE(stored.temperature);
    EXPECT_FALSE(stored.handBrake);
    EXPECT_FALSE(stored.doorLock);
    EXPECT_TRUE(stored.lights);
}

// A body counts as vehicle data when it is a JSON object with errCode "0" and at least one field
// besides errCode and errDesc.
TEST(WarningRules, BodiesThatAreNoVehicleData) {
    struct Case {
        std::string body;
        bool data;
    };
    // uploadTime alone is enough to make a success reply count, while the same reply with just
    // errCode and errDesc is not data. A lock state without errCode is refused as well, and so are
    // an array, an empty body and one cut off in the middle.
    const Case cases[] = {
        {R"({"errCode":"0","doorLockStatus":"1"})", true},
        {R"({"errCode":"0","errDesc":"","uploadTime":"2026-12-16 07:54:00"})", true},
        {R"({"errCode":"0","errDesc":""})", false},
        {R"({"errCode":"1","errDesc":"x"})", false},
        {std::string(R"({"errCode":")") + msg::kErrUnknownUnit + R"(","errDesc":"未找到该Movaro设备"})",
         false},
        {R"({"doorLockStatus":"1"})", false},
        {R"(["errCode","0"])", false},
        {"", false},
        {R"({"errCode":"0","doorLock)", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vehiclestatus::isVehicleData(c.body), c.data) << c.body;
        // Decoding gives an object even for the array, the empty text and the broken JSON, so code
        // that reads fields from the result needs no type check first.
        EXPECT_TRUE(vehiclestatus::decodeReply(c.body).is_object()) << c.body;
    }
}

}  // namespace
