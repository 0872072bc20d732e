// Every reader of a position on the vehicle pages: a pair that is no place on earth (huge,
// infinite, not a number, beyond the poles or the date line) is no position, (0, 0), the same
// as a missing one; places on earth, the edges included, come through unchanged.

#include "vehicle/Positions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "vehicle/CallCentreRoute.h"
#include "vehicle/FindCarRules.h"
#include "vehicle/PlaceSuggestions.h"

namespace {

struct Case {
    const char* lat;  // as JSON
    const char* lng;
    kits::Coordinate read;
};

const Case kCases[] = {
    {"31.2352", "121.48", {31.2352, 121.48}},
    {R"("31.5")", R"(" 121.25x")", {31.5, 121.25}},  // texts, read leniently
    {"90", "180", {90, 180}},
    {"-90", "-180", {-90, -180}},
    {"1e30", "1e30", {}},
    {R"("1e30")", "121.48", {}},
    {"31.2352", R"("1e999")", {}},  // a text past the largest double: infinite
    {R"("inf")", R"("-inf")", {}},
    {R"("NaN")", R"("nan")", {}},
    {"91", "121.48", {}},
    {"-90.000001", "121.48", {}},
    {"31.2352", "-181", {}},
    {"31.2352", "180.5", {}},
    {"1.7976931348623157e308", "1.7976931348623157e308", {}},
};

TEST(Positions, EveryReaderTakesANonPlaceForNoPosition) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.lat) + ", " + c.lng);
        const std::string pair = std::string(R"("lat":)") + c.lat + R"(,"lng":)" + c.lng;

        const auto fix = findcar::carFixOf(R"({"errCode":"0",)" + pair + "}");
        ASSERT_TRUE(fix);
        EXPECT_EQ((kits::Coordinate{fix->lat, fix->lng}), c.read) << "the car's position";

        const auto places = placesuggestions::readReply(
            R"({"status":0,"result":[{"name":"人民广场","city":"上海市","district":"黄浦区","location":{)" +
            pair + "}}]}");
        ASSERT_EQ(places.places.size(), 1u);
        EXPECT_EQ(places.places[0].coordinate(), c.read) << "a suggested place";

        const auto route =
            callcentre::readRouteReply(std::string(R"({"errCode":"0","viaPoints":[{"viaLat":)") + c.lat +
                                       R"(,"viaLng":)" + c.lng + "}]}");
        ASSERT_EQ(route.viaPoints.size(), 1u);
        EXPECT_EQ(route.viaPoints[0], c.read) << "a via point of the call centre's route";
    }
}

TEST(Positions, TheUsersFixFromTheLocationKit) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    const kits::Coordinate none{};
    const std::pair<kits::Coordinate, kits::Coordinate> cases[] = {
        {{31.2304, 121.4737}, {31.2304, 121.4737}},
        {{-90, 180}, {-90, 180}},
        {{1e30, 1e30}, none},
        {{inf, 121.47}, none},
        {{31.23, -inf}, none},
        {{nan, 121.47}, none},
        {{31.23, nan}, none},
        {{91, 121.47}, none},
        {{31.23, -181}, none},
    };
    for (const auto& [given, read] : cases) {
        SCOPED_TRACE(testing::PrintToString(std::vector{given.latitude, given.longitude}));
        EXPECT_EQ(positions::orNone(given), read);
        // A location update keeps its heading; only its place is read.
        EXPECT_EQ(positions::orNone(kits::UserLocation{given, 42}), (kits::UserLocation{read, 42}));
    }
    EXPECT_EQ(positions::userFix(nullptr), none);
}

}  // namespace
