/*
 * Turns one decoded vehicle-data reply into warnings, instrument texts and picture layers. Private
 * helpers read each field as an exact text, an integer or a double, and the public functions
 * combine those readings without changing the reply. The reader chosen for a field matters: a flag
 * sent as the number 1 passes integerOf but not a comparison with "1". The only outside state is
 * the user defaults, read when the warning switches are loaded.
 */
#include "vehicle/VehicleStatusRules.h"

#include <cmath>

#include "foundation/Format.h"
#include "foundation/UserDefaults.h"

namespace vehiclestatus {

namespace {

// The type is tested before get_ref, which must not be used on a value that is not a string. A
// JSON number 1 therefore does not match the text "1".
bool is(const fnd::Value& reply, const char* key, const char* text) {
    const auto& v = fnd::member(reply, key);
    return v.is_string() && v.get_ref<const std::string&>() == text;
}

int integerOf(const fnd::Value& reply, const char* key) {
    return fnd::intValue(fnd::member(reply, key));
}

double numberOf(const fnd::Value& reply, const char* key) {
    return fnd::doubleValue(fnd::member(reply, key));
}

// "%.0f" of a value already rounded, so the text never rounds ties to even.
std::string whole(double value) {
    return fnd::format("%.0f", rounded(value));
}

}  // namespace

// Callers need no failure branch: unreadable JSON, an array or a bare number gives an empty
// object, and the field readers then fall back to their defaults. To tell such a body from a real
// report, use isVehicleData.
fnd::Value decodeReply(const fnd::Bytes& body) {
    auto parsed = fnd::parseJson(body);
    if (!parsed || !parsed->is_object()) return fnd::Value::object();
    return std::move(*parsed);
}

bool isVehicleData(const fnd::Bytes& body) {
    auto parsed = fnd::parseJson(body);
    if (!parsed || !parsed->is_object() || !is(*parsed, "errCode", "0")) return false;
    // The socket road hands over a bare {"errCode":"0","errDesc":""} for a reply it could not
    // read; that says nothing about the car.
    for (const auto& [key, value] : parsed->items()) {
        // One further key is enough, whatever its value. {"errCode":"0","carSpeed":0} counts as a
        // report, {"errCode":"0"} does not.
        if (key != "errCode" && key != "errDesc") return true;
    }
    return false;
}

double rounded(double value) {
    // NaN and infinity become 0, so the texts built from the result never read "nan" or "inf".
    return std::isfinite(value) ? std::round(value) : 0;
}

double roundedSpeed(const fnd::Value& reply) {
    // Scaling by ten before rounding keeps one decimal: 12.34 becomes 123.4, then 123, then 12.3.
    // A speed of 0.04 becomes 0 and counts as standing.
    return rounded(numberOf(reply, "carSpeed") * 10) / 10;
}

bool switchIsOn(const char* key) {
    const auto stored = fnd::defaults().object(key);
    return !stored || fnd::intValue(*stored) != 0;
}

WarningSwitches WarningSwitches::stored() {
    return {switchIsOn(kTemperatureSwitch), switchIsOn(kHandBrakeSwitch), switchIsOn(kDoorLockSwitch),
            switchIsOn(kLightsSwitch)};
}

// Tests the rules in a fixed order, which is also the order of the list and decides which warning
// the red dot gets. For a reply without fields and with all switches on, both forms return just
// Unlocked, since the missing lock status reads as 0 and the other rules need fields that are not
// there.
std::vector<Warning> warningsFor(const fnd::Value& reply, const WarningSwitches& switches, WarningForm form) {
    std::vector<Warning> out;
    const bool ignitionOn = is(reply, "ignitionSignalStatus", "1");
    const bool ignitionOff = is(reply, "ignitionSignalStatus", "0");
    // For the red dot, everything after the first hit is dropped here, so the rules below need no
    // test of the form for that.
    auto add = [&](Warning w) {
        if (form == WarningForm::RedDot && !out.empty()) return;
        out.push_back(w);
    };

    const double water = numberOf(reply, "watherTemperature");
    // The limits themselves do not warn: 60 and 100 pass, 59.9 is low and 100.1 is high. The
    // ignition must be on.
    if (switches.temperature && ignitionOn && (water > 100 || water < 60))
        add(water > 100 ? Warning::CoolantHigh : Warning::CoolantLow);

    // The speed is compared after rounding to one decimal, so a reading of 0.04 from a standing
    // car raises no warning.
    if (switches.handBrake && ignitionOn && integerOf(reply, "hangBrakeStatus") != 0 &&
        roundedSpeed(reply) > 0)
        add(Warning::HandBrakeWhileMoving);

    const bool locked = integerOf(reply, "doorLockStatus") != 0;
    // The forms part when the ignition status is missing or odd: the list then applies the rule,
    // the dot does not.
    const bool lockIgnition = form == WarningForm::List ? !ignitionOn : ignitionOff;
    const bool doorOpen = is(reply, "leftBackDoorStatus", "1") || is(reply, "leftForwardDoorStatus", "1") ||
                          is(reply, "rightBackDoorStatus", "1") || is(reply, "rightForwardDoorStatus", "1");
    if (switches.doorLock && lockIgnition && locked && doorOpen) add(Warning::LockedWithDoorOpen);

    // Cannot occur together with LockedWithDoorOpen, which needs the opposite lock state. The
    // ignition plays no part here.
    if (switches.doorLock && !locked) add(Warning::Unlocked);

    if (switches.lights && ignitionOff && lightIsOn(reply)) add(Warning::LightsOn);
    return out;
}

const char* warningText(Warning warning) {
    switch (warning) {
        case Warning::CoolantHigh:
            return "水温高于100℃";
        case Warning::CoolantLow:
            return "水温低于60℃";
        case Warning::HandBrakeWhileMoving:
            return "行驶中手刹未解除";
        case Warning::LockedWithDoorOpen:
            return "车锁被手动落锁,请注意";
        case Warning::Unlocked:
            return "车门未锁好";
        case Warning::LightsOn:
            return "车灯未关闭";
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can point
    // out an enumerator added without a text.
    return "";
}

std::vector<std::string> warningTexts(const fnd::Value& reply, const WarningSwitches& switches) {
    std::vector<std::string> out;
    for (auto w : warningsFor(reply, switches, WarningForm::List)) out.emplace_back(warningText(w));
    return out;
}

bool lightIsOn(const fnd::Value& reply) {
    return is(reply, "farLightStatus", "1") || is(reply, "forwardFogLightStatus", "1") ||
           is(reply, "locationLightStatus", "1") || is(reply, "nearLightStatus", "1");
}

std::string speedText(const fnd::Value& reply) {
    const double s = numberOf(reply, "carSpeed");
    const double r = roundedSpeed(reply);
    const double t = std::isfinite(s) ? std::trunc(s) : 0;
    // Compares the rounded speed with the whole part of the raw one. 60.04 rounds to 60.0, which
    // is below 60.1, and gives "60"; 60.26 rounds to 60.3 and gives "60.3".
    return r < t + 0.1 ? fnd::format("%.0f", r) : fnd::format("%.1f", r);
}

std::vector<InstrumentRow> instrumentRows(const fnd::Value& reply, InstrumentForm form) {
    // Stays false in the direct form, so that form shows coolant and hand brake whatever the
    // engine does.
    const bool engineQuiet =
        form == InstrumentForm::Table && (is(reply, "engineStatus", "0") || is(reply, "engineStatus", "1"));
    // The last text is the fallback, so a missing or unknown engine status shows it too.
    const char* engine = is(reply, "engineStatus", "0")   ? "停止"
                         : is(reply, "engineStatus", "1") ? "熄火"
                         : is(reply, "engineStatus", "2") ? "运转"
                                                          : "点火";
    const std::string water = whole(numberOf(reply, "watherTemperature"));
    // Each two-way row names one status text and gives the other wording to all else. The tested
    // text differs by row: a missing fan status shows "开", a missing compressor status "关".
    return {
        {"门锁.png", "门锁", is(reply, "doorLockStatus", "1") ? "已锁" : "未锁"},
        {"发送机状态.png", "发动机状态", engine},
        {"发动机转速.png", "发动机转速(TR/MIN)", whole(numberOf(reply, "engineSpeed"))},
        {"车速.png", "车速(KM/H)", speedText(reply)},
        {"总里程.png", "总里程", whole(numberOf(reply, "totalMile")) + "公里"},
        {"风扇状态.png", "风扇状态", is(reply, "fanStatus", "0") ? "关" : "开"},
        {"空调状态.png", "空调状态", is(reply, "compressorStatus", "1") ? "开" : "关"},
        {"水温.png", "水温",
         engineQuiet                     ? "--"
         : form == InstrumentForm::Table ? water + "度"
                                         : water},
        {"手刹.png", "手刹",
         engineQuiet                         ? "--"
         : is(reply, "hangBrakeStatus", "1") ? "制动"
                                             : "解除"},
    };
}

std::vector<InstrumentRow> instrumentRowsWithoutReport() {
    // An empty object supplies the icons, titles and order, so both kinds of row list stay in step
    // when a row is added. Each value is then replaced.
    auto rows = instrumentRows(fnd::Value::object());
    for (auto& row : rows) row.value = kNoReport;
    return rows;
}

std::vector<std::pair<std::string, bool>> exteriorLayers(const fnd::Value& reply) {
    std::vector<std::pair<std::string, bool>> out;
    // A door is drawn with two layers, and exactly one of the pair is shown. Both are listed each
    // time, so the layer of the previous state gets hidden when the door changes.
    auto door = [&](const char* field, const char* closed, const char* open) {
        const bool isOpen = !is(reply, field, "0");
        out.emplace_back(closed, !isOpen);
        out.emplace_back(open, isOpen);
    };
    auto light = [&](const char* field, const char* layer) {
        out.emplace_back(layer, !is(reply, field, "0"));
    };
    door("leftBackDoorStatus", "leftBackDoorOff", "leftBackDoorOn");
    door("leftForwardDoorStatus", "leftForDoorOff", "leftForDoorOn");
    light("locationLightStatus", "locationLight");
    light("nearLightStatus", "closeLight");
    door("rightBackDoorStatus", "rightBackDoorOff", "rightBackDoorOn");
    door("rightForwardDoorStatus", "rightForDoorOff", "rightForDoorOn");
    light("farLightStatus", "farLight");
    light("forwardFogLightStatus", "frontWULight");
    return out;
}

std::vector<std::pair<std::string, bool>> exteriorLayersWithoutReport() {
    // Reuses the layer names of a normal reply, so a layer added there is hidden here as well.
    auto layers = exteriorLayers(fnd::Value::object());
    for (auto& layer : layers) layer.second = false;
    return layers;
}

}  // namespace vehiclestatus
