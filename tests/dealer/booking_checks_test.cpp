// The booking forms' model: the dealer preset from the profile, the checks in their order for
// both kinds, the eight texts a booking sends, and the local service keeping or refusing it.
#include <gtest/gtest.h>

#include <functional>

#include "DealerFixture.h"
#include "connection/Messages.h"
#include "dealer/BookingChecks.h"
#include "dealer/DealerRequests.h"

namespace {

using booking::Alert;
using booking::Form;

TEST(BookingPreset, MemberDealerThenSellingDealerThenNothing) {
    struct Case {
        const char* name;
        // The four values are the member dealer's name and code, then the selling dealer's name
        // and code.
        booking::StoredDealers stored;
        const char* dealer;  // nullptr: nothing preset
    };
    // The length of the member name decides: two characters or more take the member dealer, none
    // or a missing name falls through to the selling dealer, and exactly one presets nothing even
    // when a selling dealer is there. Characters are counted, not bytes, since "沪" alone takes
    // three bytes in UTF-8.
    const Case cases[] = {
        {"two characters: the member dealer",
         {"上海", "D001", "北京望京4S店", "D004"},
         R"({"DLR_SHORT_NAME":"上海","DLR_CODE":"D001"})"},
        {"one character with a selling dealer: nothing", {"沪", "D001", "北京望京4S店", "D004"}, nullptr},
        {"empty member name: the selling dealer",
         {"", "D001", "北京望京4S店", "D004"},
         R"({"DLR_SHORT_NAME":"北京望京4S店","DLR_CODE":"D004"})"},
        {"no member name: the selling dealer",
         {std::nullopt, std::nullopt, "北京望京4S店", "D004"},
         R"({"DLR_SHORT_NAME":"北京望京4S店","DLR_CODE":"D004"})"},
        {"member without a code: no code",
         {"上海示范4S店", std::nullopt, std::nullopt, std::nullopt},
         R"({"DLR_SHORT_NAME":"上海示范4S店"})"},
        {"neither", {std::nullopt, std::nullopt, std::nullopt, std::nullopt}, nullptr},
    };
    for (const auto& c : cases) {
        const auto preset = booking::presetDealer(c.stored);
        EXPECT_EQ(preset.has_value(), c.dealer != nullptr) << c.name;
        // EXPECT_EQ does not stop the test, so both sides are checked again before either is
        // dereferenced.
        if (preset && c.dealer) {
            // Comparing the JSON text also pins the order of the members, and that a missing code
            // leaves DLR_CODE out instead of sending it empty.
            EXPECT_EQ(fnd::toJson(*preset), c.dealer) << c.name;
        }
    }
}

// A form that passes all the checks for its kind. Each case spoils one or two fields of it, so the
// alert that comes back can be traced to that change alone.
Form goodForm(int kind) {
    Form f;
    f.kind = kind;
    f.plate = "沪A12345";
    f.name = "王伟";
    f.phone = "13800000000";
    f.dealerName = "上海示范4S店";
    // The dealer is held twice, as the label shown and as the record with the code. The checks
    // look at both, so a case has to break only one of them.
    f.dlrDic = fnd::Value{{"DLR_CODE", "D001"}, {"DLR_SHORT_NAME", "上海示范4S店"}};
    f.time = "2026-12-18 08:30:00";
    // The optional is spelled out because a string literal and std::nullopt have no common type
    // for the conditional operator.
    f.mileage = kind == booking::kMaintenance ? std::optional<std::string>("每5000公里") : std::nullopt;
    f.remark = kind == booking::kRepair ? "左前轮异响" : "";
    return f;
}

TEST(BookingChecks, FirstFailureInOrderForBothKinds) {
    // An empty title and a missing title are different values here, so the expected alerts must
    // keep the distinction. The dealer alert is the odd one out: its text sits in the title and it
    // has no message.
    const Alert plateChars{std::string(), std::string("车牌号码有误"), true};
    const Alert noDealer{std::string("请先选择专营店"), std::nullopt, false};
    const Alert noTime{std::nullopt, std::string("请选择预约时间"), false};
    const Alert noMileage{std::nullopt, std::string("请选择保养里程"), false};
    const Alert noRepairRemark{std::nullopt, std::string("请选择维修备注"), false};
    const Alert longRemark{std::nullopt, std::string("备注请输入在50字以内"), false};
    const Alert noPlate{std::nullopt, std::string("请输入车牌号码"), false};
    const Alert plateLength{std::string(), std::string("输入的的车牌号码格式有误"), true};
    struct Case {
        const char* name;
        int kind;
        std::function<void(Form&)> change;
        std::optional<Alert> alert;
    };
    const int M = booking::kMaintenance, R = booking::kRepair;
    // The plate is checked at two points. Plates of seven and of ten characters with a bad one
    // fail first, ahead of the dealer. Plates of six and eleven skip that step and fail only at
    // the end, after the time, which is why "粤B-123" without a time reports the time.
    const std::vector<Case> cases = {
        {"good maintenance", M, [](Form&) {}, std::nullopt},
        {"good repair", R, [](Form&) {}, std::nullopt},
        {"upper-case letter passes", M, [](Form& f) { f.plate = "粤B12345"; }, std::nullopt},
        {"hyphen in seven: before the dealer", M,
         [](Form& f) {
             f.plate = "粤B-1234";
             f.dealerName = "";
         },
         plateChars},
        {"full-width letter", R, [](Form& f) { f.plate = "粤Ｂ12345"; }, plateChars},
        {"blank in ten", M, [](Form& f) { f.plate = "粤B 1234567"; }, plateChars},
        {"six with a hyphen: only at the end", M, [](Form& f) { f.plate = "粤B-123"; }, plateLength},
        {"six with a hyphen, no time: the time first", M,
         [](Form& f) {
             f.plate = "粤B-123";
             f.time = std::nullopt;
         },
         noTime},
        {"eleven: at the end", R, [](Form& f) { f.plate = "粤B123456789"; }, plateLength},
        {"no dealer", M, [](Form& f) { f.dealerName = "请先选择专营店"; }, noDealer},
        {"a dealer without a code", R,
         [](Form& f) {
             // The label still names a dealer, so this shows that the record's code is needed as
             // well.
             f.dlrDic = fnd::Value{{"DLR_SHORT_NAME", "x"}};
         },
         noDealer},
        {"time prompt", R, [](Form& f) { f.time = "请选择预约时间"; }, noTime},
        {"empty time", M, [](Form& f) { f.time = ""; }, noTime},
        {"mileage prompt", M, [](Form& f) { f.mileage = "请选择保养里程"; }, noMileage},
        {"repair needs no mileage", R, [](Form& f) { f.mileage = std::nullopt; }, std::nullopt},
        {"repair without remark", R, [](Form& f) { f.remark = ""; }, noRepairRemark},
        {"maintenance without remark", M, [](Form& f) { f.remark = ""; }, std::nullopt},
        {"fifty units pass", M, [](Form& f) { f.remark = std::string(50, 'a'); }, std::nullopt},
        {"fifty-one units", R, [](Form& f) { f.remark = std::string(51, 'a'); }, longRemark},
        {"empty plate", M, [](Form& f) { f.plate = ""; }, noPlate},
    };
    for (const auto& c : cases) {
        // Every case starts from a new form, so no change leaks into the next one.
        Form f = goodForm(c.kind);
        c.change(f);
        // An empty optional means the form may be sent. Otherwise title, message and flag are
        // compared together.
        EXPECT_EQ(booking::firstFailure(f), c.alert) << c.name;
    }
}

TEST(BookingChecks, TheEightTextsOfEachKind) {
    Form m = goodForm(booking::kMaintenance);
    m.plate = "粤B12345";
    // For maintenance the fault text is the mileage, a comma and the remark. An empty remark
    // leaves the comma standing, hence "每5000公里,".
    EXPECT_EQ(
        fnd::toJson(booking::submitParams(m, "VMAAB12C7D4000001")),
        R"({"VIN":"VMAAB12C7D4000001","DLR_CODE":"D001","CAR_NO":"粤B12345","FAULT_DESC":"每5000公里,",)"
        R"("BOOKING_TYPE":"1","RESERVE_MAN":"王伟","RESERVE_TEL":"13800000000","PRE_COME_DATE":"2026-12-18 08:30:00"})");
    Form r = goodForm(booking::kRepair);
    const auto params = booking::submitParams(r, "");
    // A repair sends the remark by itself, with no mileage and no comma in front.
    EXPECT_EQ(params["FAULT_DESC"], "左前轮异响");
    EXPECT_EQ(params["BOOKING_TYPE"], "2");
    // An unknown VIN is sent as empty text and is not dropped from the parameters.
    EXPECT_EQ(params["VIN"], "");
}

// The older page's labels start empty and never hold a prompt: only emptiness fails there, while
// the plate rows and the order stay those of the newer form.
TEST(BookingChecks, OlderVariantFailsOnlyOnEmptyLabels) {
    const Alert noDealer{std::string("请先选择专营店"), std::nullopt, false};
    const Alert noTime{std::nullopt, std::string("请选择预约时间"), false};
    const Alert noMileage{std::nullopt, std::string("请选择保养里程"), false};
    const Alert plateChars{std::string(), std::string("车牌号码有误"), true};
    const Alert plateLength{std::string(), std::string("输入的的车牌号码格式有误"), true};
    struct Case {
        const char* name;
        int kind;
        std::function<void(Form&)> change;
        // Both variants are run on the same form, so a row shows directly whether they agree.
        std::optional<Alert> older, newer;
    };
    const int M = booking::kMaintenance, R = booking::kRepair;
    // The first three rows are where the two part: the older check takes a prompt in a label as a
    // real value, while the newer one reads it as nothing chosen. The remaining rows must give the
    // same alert in both.
    const std::vector<Case> cases = {
        {"a dealer label holding the prompt", M, [](Form& f) { f.dealerName = "请先选择专营店"; },
         std::nullopt, noDealer},
        {"a time holding the prompt", R, [](Form& f) { f.time = "请选择预约时间"; }, std::nullopt, noTime},
        {"a mileage holding the prompt", M, [](Form& f) { f.mileage = "请选择保养里程"; }, std::nullopt,
         noMileage},
        {"empty dealer", R, [](Form& f) { f.dealerName = ""; }, noDealer, noDealer},
        {"a dealer without a code", M,
         [](Form& f) {
             // An empty code counts the same as a missing one.
             f.dlrDic = fnd::Value{{"DLR_CODE", ""}};
         },
         noDealer, noDealer},
        {"empty time", M, [](Form& f) { f.time = ""; }, noTime, noTime},
        {"no mileage", M, [](Form& f) { f.mileage = std::nullopt; }, noMileage, noMileage},
        {"hyphen in seven: before the dealer", R,
         [](Form& f) {
             f.plate = "粤B-1234";
             f.dealerName = "";
         },
         plateChars, plateChars},
        {"eleven: only at the end", M, [](Form& f) { f.plate = "粤B123456789"; }, plateLength, plateLength},
        {"eleven, no time: the time first", M,
         [](Form& f) {
             f.plate = "粤B123456789";
             f.time = std::nullopt;
         },
         noTime, noTime},
    };
    for (const auto& c : cases) {
        Form f = goodForm(c.kind);
        c.change(f);
        EXPECT_EQ(booking::firstFailureOlder(f), c.older) << c.name;
        EXPECT_EQ(booking::firstFailure(f), c.newer) << c.name;
    }
}

}  // namespace

namespace {

class SubmitBookingService : public dealertest::DealerPageTest {};

TEST_F(SubmitBookingService, ABookingIsKeptUnconfirmedOrRefusedWithItsReason) {
    // D001 is the one dealer set up here, which makes D999 unknown to the service.
    setDealerData("list", fnd::Value::array({{{"DLR_CODE", "D001"}, {"DLR_SHORT_NAME", "上海示范4S店"}}}));
    Form form = goodForm(booking::kMaintenance);
    struct Case {
        const char* name;
        // The change is made to the finished parameters, behind the form's own checks, so values
        // the form would never let through still reach the service.
        std::function<void(fnd::Value&)> change;
        const char* error;
        const char* message;
    };
    // An empty dealer code is refused like an unknown one. The kind must be "1" or "2", and the
    // time needs its seconds: "2026-12-18 08:30" is refused where "2026-12-18 08:30:00" is kept.
    const std::vector<Case> cases = {
        {"a member's booking", [](fnd::Value&) {}, msg::kHttpSuccess, ""},
        {"unknown dealer", [](fnd::Value& p) { p["DLR_CODE"] = "D999"; }, msg::kHttpNoData, "专营店不存在"},
        {"no dealer", [](fnd::Value& p) { p["DLR_CODE"] = ""; }, msg::kHttpNoData, "专营店不存在"},
        {"bad kind", [](fnd::Value& p) { p["BOOKING_TYPE"] = "3"; }, msg::kHttpNoData, "预约类型有误"},
        {"bad time", [](fnd::Value& p) { p["PRE_COME_DATE"] = "2026-12-18 08:30"; }, msg::kHttpNoData,
         "预约时间格式有误"},
        {"not a member's car", [](fnd::Value& p) { p["VIN"] = "VMA0000000000000X"; }, msg::kHttpUnknownMember,
         "未查询到该车辆的会员信息"},
    };
    for (const auto& c : cases) {
        fnd::Value params = booking::submitParams(form, dealertest::kVin);
        c.change(params);
        const auto reply = DealerRequests::submitBooking(params);
        // The reply is dereferenced next, so a missing one has to end the test here.
        ASSERT_TRUE(reply) << c.name;
        EXPECT_EQ(fnd::stringMember(*reply, "error"), c.error) << c.name;
        EXPECT_EQ(fnd::stringMember(*reply, "errormessage"), c.message) << c.name;
    }
    const fnd::Value bookings = world->snapshot()["bookings"];
    // Of the six bookings sent, only the first may be stored. The assertion also guards the reads
    // of bookings[0] below.
    ASSERT_EQ(bookings.size(), 1u);
    EXPECT_EQ(fnd::stringMember(bookings[0], "VIN"), dealertest::kVin);
    EXPECT_EQ(fnd::stringMember(bookings[0], "FAULT_DESC"), "每5000公里,");
    EXPECT_EQ(fnd::stringMember(bookings[0], "CONFIRM_STATUE"), "0");
    // The name is not among the eight texts sent, so the service must have added it from the
    // dealer's code.
    EXPECT_EQ(fnd::stringMember(bookings[0], "DLR_NAME"), "上海示范4S店");
    // The order code is made by the service, so only its length can be expected.
    EXPECT_EQ(fnd::stringMember(bookings[0], "RESERVE_ORDER_CODE").size(), 14u);
}

}  // namespace
