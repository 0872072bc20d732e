// The device pages' rules as tables: the binding form, the slider's interval, the Wi-Fi
// password's checks and frame, the unit's answer and the data-plan reply.
#include <gtest/gtest.h>

#include "vehicle/DeviceRules.h"

namespace {

using device::Alert;

// Writes the bytes as lower-case hex pairs with a space between, so that a failed frame comparison
// can be read byte by byte: the byte 0xf8 gives digits[15] and digits[8], "f8".
std::string hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // The loop variable must be unsigned. Where plain char is signed, 0xaa would be negative and
    // its shifted value would index before the start of digits.
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(DeviceRules, TheBindingFormChecksTheUnitFirstThenTheCard) {
    // A unit number passes with 12 characters that start with 9694, a card number with 19
    // characters; the rows go one under and one over each length. Length counts characters, not
    // bytes: 9694 with eight Chinese characters is 28 bytes in UTF-8 and still passes.
    const Alert unit{"Movaro编号错误", "请重新输入"}, card{"流量卡号错误", std::nullopt};
    struct Case {
        const char* unit;
        const char* card;
        std::optional<Alert> alert;
    };
    const Case cases[] = {
        {"969412345678", "8986012345678901234", std::nullopt},
        {"9694abcdefgh", "8986012345678901234", std::nullopt},  // letters pass as typed
        {"", "", unit},
        {"96941234567", "8986012345678901234", unit},
        {"9694123456789", "8986012345678901234", unit},
        {"869412345678", "", unit},  // the card is not looked at then
        {"9694一二三四五六七八", "8986012345678901234", std::nullopt},
        {"969412345678", "898601234567890123", card},
        {"969412345678", "89860123456789012345", card},
        {"969412345678", "1234012345678901234", card},
        {"969412345678", "", card},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " / " + c.card);
        EXPECT_EQ(device::bindingFieldError(c.unit, c.card), c.alert);
    }
}

TEST(DeviceRules, TheBindRequestAndTheProfileCarryTheUnitUpperCased) {
    const fnd::Value profile{{"userId", "10000001"}, {"dcmNo", ""}, {"cardNo", ""}, {"nickName", "演示"}};
    // The profile supplies only the userId here; its own empty dcmNo and cardNo must not reach the
    // request. The trailing x of the card stays lower-case, so upper-casing touches the unit
    // alone. The comparison is on the JSON text, so the order of the keys counts too.
    const auto request =
        device::bindRequest(fnd::Value{{"deviceType", "0"}}, profile, "9694abcdefgh", "8986012345678901234x");
    EXPECT_EQ(
        fnd::toJson(request),
        R"({"deviceType":"0","userId":"10000001","dcmNo":"9694ABCDEFGH","cardNo":"8986012345678901234x","bindType":"0"})");
    // The two numbers are replaced where they stand, between userId and nickName, and the other
    // members come through unchanged. The input is const, so the result is a new value.
    EXPECT_EQ(
        fnd::toJson(device::boundProfile(profile, "9694abcdefgh", "8986012345678901234")),
        R"({"userId":"10000001","dcmNo":"9694ABCDEFGH","cardNo":"8986012345678901234","nickName":"演示"})");
    // A profile without a userId gives a request without the key, not one with an empty text.
    EXPECT_FALSE(
        device::bindRequest(fnd::Value::object(), fnd::Value::object(), "1", "2").contains("userId"));
}

TEST(DeviceRules, TheSliderGivesWholeMultiplesOfFive) {
    // The value is cut down to the multiple of five below it, not rounded to the nearest: 49.99
    // gives 45 although 50 is closer, and 4.9 gives 0.
    const std::pair<float, int> cases[] = {{47.9f, 45}, {50.0f, 50}, {49.99f, 45}, {5.0f, 5},
                                           {4.9f, 0},   {0.0f, 0},   {600.4f, 600}};
    for (auto [value, interval] : cases) EXPECT_EQ(device::intervalOfSlider(value), interval) << value;
    EXPECT_EQ(fnd::toJson(device::intervalCommand("969400000001", "45")),
              R"({"dcmNo":"969400000001","cmdType":"3","cmdValue":"45"})");
}

TEST(DeviceRules, ThePasswordRulesInTheirOrder) {
    // The checks run characters first, then length, then the unit. The rows that break two rules
    // fix this order: the two-character Chinese password gets the Chinese alert, and "abc" without
    // a unit gets the length alert.
    const Alert chinese{"密码不能有中文", std::nullopt}, shortOne{"密码不能小于8位", std::nullopt},
        unbound{"您还没有绑定OBD", "请先绑定OBD再进行设置"};
    struct Case {
        const char* password;
        const char* unit;
        std::optional<Alert> alert;
    };
    const Case cases[] = {
        {"abcdefgh", "969400000001", std::nullopt},
        {"abcdefg", "969400000001", shortOne},
        {"", "969400000001", shortOne},
        {"密码", "969400000001", chinese},
        {"abcdefghé", "969400000001", chinese},  // any non-ASCII letter, whatever the length
        {"abcdefgh😀", "969400000001", chinese},  // a surrogate pair too
        {"abc", "", shortOne},
        {"abcdefgh", "", unbound},
        {"a b c d e f g h i j k l m n o p q r s t u v w x y z", "969400000001", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password);
        EXPECT_EQ(device::passwordError(c.password, c.unit), c.alert);
    }
}

TEST(DeviceRules, ThePasswordFrameHasItsKnownBytes) {
    // The length 00 1d is 29: three bytes 00 2f 03, then two texts, each with a two-byte length
    // and a closing zero. The unit takes 2 + 12 + 1 bytes and the password 2 + 8 + 1. The text
    // lengths 0d and 09 count the closing zero; the frame's length leaves out the first six bytes
    // and the last one.
    auto frame = device::unitPasswordFrame("969412345678", "abcdefgh");
    ASSERT_TRUE(frame);
    EXPECT_EQ(
        hex(*frame),
        "55 aa f0 f8 00 1d 00 2f 03 00 0d 39 36 39 34 31 32 33 34 35 36 37 38 00 00 09 61 62 63 64 65 66 "
        "67 68 00 3f");
    // The range skips the leading 55 aa and ends at the last password letter. XOR over these 32
    // bytes gives 0x3f, the frame's last byte; the closing zero left out here would not change it.
    EXPECT_EQ(device::compare(frame->substr(2, 32)), 0x3f);
    EXPECT_EQ(device::compare(""), 0);
    // The 16-bit length field holds units and passwords up to 65526 bytes together.
    EXPECT_TRUE(device::unitPasswordFrame("969412345678", std::string(65526 - 12, 'p')));
    // The length is 9 plus both texts, so 65526 gives 65535, the largest 16-bit value. One byte
    // more has to be refused with no frame, since the field would wrap to 0.
    EXPECT_FALSE(device::unitPasswordFrame("969412345678", std::string(65527 - 12, 'p')));
}

TEST(DeviceRules, TheUnitsAnswerIsJudgedOnlyWithTenBytes) {
    // The explicit size 12 is needed because the literal holds zero bytes; without it the string
    // would end after the first four.
    const std::string changed("\x55\xAA\xF0\xF8\x00\x05\x00\x2F\x03\x00\x00\x05", 12);
    std::string refused = changed;
    // Byte 9 alone separates a refusal from a success here: 0 means changed, 1 refused.
    refused[9] = 1;
    EXPECT_TRUE(device::unitAnswerChanged(changed));
    // Ten bytes are just enough to reach byte 9, and the two after it are not needed. With nine
    // the result byte is absent, which counts as not changed.
    EXPECT_TRUE(device::unitAnswerChanged(changed.substr(0, 10)));
    EXPECT_FALSE(device::unitAnswerChanged(refused));
    EXPECT_FALSE(device::unitAnswerChanged(changed.substr(0, 9)));
    EXPECT_FALSE(device::unitAnswerChanged(""));
}

TEST(DeviceRules, TheDataPlanRequestLeavesMissingNumbersOut) {
    const fnd::Value profile{{"phoneNo", "13800000001"}, {"cardNo", "8986011500000000001"}};
    // The time is sent as text in whole seconds with the fraction cut off, so 1439366399.9 does
    // not round up to the next second.
    EXPECT_EQ(fnd::toJson(device::dataPlanRequest(profile, 1439366399.9)),
              R"({"phoneNo":"13800000001","cardNo":"8986011500000000001","time":"1439366399"})");
    EXPECT_EQ(fnd::toJson(device::dataPlanRequest(fnd::Value{{"cardNo", "89"}}, 5)),
              R"({"cardNo":"89","time":"5"})");
    // With no profile at all the request is still built and carries the time alone.
    EXPECT_EQ(fnd::toJson(device::dataPlanRequest(std::nullopt, 5)), R"({"time":"5"})");
}

TEST(DeviceRules, TheDataPlanReplyGivesTheRingOrTheNoDataView) {
    struct Case {
        const char* reply;
        float share;  // -1: the no-data view
        const char* used;
        const char* spare;
    };
    // The share is the used part of the total, 768 / 1024 = 0.75. Numbers may come as text or as
    // JSON numbers, and the texts round to whole M: 250.6 shows as 251 and 749.4 as 749, while the
    // share keeps 0.2506. A zero total, a missing, null, negative or overflowing number, or one
    // with a stray letter such as "7x" turns the whole view to no data; no figure is shown alone.
    const Case cases[] = {
        {R"({"errCode":"0","totalInitValue":"1000","totalSpareValue":"750","totalUsedValue":"250"})", 0.25f,
         "已用流量:250 M", "剩余流量:750 M"},
        {R"({"errCode":"0","totalInitValue":"1024","totalSpareValue":"256","totalUsedValue":"768"})", 0.75f,
         "已用流量:768 M", "剩余流量:256 M"},
        {R"({"errCode":"0","totalInitValue":1000,"totalSpareValue":749.4,"totalUsedValue":"250.6"})", 0.2506f,
         "已用流量:251 M", "剩余流量:749 M"},
        {R"({"errCode":"0","totalInitValue":"0","totalSpareValue":"0","totalUsedValue":"0"})", -1, "暂无数据",
         "暂无数据"},
        {R"({"errCode":"0","totalInitValue":"1000","totalSpareValue":"750"})", -1, "暂无数据", "暂无数据"},
        {R"({"errCode":"0","totalInitValue":"1000","totalSpareValue":"7x","totalUsedValue":"250"})", -1,
         "暂无数据", "暂无数据"},
        {R"({"errCode":"0","totalInitValue":"1000","totalSpareValue":"1250","totalUsedValue":"-250"})", -1,
         "暂无数据", "暂无数据"},
        {R"({"errCode":"0","totalInitValue":"1e999","totalSpareValue":"1","totalUsedValue":"1"})", -1,
         "暂无数据", "暂无数据"},
        {R"({"errCode":"0","totalInitValue":null,"totalSpareValue":"1","totalUsedValue":"1"})", -1,
         "暂无数据", "暂无数据"},
        {R"({"errCode":"1","errDesc":"未找到该流量卡"})", -1, "暂无数据", "暂无数据"},
        {R"(1)", -1, "暂无数据", "暂无数据"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        const auto view = device::dataPlanView(fnd::parseJson(c.reply));
        // The -1 in the table does two jobs: its sign says whether data is expected, and the view
        // itself must also carry -1 as its share.
        EXPECT_EQ(view.hasData, c.share >= 0);
        EXPECT_FLOAT_EQ(view.share, c.share);
        EXPECT_EQ(view.usedText, c.used);
        EXPECT_EQ(view.spareText, c.spare);
        if (!view.hasData) {
            EXPECT_EQ(view.total, "0");
        }
    }
    // No reply at all ends in the same no-data view as an unusable one.
    EXPECT_FALSE(device::dataPlanView(std::nullopt).hasData);
}

}  // namespace
