// Log lines about reply and push bodies name their size, code and keys, never the values.

#include <gtest/gtest.h>

#include "connection/BodySummary.h"

namespace {

TEST(BodySummary, SizeCodeAndKeyNamesOnly) {
    struct Case {
        std::string body;
        std::string summary;
    };
    // Sizes are in bytes, not characters: the seven Chinese characters take 3 bytes each in UTF-8,
    // so 21 + 20 = 41. The long code is 12 + 40 + 2 = 54 bytes and is replaced by a note instead
    // of being logged.
    const Case cases[] = {
        {R"({"errCode":"0","mail":"li@example.com","commonPhone":"13812345678"})",
         "67 bytes, errCode 0, keys errCode, mail, commonPhone"},
        {R"({"errCode":102002001})", "21 bytes, errCode 102002001, keys errCode"},
        {R"({"aps":{"alert":"您的车辆已到达"}})", "41 bytes, no errCode, keys aps"},
        {R"({"errCode":")" + std::string(40, '7') + R"("})", "54 bytes, errCode (too long), keys errCode"},
        {"{}", "2 bytes, no errCode, keys"},
        {R"(["13812345678"])", "15 bytes, an array"},
        {"13812345678", "11 bytes, not an object"},
        {"<html>13812345678</html>", "24 bytes, not JSON"},
        {"", "0 bytes, not JSON"},
    };
    for (const auto& c : cases) EXPECT_EQ(bodySummary(c.body), c.summary) << c.body;
}

// A parsed body has no original text left, so its size is that of its JSON form, and both
// functions must agree on it.
TEST(BodySummary, AParsedBodyCountsItsCompactText) {
    const fnd::Value payload{{"infoType", "1"}, {"aps", {{"alert", "新消息"}}}};
    EXPECT_EQ(parsedBodySummary(payload), bodySummary(fnd::toJson(payload)));
    EXPECT_EQ(parsedBodySummary(payload).find("新消息"), std::string::npos);
}

}  // namespace
