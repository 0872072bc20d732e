// The route page's pure parts: the suggestion address and reply, and the call-centre route's
// bodies and reply.

#include <gtest/gtest.h>

#include "connection/Messages.h"
#include "vehicle/CallCentreRoute.h"
#include "vehicle/PlaceSuggestions.h"

namespace {

using placesuggestions::Reply;

// Compares whole addresses, so the order query, region, output, ak is part of the contract, and
// the base is expected to carry no trailing slash.
TEST(PlaceSuggestions, EveryValueIsEscapedInTheFixedKeyOrder) {
    // Escaping works on UTF-8 bytes: 人 is three bytes and becomes %E4%BA%BA, so the two characters
    // of 人民 give six escapes.
    EXPECT_EQ(placesuggestions::requestAddress("http://maps.example", "人民", "Key001"),
              "http://maps.example/place/v2/suggestion?query=%E4%BA%BA%E6%B0%91"
              "&region=%E5%85%A8%E5%9B%BD&output=json&ak=Key001");
    struct Case {
        const char* typed;
        const char* query;
    };
    // What the user types can never add or change a parameter.
    for (const Case& c : {Case{"", ""}, Case{"a b", "a%20b"}, Case{"x&ak=evil", "x%26ak%3Devil"},
                          Case{"1+1;#", "1%2B1%3B%23"}, Case{"50%", "50%25"}}) {
        // A space must become %20 and a typed plus %2B, since a bare plus can be read back as a
        // space. In "x&ak=evil" both & and = are escaped, so the only ak parameter stays the one
        // given as K.
        const auto address = placesuggestions::requestAddress("http://h", c.typed, "K");
        EXPECT_EQ(address, std::string("http://h/place/v2/suggestion?query=") + c.query +
                               "&region=%E5%85%A8%E5%9B%BD&output=json&ak=K")
            << c.typed;
    }
}

// The kind and the surviving names are checked apart, because a reply of kind Places can still
// yield no rows.
TEST(PlaceSuggestions, RepliesBecomeRowsOrLeaveTheRowsAlone) {
    struct Case {
        const char* body;
        Reply::Kind kind;
        std::vector<std::string> names;
    };
    // Text that does not parse is Unreadable. A non-zero status is NoResults even with a usable
    // row beside it, and so is a result that is missing, empty or an object instead of an array.
    // In the last case 7 and "s" are skipped as non-objects and x for its empty city, which leaves
    // two names in reply order.
    const Case cases[] = {
        {"<html>", Reply::Kind::Unreadable, {}},
        {R"({"status":2,"result":[{"name":"外滩","city":"上海市"}]})", Reply::Kind::NoResults, {}},
        {R"({"status":0,"result":[]})", Reply::Kind::NoResults, {}},
        {R"({"status":0,"result":{"name":"外滩"}})", Reply::Kind::NoResults, {}},
        {R"({"status":0})", Reply::Kind::NoResults, {}},
        // All cities empty: a result, but no rows.
        {R"({"status":0,"result":[{"name":"上海","city":""}]})", Reply::Kind::Places, {}},
        {R"({"status":0,"result":[7,{"name":"外滩","city":"上海市"},{"name":"x","city":""},"s",)"
         R"({"name":"人民广场","city":"上海市"}]})",
         Reply::Kind::Places,
         {"外滩", "人民广场"}},
    };
    for (const Case& c : cases) {
        const Reply reply = placesuggestions::readReply(c.body);
        EXPECT_EQ(reply.kind, c.kind) << c.body;
        std::vector<std::string> names;
        for (const auto& p : reply.places) names.push_back(p.name);
        EXPECT_EQ(names, c.names) << c.body;
    }
}

// The first row gives lat as a number and lng as a string; both forms must read as numbers.
TEST(PlaceSuggestions, ARowCarriesItsTextsAndLocation) {
    const Reply reply = placesuggestions::readReply(
        R"({"status":0,"result":[{"name":"人民广场","city":"上海市","district":"黄浦区",)"
        R"("location":{"lat":31.2317,"lng":"121.4752"}},{"name":"无坐标","city":"上海市","district":"徐汇区"}]})");
    ASSERT_EQ(reply.places.size(), 2u);
    const auto& square = reply.places[0];
    EXPECT_EQ(square.coordinate(), (kits::Coordinate{31.2317, 121.4752}));
    // City and district are joined without a separator, and the chosen text puts the name in front
    // of that same subtitle.
    EXPECT_EQ(placesuggestions::subtitleOf(square), "上海市黄浦区");
    EXPECT_EQ(placesuggestions::chosenText(square), "人民广场上海市黄浦区");
    // No location: the destination stays "none".
    EXPECT_EQ(reply.places[1].coordinate(), (kits::Coordinate{}));
}

TEST(CallCentreRoute, RequestBodies) {
    const fnd::Value templ{{"deviceType", "0"}};
    EXPECT_EQ(callcentre::routeRequestBody(templ, "10000001"),
              (fnd::Value{{"deviceType", "0"}, {"userId", "10000001"}}));
    // Without a user id the key is left out altogether, so the body equals the template.
    EXPECT_EQ(callcentre::routeRequestBody(templ, std::nullopt), templ);
    // Here a missing user id is written as an empty string instead. The comparison is on the
    // serialized text, which also fixes the key order.
    EXPECT_EQ(fnd::toJson(callcentre::journalEventBody(std::nullopt)),
              R"({"userId":"","deviceType":"0","funcNo":"7","msgType":"107"})");
    EXPECT_EQ(callcentre::journalEventBody("u1")["userId"], "u1");
}

TEST(CallCentreRoute, RepliesAndTheirOutcome) {
    using Kind = callcentre::RouteReply::Kind;
    struct Case {
        std::string body;
        Kind kind;
        std::vector<kits::Coordinate> points;
        int mode;
    };
    // errCode counts as success both as "0" and as 0. routePlanMod may be a number or a numeric
    // string; "abc" or a missing value reads as 0. Entries that are no objects are skipped, but an
    // object without viaLng stays a point with longitude 0. Points list latitude first, although
    // the reply may name viaLng first.
    const Case cases[] = {
        {"not json", Kind::Failed, {}, 0},
        {R"({"errCode":"1","errDesc":"x"})", Kind::Failed, {}, 0},
        {std::string(R"({"errCode":")") + msg::kErrNoRoute + R"(","viaPoints":[{"viaLng":1,"viaLat":2}]})",
         Kind::Failed,
         {},
         0},
        {R"({"errCode":"0","routePlanMod":1})", Kind::NoPoints, {}, 1},
        {R"({"errCode":"0","routePlanMod":2,"viaPoints":[]})", Kind::NoPoints, {}, 2},
        {R"({"errCode":"0","viaPoints":[3,"x"]})", Kind::NoPoints, {}, 0},
        {R"({"errCode":0,"routePlanMod":"abc","viaPoints":[{"viaLng":"121.4752","viaLat":"31.2281"},9,)"
         R"({"viaLng":121.3205,"viaLat":31.194}]})",
         Kind::Route,
         {{31.2281, 121.4752}, {31.194, 121.3205}},
         0},
        {R"({"errCode":"0","routePlanMod":"4","viaPoints":[{"viaLat":"31.2"}]})",
         Kind::Route,
         {{31.2, 0}},
         4},
    };
    // Mode and points are checked for failed replies too: both must stay at their defaults, even
    // when the refusal carries via points.
    for (const Case& c : cases) {
        const auto reply = callcentre::readRouteReply(c.body);
        EXPECT_EQ(reply.kind, c.kind) << c.body;
        EXPECT_EQ(reply.viaPoints, c.points) << c.body;
        EXPECT_EQ(reply.routePlanMod, c.mode) << c.body;
    }
}

}  // namespace
