// The ordered parameter list: key order kept, the first missing value ends the list.
#include <gtest/gtest.h>

#include "connection/OrderedParams.h"

namespace {

// A value counts as missing when the optional is empty or holds a JSON null. The list stops there,
// and later values are dropped even if present: "1", none, "3" gives just A. Empty text is a value
// and does not stop it.
TEST(OrderedParams, FirstMissingValueEndsTheList) {
    using V = fnd::Value;
    const std::optional<V> none;
    struct Case {
        const char* name;
        std::optional<V> a, b, c;
        const char* expected;  // compact JSON, keys in order
    };
    const Case cases[] = {
        {"all present", V("1"), V("2"), V("3"), R"({"A":"1","B":"2","C":"3"})"},
        {"empty text is a value", V(""), V(""), V("x"), R"({"A":"","B":"","C":"x"})"},
        {"missing first: nothing", none, V("2"), V("3"), "{}"},
        {"null first: nothing", V(nullptr), V("2"), V("3"), "{}"},
        {"missing middle drops the rest", V("1"), none, V("3"), R"({"A":"1"})"},
        {"missing last", V("1"), V("2"), none, R"({"A":"1","B":"2"})"},
        {"numbers kept as given", V(7), V("2"), V(nullptr), R"({"A":7,"B":"2"})"},
    };
    for (const auto& c : cases) {
        const V params = orderedParams({{"A", c.a}, {"B", c.b}, {"C", c.c}});
        // Comparing the JSON text checks the order of the keys as well as the values.
        EXPECT_EQ(fnd::toJson(params), c.expected) << c.name;
    }
}

// Sorted keys would put CAR_SERIES_CN before VIN; the output must keep the order of the call. An
// empty list still gives an object, "{}", and not null.
TEST(OrderedParams, KeepsTheGivenOrderNotTheAlphabet) {
    const fnd::Value params = orderedParams(
        {{"VIN", fnd::Value("V1")}, {"CAR_SERIES_CN", fnd::Value("")}, {"DLR_CODE", fnd::Value("D")}});
    EXPECT_EQ(fnd::toJson(params), R"({"VIN":"V1","CAR_SERIES_CN":"","DLR_CODE":"D"})");
    EXPECT_EQ(fnd::toJson(orderedParams({})), "{}");
}

}  // namespace
