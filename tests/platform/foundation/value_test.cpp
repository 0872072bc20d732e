#include "foundation/Value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using fnd::Value;

struct IntCase {
    const char* text;
    long long expected;
};

// The lenient integer readers: leading white space, a sign, the leading digits; nothing else.
TEST(ValueTest, IntegerReadersOfText) {
    const IntCase cases[] = {
        {"1,234", 1},
        {" 85.9", 85},
        {"1abc", 1},
        {"abc", 0},
        {"", 0},
        {"  -42", -42},
        {"+7", 7},
        {"\t\n 12", 12},
        {"-", 0},
        {"- 5", 0},
        {"0000", 0},
        {"20010000", 20010000},
        {"0x1A", 0},
        {"１２", 0},
        {"9223372036854775807", LLONG_MAX},
        {"-9223372036854775808", LLONG_MIN},
        {"99999999999999999999999", LLONG_MAX},
        {"-99999999999999999999999", LLONG_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fnd::longLongValue(c.text), c.expected);
        EXPECT_EQ(fnd::integerValue(c.text), static_cast<long>(c.expected));
        long long clamped = std::clamp<long long>(c.expected, INT_MIN, INT_MAX);
        EXPECT_EQ(fnd::intValue(c.text), clamped);
        // The same text inside a value reads the same.
        EXPECT_EQ(fnd::longLongValue(Value(c.text)), c.expected);
    }
    EXPECT_EQ(fnd::intValue("3000000000"), INT_MAX);
    EXPECT_EQ(fnd::intValue("-3000000000"), INT_MIN);
}

struct DoubleCase {
    const char* text;
    double expected;
};

TEST(ValueTest, DecimalReadersOfText) {
    const DoubleCase cases[] = {
        {"1.01", 1.01},  {" 85.9", 85.9}, {"-0.5", -0.5},  {".5", 0.5},   {"5.", 5.0},       {"1,5", 1.0},
        {"1e3", 1000},   {"1e", 1},       {"2E-2x", 0.02}, {"abc", 0},    {"", 0},           {".", 0},
        {"+3.25", 3.25}, {"nan", 0},      {"inf", 0},      {"1e-400", 0}, {"0.0000e999", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(fnd::doubleValue(c.text), c.expected);
        EXPECT_FLOAT_EQ(fnd::floatValue(c.text), static_cast<float>(c.expected));
    }
    EXPECT_TRUE(std::isinf(fnd::doubleValue("1e400")));
    EXPECT_GT(fnd::doubleValue("1e400"), 0);
    EXPECT_LT(fnd::doubleValue("-1e400"), 0);
    // A float comparison the settings rely on ("skinVer" 1.01 is newer than 1.0).
    EXPECT_GT(fnd::floatValue("1.01"), 1.0f);
}

TEST(ValueTest, BoolOfText) {
    const std::pair<const char*, bool> cases[] = {
        {"YES", true}, {"yes", true},  {"true", true}, {"T", true},      {"1", true},
        {"007", true}, {"-1", true},   {" 2", true},   {"NO", false},    {"0", false},
        {"", false},   {"0.9", false}, {"abc", false}, {"false", false},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(fnd::boolValue(text), expected);
    }
}

// Values: numbers give their value (integers truncated toward zero), texts are parsed, bools
// are 1/0, and everything else is 0.
TEST(ValueTest, NumericReadersOfValues) {
    struct Case {
        Value v;
        long long asInteger;
        double asDouble;
        bool asBool;
    };
    const Case cases[] = {
        {Value(42), 42, 42, true},
        {Value(-7), -7, -7, true},
        {Value(85.9), 85, 85.9, true},
        {Value(-85.9), -85, -85.9, true},
        {Value("1,234"), 1, 1, true},
        {Value(" 85.9"), 85, 85.9, true},
        {Value(true), 1, 1, true},
        {Value(false), 0, 0, false},
        {Value(nullptr), 0, 0, false},
        {Value::array({1, 2}), 0, 0, false},
        {Value::object(), 0, 0, false},
        {Value(1e30), LLONG_MAX, 1e30, true},
        {Value(18446744073709551615ULL), LLONG_MAX, 18446744073709551615.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v.dump());
        EXPECT_EQ(fnd::longLongValue(c.v), c.asInteger);
        EXPECT_DOUBLE_EQ(fnd::doubleValue(c.v), c.asDouble);
        EXPECT_EQ(fnd::boolValue(c.v), c.asBool);
    }
    EXPECT_EQ(fnd::intValue(Value(5000000000LL)), INT_MAX);
    EXPECT_EQ(fnd::intValue(Value(-5000000000LL)), INT_MIN);
    EXPECT_EQ(fnd::intValue(Value(std::nan(""))), 0);
    // Single precision, as some pages compute: 0.6 * 100 in float is just above 60.
    EXPECT_GT(fnd::floatValue(Value(0.6)) * 100.0f, 60.0f);
}

// textOf normalises numbers before text comparisons; describe is the "%@" text.
TEST(ValueTest, TextAndDescription) {
    struct Case {
        Value v;
        const char* text;
        const char* description;
    };
    const Case cases[] = {
        {Value(20010000), "20010000", "20010000"},
        {Value("0000"), "0000", "0000"},
        {Value(20000), "20000", "20000"},
        {Value(20000.0), "20000", "20000"},
        {Value(100000.0), "100000", "100000"},
        {Value(1.5), "1.5", "1.5"},
        {Value(0.1), "0.1", "0.1"},
        {Value(-0.0001), "-0.0001", "-0.0001"},
        {Value(1e21), "1e+21", "1e+21"},
        {Value(1.25e-8), "1.25e-08", "1.25e-08"},
        {Value(123456789.125), "123456789.125", "123456789.125"},
        {Value(-100), "-100", "-100"},
        {Value(18446744073709551615ULL), "18446744073709551615", "18446744073709551615"},
        {Value(true), "1", "1"},
        {Value(false), "0", "0"},
        {Value(nullptr), "", "(null)"},
        {Value("中文"), "中文", "中文"},
        {Value::array({1, "a"}), "", "[1,\"a\"]"},
        {Value::object({{"k", "值"}}), "", "{\"k\":\"值\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v.dump());
        EXPECT_EQ(fnd::textOf(c.v), c.text);
        EXPECT_EQ(fnd::describe(c.v), c.description);
    }
}

TEST(ValueTest, PresenceAndMembers) {
    Value reply = {{"code", -100}, {"msg", ""}, {"rand", 12}, {"none", nullptr}, {"list", {1}}};
    EXPECT_TRUE(fnd::holdsValue(fnd::member(reply, "msg")));  // an empty text is a value
    EXPECT_TRUE(fnd::holdsValue(fnd::member(reply, "code")));
    EXPECT_FALSE(fnd::holdsValue(fnd::member(reply, "none")));
    EXPECT_FALSE(fnd::holdsValue(fnd::member(reply, "missing")));
    EXPECT_FALSE(fnd::holdsValue(fnd::member(Value("text"), "code")));  // no object: never throws
    EXPECT_FALSE(fnd::holdsValue(fnd::member(Value::array({1}), "code")));
    EXPECT_EQ(fnd::stringMember(reply, "rand"), "12");
    EXPECT_EQ(fnd::stringMember(reply, "msg"), "");
    EXPECT_EQ(fnd::stringMember(reply, "list"), "");
    EXPECT_EQ(fnd::stringMember(reply, "missing"), "");
    EXPECT_EQ(fnd::member(reply, "code"), Value(-100));
}

TEST(ValueTest, ParseJson) {
    auto v = fnd::parseJson(R"({"b":1,"a":"x","result":[{"k":null}]})");
    ASSERT_TRUE(v);
    // Key order is kept: "the first key" is the first written.
    EXPECT_EQ(v->begin().key(), "b");
    EXPECT_TRUE((*v)["result"].is_array());
    EXPECT_TRUE((*v)["result"][0]["k"].is_null());
    EXPECT_EQ(v->size(), 3u);

    const char* bad[] = {"",         "{",       "{\"a\":}",  "nul", "[1,]", "{\"a\":1} x",
                         "\"\xff\"", "{'a':1}", "/* c */ {}"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(fnd::parseJson(text));
    }
    EXPECT_EQ(fnd::parseJson("\"none\"").value(), Value("none"));
    EXPECT_EQ(fnd::parseJson(" 12 ").value(), Value(12));

    // Pathological nesting is refused rather than risking the stack later.
    EXPECT_FALSE(fnd::parseJson(std::string(100000, '[') + std::string(100000, ']')));
    EXPECT_TRUE(fnd::parseJson(std::string(100, '[') + std::string(100, ']')));
    // Brackets inside texts do not count as nesting.
    EXPECT_TRUE(fnd::parseJson("\"" + std::string(1000, '[') + "\""));
}

TEST(ValueTest, SerialisesCompactRawUtf8) {
    Value v = {{"名", "张三"}, {"n", 1}, {"f", 1.5}, {"list", {true, nullptr}}};
    EXPECT_EQ(fnd::toJson(v), R"({"名":"张三","n":1,"f":1.5,"list":[true,null]})");
    EXPECT_EQ(fnd::parseJson(fnd::toPrettyJson(v)).value(), v);
    // Invalid UTF-8 inside a text does not throw; it is replaced.
    Value broken = std::string(
        "a\xff"
        "b");
    EXPECT_EQ(fnd::toJson(broken),
              "\"a\xEF\xBF\xBD"
              "b\"");
    EXPECT_EQ(fnd::describe(Value::array({broken})),
              "[\"a\xEF\xBF\xBD"
              "b\"]");
}

// Long plain texts (a packet's Base64) are read and written by a shortcut; what comes out must
// be exactly what the JSON library itself reads and writes, wherever such a text stands.
TEST(ValueTest, LongTextsReadAndWrittenAsTheLibraryDoes) {
    const std::string b64 = [] {
        std::string s;
        for (size_t i = 0; s.size() < 3000; ++i) s += "QUJD+/9=xyz"[i % 11];
        return s;
    }();
    const std::string atLimit(512, 'A'), belowLimit(511, 'B');
    const std::string q = "\"";
    const std::vector<std::string> documents = {
        "{" + q + "content" + q + ":" + q + b64 + q + "}",
        "[" + q + b64 + q + " , " + q + atLimit + q + "," + q + belowLimit + q + "]",
        q + b64 + q,
        // a long key stays a key
        "{" + q + b64 + q + " :1," + q + "k" + q + ":" + q + b64 + "x" + q + "}",
        // a long text with escapes, non-ASCII and DEL beside a plain one
        "{" + q + "a" + q + ":" + q + b64 + "\\n\\u00e9\x7f" + q + "," + q + "b" + q + ":" + q + b64 + q +
            "}",
        // an escaped NUL elsewhere in the document
        "{" + q + "n" + q + ":" + q + "\\u0000" + q + "," + q + "b" + q + ":" + q + b64 + q + "}",
        // a duplicate key: the later value wins, in the first one's place
        "{" + q + "a" + q + ":" + q + b64 + q + "," + q + "b" + q + ":2," + q + "a" + q + ":" + q + atLimit +
            q + "}",
        "{" + q + "deep" + q + ":[[{" + q + "x" + q + ":[" + q + atLimit + q + "]}]]," + q + "n" + q +
            ":1.5}",
        // refused documents stay refused
        "{" + q + "a" + q + ":" + q + b64 + q + "} x",
        "{" + q + "a" + q + ":" + q + b64 + q + ",}",
        "{" + q + "a" + q + ":" + q + b64,
        "[" + q + b64 + q + " " + q + b64 + q + "]",
    };
    for (const auto& text : documents) {
        SCOPED_TRACE(text.substr(0, 40));
        const Value expected = Value::parse(text, nullptr, false);
        const auto got = fnd::parseJson(text);
        ASSERT_EQ(got.has_value(), !expected.is_discarded());
        if (!got) continue;
        EXPECT_EQ(*got, expected);
        EXPECT_EQ(fnd::toJson(*got), expected.dump(-1, ' ', false, Value::error_handler_t::replace));
    }
    // Texts that are not plain are written by the library's rules, keys included.
    const Value mixed = {{b64 + "\x01", {1, -2, 3.25, nullptr, false}},
                         {"k", std::string("\xff") + b64},
                         {"e", Value::object()},
                         {"l", Value::array()}};
    EXPECT_EQ(fnd::toJson(mixed), mixed.dump(-1, ' ', false, Value::error_handler_t::replace));
}

}  // namespace
