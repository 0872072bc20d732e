// The input validators, one table each: phone ranges, e-mail shapes, the VIN check character,
// special characters, password grades and star bands.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "connection/writeJournal.h"
#include "foundation/Deployment.h"
#include "foundation/Runtime.h"
#include "service/TestVins.h"
#include "support/TestRuntime.h"

namespace {

struct TextCase {
    const char* text;
    bool expected;
};

TEST(Validators, CheckTelAcceptsTheMobileRangesOnly) {
    const TextCase cases[] = {
        {"13812345678", true},  {"13012345678", true},     {"14712345678", true},   {"15912345678", true},
        {"15012345678", true},  {"18912345678", true},     {"15412345678", false},  {"17012345678", false},
        {"14612345678", false}, {"1381234567", false},     {"138123456789", false}, {"", false},
        {"1381234567a", false}, {"+8613812345678", false},
    };
    for (const auto& c : cases) EXPECT_EQ(writeJournal::checkTel(c.text), c.expected) << c.text;
}

TEST(Validators, ValidateEmailMatchesTheWholeText) {
    const TextCase cases[] = {
        {"wang.li@example.cn", true},
        {"a_b%c+d-e@mail.example.com", true},
        {"x@y.info", true},
        {"x@y.abcde", false},
        {"x@y.c", false},
        {"wang li@example.cn", false},
        {"wang@example.cn ", false},
        {"@example.cn", false},
        {"wang@.cn", false},
        {"wang@examplecn", false},
        {"", false},
        {"王@example.cn", false},
        {"a@b.cn\nx@y.cn", false},
    };
    for (const auto& c : cases) EXPECT_EQ(writeJournal::validateEmail(c.text), c.expected) << c.text;
}

TEST(Validators, VinCheckCharacterWithTheDeploymentIdentifier) {
    vtest::TestRuntime rt;
    ASSERT_EQ(fnd::setting(writeJournal::kWmiSetting), sim::vins::kDevelopmentWmi);
    const std::string oneTooMany = std::string(sim::vins::kGood) + "0";
    struct Case {
        std::string_view vin;
        bool expected;
    };
    const Case cases[] = {
        {sim::vins::kGood, true},
        {sim::vins::kGoodRemainderZero, true},
        {sim::vins::kGoodRemainderTen, true},
        {sim::vins::kWrongCheckDigit, false},
        {sim::vins::kTenWithoutX, false},
        {sim::vins::kZeroWithLetter, false},
        {sim::vins::kWithLetterO, false},
        {sim::vins::kLowerCase, false},
        {sim::vins::kOtherManufacturer, false},
        {sim::vins::kGood.substr(0, 16), false},
        {oneTooMany, false},
        {"", false},
        // The length counts characters: 16 characters in 17 bytes, the check digit right over bytes.
        {"VMAAB12C5D40000é", false},
        // 17 characters with one past ASCII, whose value would be 0.
        {"VMAAB12C5D40000é0", false},
        {"VMAAB12C5D400000０", false},  // a full-width zero
        // Lower-case letters and symbols count 0.
        {"VMAAB12C5D4000000", true},
        {"VMAAB12C5D400000a", true},
        {"VMAAB12C5D400000-", true},
    };
    for (const auto& c : cases) EXPECT_EQ(writeJournal::VinIsRight(c.vin), c.expected) << c.vin;

    // The other maker's VIN is right under its own identifier: only the identifier refused it.
    EXPECT_TRUE(writeJournal::VinIsRight(sim::vins::kOtherManufacturer, "LVS"));
    // The identifier is a setting, not built in.
    fnd::Runtime::current().deployment().set(writeJournal::kWmiSetting, "LVS");
    EXPECT_TRUE(writeJournal::VinIsRight(sim::vins::kOtherManufacturer));
    EXPECT_FALSE(writeJournal::VinIsRight(sim::vins::kGood));
}

TEST(Validators, SpecialCharactersHalfAndFullWidth) {
    const TextCase cases[] = {
        {"wangli2024", false}, {"王小明", false},  {"wang_li", true}, {"a@b", true},    {"价格￥", true},
        {"（备注）", true},    {"《书》", true},   {"a€", true},      {"a.b-c", false}, {"", false},
        {"x——y", true},        {"「引用」", true}, {"5%", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(writeJournal::isIncludeSpecialCharact(c.text), c.expected) << c.text;
}

TEST(Validators, JudgeRangeFindsAnyEntry) {
    EXPECT_TRUE(writeJournal::judgeRange({"x", "b", "q"}, "abc"));
    EXPECT_TRUE(writeJournal::judgeRange({"bc"}, "abc"));
    EXPECT_FALSE(writeJournal::judgeRange({"x", "y"}, "abc"));
    EXPECT_FALSE(writeJournal::judgeRange({}, "abc"));
}

TEST(Validators, PasswordStrengthGrades) {
    struct Case {
        const char* password;
        int grade;
    };
    const Case cases[] = {
        {"abcdefgh", 0},  // one class
        {"abc123", 1},    // two classes, six long
        {"ab12", 0},      // two classes, too short
        {"Abc123", 2},    // three classes
        {"Ab1~xy", 2},    // four classes
        {"ab\"\\12", 1},  // the straight quote and the backslash are no symbols
        {"ab、cde", 1},   // the ideographic comma is one
        {"a“bcde", 1},    // so is the curly quote
        {"", 0},         {"汉字汉字1a", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(writeJournal::judgePasswordStrength(c.password), c.grade) << c.password;
}

TEST(Validators, StarBands) {
    struct Case {
        double score;
        int stars;
    };
    const Case cases[] = {
        {0, 0},
        {0.01, 1},
        {20, 1},
        {20.5, 2},
        {40, 2},
        {40.1, 3},
        {60, 3},
        {61, 4},
        {80, 4},
        {80.01, 5},
        {81, 5},
        {-1, 5},
        {std::numeric_limits<double>::quiet_NaN(), 5},
    };
    for (const auto& c : cases) EXPECT_EQ(writeJournal::starLevel(c.score), c.stars) << c.score;
}

}  // namespace
