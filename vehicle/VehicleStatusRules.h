#pragma once
// What the vehicle-status pages make of one vehicle-data reply, without views: the warnings
// (list and red dot), the instrument rows and the layers of the car picture. Reply fields are
// read leniently: status flags count only as JSON texts compared for equality, numeric fields
// may be numbers or decimal texts, and a missing or odd field reads as 0 and equals no text.

#include <string>
#include <utility>
#include <vector>

#include "foundation/Value.h"

namespace vehiclestatus {

// Posted synchronously on main after the status page stored a reply; its children reload.
inline constexpr const char* kReloadNotification = "RELOAD_DCM_DATA";

// The body as a JSON object; anything else reads as an object without fields.
fnd::Value decodeReply(const fnd::Bytes& body);
// A body that is a JSON object with "errCode" "0" and some field besides "errCode" and
// "errDesc": the only replies taken as the car's state.
bool isVehicleData(const fnd::Bytes& body);

// Rounds to the nearest whole number, halves away from zero.
double rounded(double value);
// "carSpeed" × 10 rounded, divided by 10: 0.05 km/h and more count as moving.
double roundedSpeed(const fnd::Value& reply);

// ---- warnings ----

// The user-defaults keys of the six switches. The first four gate warnings; the last two are
// only stored.
inline constexpr const char* kTemperatureSwitch = "watherTemperature";
inline constexpr const char* kHandBrakeSwitch = "hangBrakeStatus";
inline constexpr const char* kDoorLockSwitch = "doorLockStatus";
inline constexpr const char* kLightsSwitch = "burglarAlarmStatus";
inline constexpr const char* kBatterySwitch = "batteryVoltage";
inline constexpr const char* kRangeSwitch = "xuhang";

// A switch counts as on when its key is missing (nothing stored yet) or its value is not 0.
bool switchIsOn(const char* key);

struct WarningSwitches {
    bool temperature = true;
    bool handBrake = true;
    bool doorLock = true;
    bool lights = true;
    // From the user-defaults store: a missing key counts as on, so a fresh installation warns.
    static WarningSwitches stored();
};

enum class Warning { CoolantHigh, CoolantLow, HandBrakeWhileMoving, LockedWithDoorOpen, Unlocked, LightsOn };

// The list names every warning that applies; the red dot stops at the first one. The two
// differ only in the ignition test of the locked-with-a-door-open rule: the list takes any
// ignition but "1", the dot only "0".
enum class WarningForm { List, RedDot };

std::vector<Warning> warningsFor(const fnd::Value& reply, const WarningSwitches& switches, WarningForm form);
const char* warningText(Warning warning);
std::vector<std::string> warningTexts(const fnd::Value& reply, const WarningSwitches& switches);
// Any of the high beam, front fog, position and low beam lights is "1".
bool lightIsOn(const fnd::Value& reply);

// ---- instrument rows ----

struct InstrumentRow {
    const char* icon;
    const char* title;
    std::string value;
};

// The table page shows coolant and hand brake as "--" while the engine is stopped or off; the
// direct form writes the coolant as a bare number and never shows "--".
enum class InstrumentForm { Table, Direct };

// The nine rows in order for a reply.
std::vector<InstrumentRow> instrumentRows(const fnd::Value& reply,
                                          InstrumentForm form = InstrumentForm::Table);
// What a row shows while the car has not reported.
inline constexpr const char* kNoReport = "--";
// The nine rows without a report: every value "--", never a state nobody reported.
std::vector<InstrumentRow> instrumentRowsWithoutReport();
// The speed row: one decimal unless the rounded speed is a whole number.
std::string speedText(const fnd::Value& reply);

// ---- the car picture ----

// Each layer outlet the reply sets, with whether it shows, in the order the page sets them:
// rear left door, front left door, position lights, low beam, rear right door, front right
// door, high beam, front fog lights. A door shows open unless its status is "0"; a light shows
// unless its status is "0".
std::vector<std::pair<std::string, bool>> exteriorLayers(const fnd::Value& reply);
// The same layers without a report: all hidden, so the picture shows the body and no door or
// light state.
std::vector<std::pair<std::string, bool>> exteriorLayersWithoutReport();

}  // namespace vehiclestatus
