// The find-car page's pure rules: the lenient Base64 reading of the map kit's texts, the car's
// position in a reply, and the distance text with the route kind.

#include <gtest/gtest.h>

#include "connection/Messages.h"
#include "kits/HostDefaults.h"
#include "support/TestRuntime.h"
#include "vehicle/Base64Text.h"
#include "vehicle/FindCarRules.h"

namespace {

TEST(FindCarBase64, DecodesLenientlyAndRefusesWhatItCannotRead) {
    struct Case {
        const char* text;
        std::optional<std::string> bytes;
    };
    // Each symbol carries 6 bits and only whole bytes are kept: "QQ" has 12 bits and gives one
    // byte, "QUI" has 18 and gives two. A single symbol left over cannot fill a byte, so the whole
    // text is refused. "====" holds no symbols and gives an empty result, which is not the same as
    // a refusal.
    const Case cases[] = {
        {"MTE2LjQwNDE3Nw==", "116.404177"},
        {" MTE2\tLjQw\r\nNDE=3Nw", "116.404177"},  // white space and "=" anywhere are passed over
        {"QQ", "A"},
        {"QUI", "AB"},
        {"Q", std::nullopt},         // one symbol over
        {"QUJDQ", std::nullopt},     // one symbol over after a whole group
        {"MT*y", std::nullopt},      // outside the alphabet
        {"\xc3\xa9", std::nullopt},  // "é": not ASCII
        {"", ""},
        {"====", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(base64text::dataWithBase64EncodedString(c.text), c.bytes);
    }
}

TEST(FindCarBase64, TextsAndTheirNumbers) {
    // A missing text reads as empty, while one that cannot be decoded gives no value. Callers can
    // tell the two apart.
    EXPECT_EQ(base64text::textFromBase64String(std::nullopt), "");
    EXPECT_EQ(base64text::textFromBase64String(std::string()), "");
    EXPECT_EQ(base64text::textFromBase64String(std::string("MTE2LjQwNDE3Nw==")), "116.404177");
    EXPECT_EQ(base64text::textFromBase64String(std::string("Q")), std::nullopt);
    // The two symbols decode to the single byte 0xff, which no UTF-8 text contains, so the Base64
    // is fine and the text is still refused.
    EXPECT_EQ(base64text::textFromBase64String(std::string("/w==")), std::nullopt);  // not UTF-8
    EXPECT_DOUBLE_EQ(base64text::numberFromBase64String(std::string("MTE2LjQwNDE3Nw==")), 116.404177);
    // The number form has no way to report failure. A text that cannot be decoded and one that
    // decodes to something other than a number, such as "abc", both give 0.
    EXPECT_EQ(base64text::numberFromBase64String(std::string("MT*y")), 0.0);
    EXPECT_EQ(base64text::numberFromBase64String(std::string("YWJj")), 0.0);  // "abc"
}

TEST(FindCarRules, CarFixOfReplies) {
    struct Case {
        std::string body;
        std::optional<std::pair<double, double>> fix;
    };
    // Only the text "0" counts as success; the number 0 gives no fix. After that the reading is
    // lenient: " 121.25x" gives 121.25, and a missing member, an object or a list gives 0. The
    // page then treats a latitude of 0 as no position.
    const Case cases[] = {
        {R"({"errCode":"0","lat":31.2352,"lng":121.48})", std::pair{31.2352, 121.48}},
        {R"({"errCode":"0","lat":"31.5","lng":" 121.25x"})", std::pair{31.5, 121.25}},
        {R"({"errCode":"0","lat":{"a":1},"lng":[1]})", std::pair{0.0, 0.0}},
        {R"({"errCode":"0"})", std::pair{0.0, 0.0}},
        {R"({"errCode":0,"lat":31.2,"lng":121.4})", std::nullopt},
        {std::string(R"({"errCode":")") + msg::kErrUnknownUnit + R"(","errDesc":"未找到该Movaro设备"})",
         std::nullopt},
        {"not json", std::nullopt},
        {"[]", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        auto fix = findcar::carFixOf(c.body);
        // This must stop the test on a mismatch, because the lines after it read c.fix whenever
        // fix has a value.
        ASSERT_EQ(fix.has_value(), c.fix.has_value());
        if (!fix) continue;
        EXPECT_DOUBLE_EQ(fix->lat, c.fix->first);
        EXPECT_DOUBLE_EQ(fix->lng, c.fix->second);
    }
}

TEST(FindCarRules, MapCoordinateOfTheKitsConversion) {
    vtest::TestRuntime rt;
    auto c = findcar::mapCoordinateOf(kits::gpsToMapCoordinate({31.2352, 121.48}, 0));
    EXPECT_EQ(c, (kits::Coordinate{31.2352, 121.48}));
    // Replaces the conversion with a known shift. 31.2352 + 0.004 gives 31.2392 and 121.48 + 0.01
    // gives 121.49, which shows that each axis passes through the encoded texts without being
    // swapped.
    kits::setGpsConverter([](kits::Coordinate g) {
        return kits::Coordinate{g.latitude + 0.004, g.longitude + 0.01};
    });
    c = findcar::mapCoordinateOf(kits::gpsToMapCoordinate({31.2352, 121.48}, 0));
    EXPECT_DOUBLE_EQ(c.latitude, 31.2392);
    EXPECT_DOUBLE_EQ(c.longitude, 121.49);
    // A text the decoder refuses puts that axis at 0.
    c = findcar::mapCoordinateOf(fnd::Value{{"x", "MT*y"}, {"y", 5}});
    // The second axis is 0 as well, because it was given as the number 5 and not as a Base64 text.
    EXPECT_EQ(c, (kits::Coordinate{0, 0}));
}

TEST(FindCarRules, DistanceTextAndRouteKind) {
    vtest::TestRuntime rt;
    struct Case {
        double metres;
        const char* text;
        kits::RouteKind kind;
    };
    // The text is rounded but the route kind uses the unrounded distance: 999.6 shows as "1000m"
    // and is still walked, while exactly 1000 changes both to kilometres and to driving. From
    // there one decimal is shown, so 1499 gives "1.5km".
    const Case cases[] = {
        {999.4, "999m", kits::RouteKind::Walking},   {999.6, "1000m", kits::RouteKind::Walking},
        {1000, "1.0km", kits::RouteKind::Driving},   {1499, "1.5km", kits::RouteKind::Driving},
        {12345, "12.3km", kits::RouteKind::Driving}, {0.5, "1m", kits::RouteKind::Walking},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.metres);
        // The override ignores the points and returns the row's value, so the coordinates passed
        // below have no effect. The lambda keeps its own copy of the number.
        kits::setDistanceOverride([m = c.metres](kits::MapPoint, kits::MapPoint) { return m; });
        const double d = findcar::distanceBetween({31.23, 121.47}, {31.24, 121.48});
        EXPECT_EQ(findcar::distanceText(d), c.text);
        EXPECT_EQ(findcar::routeKindFor(d), c.kind);
    }
    // The override has to go before the last check, which needs the real calculation; otherwise
    // the 0.5 of the last row would still be returned.
    kits::setDistanceOverride(nullptr);
    // The demo car from the host's user at People's Square.
    EXPECT_EQ(findcar::distanceText(findcar::distanceBetween(kits::hostDefaultPosition(), {31.2352, 121.48})),
              "801m");
}

}  // namespace
