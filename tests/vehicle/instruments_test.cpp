// The instrument rows, the speed rule and the car picture's layers as tables.

#include <gtest/gtest.h>

#include "vehicle/VehicleStatusRules.h"

namespace {

// Feeds hand-written JSON replies to the vehiclestatus rules and compares the texts and layer
// flags that come back with tables. A case's JSON passes through reply() into a value, and
// values() keeps just the value column of the instrument rows. Whole vectors are compared, so a
// row or layer that is missing, added or out of order fails as a wrong text does. JSON that does
// not parse is reported as a failure and replaced by an empty object, so the remaining cases still
// run.
fnd::Value reply(const std::string& json) {
    auto v = fnd::parseJson(json);
    EXPECT_TRUE(v) << json;
    return v.value_or(fnd::Value::object());
}

// Icons and titles are dropped here because they have their own test. A caller that names no form
// gets Table, so Direct has to be asked for.
std::vector<std::string> values(const fnd::Value& r,
                                vehiclestatus::InstrumentForm form = vehiclestatus::InstrumentForm::Table) {
    std::vector<std::string> out;
    for (const auto& row : vehiclestatus::instrumentRows(r, form)) out.push_back(row.value);
    return out;
}

TEST(InstrumentRows, IconsAndTitlesInRowOrder) {
    const auto rows = vehiclestatus::instrumentRows(fnd::Value::object());
    ASSERT_EQ(rows.size(), 9u);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"门锁.png", "门锁"},
        {"发送机状态.png", "发动机状态"},
        {"发动机转速.png", "发动机转速(TR/MIN)"},
        {"车速.png", "车速(KM/H)"},
        {"总里程.png", "总里程"},
        {"风扇状态.png", "风扇状态"},
        {"空调状态.png", "空调状态"},
        {"水温.png", "水温"},
        {"手刹.png", "手刹"}};
    // Without a report the same rows show "--" each.
    const auto unknown = vehiclestatus::instrumentRowsWithoutReport();
    // Both row counts are asserted before the loop, which uses one index for rows, unknown and
    // expected and would read past the end of a shorter list.
    ASSERT_EQ(unknown.size(), 9u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].icon, expected[i].first);
        EXPECT_EQ(rows[i].title, expected[i].second);
        EXPECT_EQ(unknown[i].icon, expected[i].first);
        EXPECT_EQ(unknown[i].title, expected[i].second);
        EXPECT_EQ(unknown[i].value, "--");
    }
}

// The two forms differ in the last two rows. Table adds 度 to the water temperature, and shows "--"
// for temperature and handbrake when engineStatus is "0" or "1"; Direct gives the bare number and
// the brake state whatever the engine does. Numbers round to the nearest whole with halves away
// from zero: 2.5 gives 3, 1234.5 gives 1235 and -2.5 gives -3.
TEST(InstrumentRows, ValuesFollowTheReply) {
    struct Case {
        std::string json;
        std::vector<std::string> table;
        std::vector<std::string> direct;
    };
    // Flags match as text, and anything unmatched takes the default. Engine "0", "1" and "2" give
    // 停止, 熄火 and 运转, while "3", a numeric 2 or no field gives 点火. The fan is off just for the text
    // "0", so a missing field or a numeric 0 reads 开; the compressor needs "1" to read 开.
    const Case cases[] = {
        // No status fields.
        {"{}",
         {"未锁", "点火", "0", "0", "0公里", "开", "关", "0度", "解除"},
         {"未锁", "点火", "0", "0", "0公里", "开", "关", "0", "解除"}},
        {R"({"doorLockStatus":"1","engineStatus":"1","engineSpeed":2.5,"carSpeed":12.96,"totalMile":"1234.5",)"
         R"("fanStatus":"0","compressorStatus":"1","watherTemperature":89.5,"hangBrakeStatus":"1"})",
         {"已锁", "熄火", "3", "13.0", "1235公里", "关", "开", "--", "--"},
         {"已锁", "熄火", "3", "13.0", "1235公里", "关", "开", "90", "制动"}},
        {R"({"engineStatus":"0","engineSpeed":"2.4","carSpeed":"12.04","watherTemperature":"86"})",
         {"未锁", "停止", "2", "12", "0公里", "开", "关", "--", "--"},
         {"未锁", "停止", "2", "12", "0公里", "开", "关", "86", "解除"}},
        {R"({"engineStatus":"2","carSpeed":60,"watherTemperature":89.5,"hangBrakeStatus":"1"})",
         {"未锁", "运转", "0", "60", "0公里", "开", "关", "90度", "制动"},
         {"未锁", "运转", "0", "60", "0公里", "开", "关", "90", "制动"}},
        {R"({"engineStatus":"3","carSpeed":0.05,"watherTemperature":-2.5,"hangBrakeStatus":"0"})",
         {"未锁", "点火", "0", "0.1", "0公里", "开", "关", "-3度", "解除"},
         {"未锁", "点火", "0", "0.1", "0公里", "开", "关", "-3", "解除"}},
        // Wrong types: an object, a number for a flag, a text that is no number.
        {R"({"doorLockStatus":1,"engineStatus":2,"carSpeed":{"v":3},"totalMile":"abc","fanStatus":0})",
         {"未锁", "点火", "0", "0", "0公里", "开", "关", "0度", "解除"},
         {"未锁", "点火", "0", "0", "0公里", "开", "关", "0", "解除"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto r = reply(c.json);
        EXPECT_EQ(values(r), c.table);
        EXPECT_EQ(values(r, vehiclestatus::InstrumentForm::Direct), c.direct);
    }
}

// The speed is rounded to tenths, and the decimal is dropped when the result equals the whole part
// of the original. So 12.04 becomes 12.0 and shows "12", but 12.96 moves up to the next whole
// number and keeps its decimal as "13.0". 88.25 is an exact half in binary and gives "88.3", so
// halves go up and not to the even digit.
TEST(InstrumentRows, SpeedShowsOneDecimalUnlessWhole) {
    struct Case {
        fnd::Value speed;
        std::string text;
    };
    const Case cases[] = {{0, "0"},          {12.04, "12"},  {12.06, "12.1"}, {12.1, "12.1"},
                          {12.96, "13.0"},   {60, "60"},     {0.05, "0.1"},   {0.04, "0"},
                          {"88.25", "88.3"}, {nullptr, "0"}, {"abc", "0"},    {true, "1"}};
    for (const auto& c : cases) {
        fnd::Value r = fnd::Value::object();
        // A null speed leaves the member out, so that case covers a reply without carSpeed and not
        // one holding a JSON null.
        if (!c.speed.is_null()) r["carSpeed"] = c.speed;
        EXPECT_EQ(vehiclestatus::speedText(r), c.text) << fnd::toJson(c.speed);
    }
}

// Each door has an Off and an On layer, and a reply shows exactly one of the two; a light has a
// single layer. Since just the text "0" means closed or dark, an empty reply draws the car with
// its doors open and lights on.
TEST(ExteriorLayers, DoorsOpenAndLightsOnUnlessZero) {
    using Layers = std::vector<std::pair<std::string, bool>>;
    const std::string allZero =
        R"({"leftBackDoorStatus":"0","leftForwardDoorStatus":"0","rightBackDoorStatus":"0",)"
        R"("rightForwardDoorStatus":"0","farLightStatus":"0","nearLightStatus":"0","forwardFogLightStatus":"0",)"
        R"("locationLightStatus":"0"})";
    struct Case {
        std::string json;
        Layers layers;
    };
    const Case cases[] = {
        {"{}",
         {{"leftBackDoorOff", false},
          {"leftBackDoorOn", true},
          {"leftForDoorOff", false},
          {"leftForDoorOn", true},
          {"locationLight", true},
          {"closeLight", true},
          {"rightBackDoorOff", false},
          {"rightBackDoorOn", true},
          {"rightForDoorOff", false},
          {"rightForDoorOn", true},
          {"farLight", true},
          {"frontWULight", true}}},
        {allZero,
         {{"leftBackDoorOff", true},
          {"leftBackDoorOn", false},
          {"leftForDoorOff", true},
          {"leftForDoorOn", false},
          {"locationLight", false},
          {"closeLight", false},
          {"rightBackDoorOff", true},
          {"rightBackDoorOn", false},
          {"rightForDoorOff", true},
          {"rightForDoorOn", false},
          {"farLight", false},
          {"frontWULight", false}}},
        // A door "2" and a numeric 0 both read as open / on.
        {R"({"leftBackDoorStatus":"2","leftForwardDoorStatus":"0","rightBackDoorStatus":0,)"
         R"("rightForwardDoorStatus":"0","farLightStatus":"0","nearLightStatus":"1","forwardFogLightStatus":"0",)"
         R"("locationLightStatus":"0"})",
         {{"leftBackDoorOff", false},
          {"leftBackDoorOn", true},
          {"leftForDoorOff", true},
          {"leftForDoorOn", false},
          {"locationLight", false},
          {"closeLight", true},
          {"rightBackDoorOff", false},
          {"rightBackDoorOn", true},
          {"rightForDoorOff", true},
          {"rightForDoorOn", false},
          {"farLight", false},
          {"frontWULight", false}}},
    };
    for (const auto& c : cases) EXPECT_EQ(vehiclestatus::exteriorLayers(reply(c.json)), c.layers) << c.json;
    // Without a report every door and light layer is hidden.
    Layers none = cases[0].layers;
    // Names and order come from the empty-reply case, with the flags cleared. This differs from
    // the all-zero reply, which still shows the four Off layers of closed doors.
    for (auto& layer : none) layer.second = false;
    EXPECT_EQ(vehiclestatus::exteriorLayersWithoutReport(), none);
}

}  // namespace
