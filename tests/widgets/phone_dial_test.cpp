// Calls from the service's numbers: the text up to its first "/", only the characters a dial
// takes, and no call at all for a text without a number.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "foundation/Device.h"
#include "support/TestRuntime.h"
#include "widgets/PhoneDial.h"

namespace {

TEST(PhoneDial, OnlyTheNumberReachesTheOpener) {
    vtest::TestRuntime rt;
    struct Case {
        const char* field;
        std::optional<std::string> url;
    };
    const Case cases[] = {
        {"021-58881234/400-820-1234", "tel://021-58881234"},
        {"4008201234", "tel://4008201234"},
        {"021 5888 1234", "tel://02158881234"},
        {"+86(21)5888*1#", "tel://+86215888*1#"},
        {"10086;evil://x?a=1", "tel://10086"},
        {"10086\nLocation: x", "tel://10086"},
        {"/400-820-1234", std::nullopt},
        {"", std::nullopt},
        {"暂无", std::nullopt},
        {"该专营店暂无紧急救援电话", std::nullopt},
    };
    std::vector<std::string> opened;
    for (const auto& c : cases) {
        EXPECT_EQ(phonedial::dialUrl(c.field), c.url) << c.field;
        EXPECT_EQ(phonedial::dial(c.field), c.url.has_value()) << c.field;
        if (c.url) opened.push_back(*c.url);
    }
    EXPECT_EQ(fnd::urlOpener().opened(), opened);
}

}  // namespace
