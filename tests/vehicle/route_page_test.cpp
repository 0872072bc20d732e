// The route page against the local service: place suggestions from the content server, the
// destination pin, planning with the route page's preferences, and the route the call centre
// prepares, fetched as a plain frame on the shared second socket after a call ends.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "connection/DeploymentKeys.h"
#include "connection/analytical.h"
#include "foundation/Deployment.h"
#include "foundation/Device.h"
#include "foundation/Log.h"
#include "foundation/Runtime.h"
#include "kits/CallCenter.h"
#include "kits/MapKit.h"
#include "kits/Navigation.h"
#include "service/ContentServer.h"
#include "support/JournalLog.h"
#include "support/PageTest.h"
#include "ui/DriverTables.h"
#include "vehicle/BDMPViewController.h"
#include "vehicle/PlaceSuggestions.h"
#include "vehicle/VehicleScenes.h"

namespace {

constexpr const char* kUserId = "20000001";
const kits::Coordinate kUser{31.230416, 121.473701};
const kits::Coordinate kSquare{31.2317, 121.4752};
const kits::Coordinate kPark{31.2337, 121.4716};

// Builds one entry of the placeSuggestions section, with the location as numbers under lat and
// lng.
fnd::Value place(const char* name, const char* city, const char* district, kits::Coordinate at) {
    return {{"name", name},
            {"city", city},
            {"district", district},
            {"location", {{"lat", at.latitude}, {"lng", at.longitude}}}};
}

// Runs the real page against a local service holding one user, four places and one prepared route.
// Tests that need a profile log in themselves; the others see the page without one.
class RoutePageTest : public vtest::PageTest {
  protected:
    void SetUp() override {
        // The base set-up has to come first: world, rt and service are used right below.
        PageTest::SetUp();
        sim::AccountUser user;
        user.userName = "tester";
        user.vin = "VMAAB12C7D4000777";
        user.profile = {{"userId", kUserId}, {"vin", user.vin}};
        world->addUser(user);
        // 人民大道 has an empty city and must never become a row, so a search for 人 shows two rows
        // although three names contain it. 外滩 contains neither of the characters typed in the
        // first test.
        world->setSection("placeSuggestions",
                          {place("人民广场", "上海市", "黄浦区", kSquare), place("人民大道", "", "", kSquare),
                           place("人民公园", "上海市", "黄浦区", kPark),
                           place("外滩", "上海市", "黄浦区", {31.24, 121.4905})});
        // The via points are strings here, so the plan can only match if the page converts them:
        // "31.1940" has to arrive as 31.194.
        world->setSection("serviceRoute", {{"routePlanMod", 1},
                                           {"viaPoints",
                                            {{{"viaLng", "121.4752"}, {"viaLat", "31.2281"}},
                                             {{"viaLng", "121.4216"}, {"viaLat", "31.2223"}},
                                             {{"viaLng", "121.3205"}, {"viaLat", "31.1940"}}}}});
        // Points the suggestion requests at the local content server; set before the scenes are
        // shown, so that a page finds it from the start.
        rt.runtime().deployment().set(deployment::kPlaceSuggestionAddress, service->contentBase());
        showStack(registerVehicleScenes);
    }

    // Opens the page and hands it a user position, which becomes the first node of each plan these
    // tests check.
    std::shared_ptr<BDMPViewController> openPage() {
        auto page = open<BDMPViewController>(BDMPViewController::kSceneId);
        kits::mapKitStandIn().deliverLocation({kUser, -1});
        driver.settle();
        return page;
    }
    // Targets in the order the server received them, counted from the start of the test and not
    // since the last call.
    std::vector<std::string> suggestionRequests() const {
        std::vector<std::string> out;
        for (const auto& target : service->content().requested())
            if (target.starts_with("/place/v2/suggestion")) out.push_back(target);
        return out;
    }
    // Counts characters of UTF-8 text by leaving out continuation bytes, whose top two bits are
    // 10. 人 is E4 BA BA: E4 counts, while BA & C0 is 80 and does not, so the result is 1.
    static size_t characters(const std::string& text) {
        size_t n = 0;
        for (unsigned char c : text) n += (c & 0xC0) != 0x80;
        return n;
    }
    // Types into the search field and waits until the service has had one request per
    // character and the page every reply.
    void typeSearch(const std::string& text) {
        // Earlier requests stay in the list, so the target is relative: with one request already
        // made, typing one more character waits for two.
        const size_t before = suggestionRequests().size();
        const auto typed = driver.type("请输入目的地", text);
        ASSERT_TRUE(typed) << typed.reason;
        const size_t expected = before + characters(text);
        // The content server answers on threads of its own: wait in real time.
        for (int i = 0; i < 1000 && suggestionRequests().size() < expected; ++i) {
            // The page's own work needs the run loop, the server's needs real time, so each round
            // gives both a turn. A thousand rounds of 5 ms put the limit at about five seconds of
            // sleep.
            rt.runUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Equality also catches a surplus request, provided it has arrived by the time the loop
        // ends.
        ASSERT_EQ(suggestionRequests().size(), expected);
        rt.runUntil([] { return false; }, 5);  // until no reply is on its way
        driver.settle();
    }
    // Reads the model, not the table cells, so the rows can be checked while the table is hidden.
    static std::vector<std::string> rows(BDMPViewController& page) {
        std::vector<std::string> out;
        for (const auto& m : page.modelArray) out.push_back(m.name + "|" + placesuggestions::subtitleOf(m));
        return out;
    }
    // Keeps only the page's own annotation type; anything else on the map is left out of the
    // count.
    static std::vector<std::shared_ptr<MyBMKAnnotation>> pins(kits::MapView& map) {
        std::vector<std::shared_ptr<MyBMKAnnotation>> out;
        for (const auto& a : map.annotations())
            if (auto p = std::dynamic_pointer_cast<MyBMKAnnotation>(a)) out.push_back(p);
        return out;
    }
    // True only when the table is visible and the bottom view is hidden. A false result therefore
    // says that at least one of the two does not hold, not that both have switched back.
    static bool searching(BDMPViewController& page) {
        return !page.myTableView.lock()->isHidden() && page.bottomView->isHidden();
    }
};

// Follows one session in order: no destination, two searches, two choices, the plan, then the
// traffic switch. Later steps rely on the rows and the destination left by the earlier ones.
TEST_F(RoutePageTest, SuggestionsPinsAndThePlanWithThisPagesPreferences) {
    logInDirectly("tester");
    auto page = openPage();
    EXPECT_FALSE(searching(*page));
    EXPECT_EQ(page->trafficButton->currentImage()->name(),
              ui::Image::named(BDMPViewController::kTrafficOff)->name());

    // "导航" before any destination.
    ASSERT_TRUE(driver.tap(BDMPViewController::kStartTitle));
    // An alert is compared as its title, a bar and its message; nothing after the bar means there
    // is no message.
    EXPECT_EQ(alerts().back(), "请先选择目的地|");
    ASSERT_TRUE(driver.answerAlert(0));

    // One request per change, in order, every value escaped; the empty city is dropped.
    typeSearch("人");
    // The second character is added to the first, and the request carries the whole field, 人民, not
    // just the new character.
    typeSearch("民");
    // The expected key is read from the settings, so the check follows whatever key the deployment
    // holds.
    const std::string tail =
        "&region=%E5%85%A8%E5%9B%BD&output=json&ak=" + fnd::setting(deployment::kPlaceSuggestionAccessKey);
    EXPECT_EQ(suggestionRequests(),
              (std::vector<std::string>{"/place/v2/suggestion?query=%E4%BA%BA" + tail,
                                        "/place/v2/suggestion?query=%E4%BA%BA%E6%B0%91" + tail}));
    EXPECT_EQ(rows(*page), (std::vector<std::string>{"人民广场|上海市黄浦区", "人民公园|上海市黄浦区"}));
    EXPECT_TRUE(searching(*page));
    EXPECT_EQ(vtest::journalFirstNumbers().back(), "ac0603");
    // The page refers to the table weakly; this reference serves both selections below.
    auto table = page->myTableView.lock();
    auto cell = table->cellForRow(ui::IndexPath{0, 0});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->detailTextLabel()->text(), "上海市黄浦区");

    ASSERT_TRUE(ui::drive::selectRowWithText(driver, table, "人民广场"));
    driver.settle();
    // Choosing a row sets the destination, fills the field with name, city and district, closes
    // the search and centres the map.
    EXPECT_EQ(page->destination, kSquare);
    EXPECT_EQ(page->search->text(), "人民广场上海市黄浦区");
    EXPECT_FALSE(searching(*page));
    EXPECT_EQ(page->mapView->centerCoordinate(), kSquare);

    // A second choice leaves one pin, the second. Editing again shows the last rows.
    ASSERT_TRUE(driver.type(page->search, ""));
    // Typing an empty string starts editing without changing the text, so no request is awaited
    // and the rows of the last search must still be there.
    EXPECT_TRUE(searching(*page));
    ASSERT_TRUE(ui::drive::selectRowWithText(driver, table, "人民公园"));
    driver.settle();
    const auto shown = pins(*page->mapView);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->title, "人民公园");
    // The pin's subtitle is the district alone, unlike the row, which shows city and district
    // together.
    EXPECT_EQ(shown[0]->subtitle, "黄浦区");
    EXPECT_EQ(shown[0]->location, kPark);
    // The map hands out a general annotation view; the cast proves that this annotation gets a
    // pin, whose colour can then be read.
    auto view =
        std::dynamic_pointer_cast<kits::PinAnnotationView>(page->mapView->viewForAnnotation(shown[0]));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->pinColor(), 0);

    ASSERT_TRUE(driver.tap(BDMPViewController::kStartTitle));
    // With a destination set, the same button now asks for a preference instead of refusing.
    EXPECT_EQ(alerts().back(), "请选择算路方式|");
    EXPECT_EQ(vtest::journalFirstNumbers().back(), "ac0604");
    ASSERT_TRUE(driver.answerAlert("最短距离"));
    driver.settle();
    const auto plans = kits::navigationStandIn().recordedPlans();
    ASSERT_EQ(plans.size(), 1u);
    // 最短距离 is the button for which the two planners differ: the route page passes 2, the parking
    // guide 1. A mix-up of the pages would show here.
    EXPECT_EQ(plans[0].preference, 2);
    // The route ends at the second choice, so the first destination must have been replaced and
    // not merely joined by another.
    EXPECT_EQ(plans[0].nodes, routeplanning::nodesFor({kUser, kPark}));
    ASSERT_TRUE(kits::navigationStandIn().plans.answer(kits::RoutePlanOutcome::finished()));
    driver.settle();
    EXPECT_EQ(kits::navigationStandIn().calls.named("showNaviUI").at(0).args, fnd::Value::array({0, true}));

    // The traffic switch.
    ASSERT_TRUE(driver.tap(page->trafficButton));
    EXPECT_TRUE(page->mapView->isTrafficEnabled());
    EXPECT_EQ(page->trafficButton->currentImage()->name(),
              ui::Image::named(BDMPViewController::kTrafficOn)->name());
    ASSERT_TRUE(driver.tap(page->trafficButton));
    EXPECT_FALSE(page->mapView->isTrafficEnabled());
}

// Takes the page through a good reply, a refusal and a lost server, and expects the two rows from
// the first to outlive both failures.
TEST_F(RoutePageTest, RefusedOrFailedSuggestionsKeepTheRowsAndNeverLogTheKey) {
    auto page = openPage();
    typeSearch("人");
    ASSERT_EQ(rows(*page).size(), 2u);

    // A wrong access key: a non-zero status hides the table, the rows stay.
    rt.runtime().deployment().set(deployment::kPlaceSuggestionAccessKey, "WrongKeyWrongKeyWrongKey");
    typeSearch("外");
    EXPECT_FALSE(searching(*page));
    EXPECT_EQ(rows(*page).size(), 2u);

    // No service: only logged, without the address and its key.
    const int gone = service->contentPort();
    service->content().stop();
    rt.runtime().deployment().set(deployment::kPlaceSuggestionAddress,
                                  "http://127.0.0.1:" + std::to_string(gone));
    // typeSearch cannot be used here: it waits for the server to record a request, and this one
    // never gets there.
    ASSERT_TRUE(driver.type("请输入目的地", "滩"));
    // The request fails outside the test's control, so the log line is what tells that it has
    // ended.
    auto failureLogged = [] {
        for (const auto& line : fnd::Runtime::current().log().lines())
            if (line.find("地点检索失败") != std::string::npos) return true;
        return false;
    };
    for (int i = 0; i < 1000 && !failureLogged(); ++i) {
        rt.runUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    driver.settle();
    EXPECT_EQ(rows(*page).size(), 2u);
    // WrongKey is the start of the key set above and "suggestion" is part of the request path, so
    // a line that quotes the address or the key is caught by one of the two.
    for (const auto& line : fnd::Runtime::current().log().lines()) {
        EXPECT_EQ(line.find("WrongKey"), std::string::npos) << line;
        EXPECT_EQ(line.find("suggestion"), std::string::npos) << line;
    }
    // Looked up once more after the wait. Without this a time-out would pass unnoticed, because a
    // log without the failure also holds no key.
    const bool logged = failureLogged();
    EXPECT_TRUE(logged);
}

// Adds the end of a phone call and a view of the route queries the socket service has received.
class CallCentreTest : public RoutePageTest {
  protected:
    // A call ends on the telephony thread; waits for the exchanges it starts.
    void callEnds(size_t replies) {
        kits::callStandIn().fireCallState(kits::CallState::Disconnected);
        ASSERT_TRUE(rt.runUntil([&] { return routeQueries().size() >= replies; }));
        // A query that has arrived is not yet answered. The shared socket closing marks the end of
        // the exchange; the wait is limited and its outcome is not checked.
        rt.runUntil([] { return !defaultSocket::defauletSocket()->isConnected(); }, 5);
        driver.settle();
    }
    std::vector<sim::SocketRequest> routeQueries() const {
        std::vector<sim::SocketRequest> out;
        // The service records the frames of every exchange, logins included, so the route queries
        // are picked by message type and function.
        for (const auto& r : service->socket().received())
            if (msg::queryServiceRoute.is(r.header.messageType, r.header.function)) out.push_back(r);
        return out;
    }
};

// Covers the whole path of a call that ends: notification, frame, plan. It then repeats the call
// with other replies, and the counts add up over the test.
TEST_F(CallCentreTest, ACallThatEndsFetchesTheRouteAsAPlainFrameAndPlansIt) {
    logInDirectly("tester");
    auto page = openPage();
    callEnds(1);
    // Posted on the telephony thread, not on main.
    const auto posted = fnd::notifications().posted("disconected");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_FALSE(posted[0].onMainThread);
    auto sent = routeQueries();
    ASSERT_EQ(sent.size(), 1u);
    // The frame must go out unscrambled, with a header length equal to the byte size of the
    // readable body.
    EXPECT_FALSE(sent[0].scrambled);
    EXPECT_EQ(sent[0].body, R"({"deviceType":"0","userId":"20000001"})");
    EXPECT_EQ(sent[0].header.bodyLength, sent[0].body.size());

    auto plans = kits::navigationStandIn().recordedPlans();
    ASSERT_EQ(plans.size(), 1u);
    // No button is pressed here: the route has routePlanMod 1 and the plan is recorded with
    // preference 1, without an alert.
    EXPECT_EQ(plans[0].preference, 1);
    // The user's position comes first, then the via points in reply order, so three points make
    // four nodes.
    EXPECT_EQ(plans[0].nodes,
              routeplanning::nodesFor({kUser, {31.2281, 121.4752}, {31.2223, 121.4216}, {31.194, 121.3205}}));

    // A second call in the same run is read like the first; a scripted reply without via points
    // changes nothing; a refusal shows the alert.
    callEnds(2);
    // The same route is planned again, which raises the total from one to two; the two replies
    // that follow must leave it there.
    EXPECT_EQ(kits::navigationStandIn().recordedPlans().size(), 2u);
    service->socket().script(msg::queryServiceRoute,
                             sim::SocketReply::json({{"errCode", "0"}, {"viaPoints", {}}}));
    callEnds(3);
    EXPECT_EQ(kits::navigationStandIn().recordedPlans().size(), 2u);
    EXPECT_TRUE(alerts().empty());
    service->socket().script(msg::queryServiceRoute, sim::SocketReply::json({{"errCode", "1"}}));
    callEnds(4);
    // The refusal is the first alert of the whole test, so the full list can be compared.
    EXPECT_EQ(alerts(), std::vector<std::string>{"获取坐标失败|"});
    EXPECT_EQ(kits::navigationStandIn().recordedPlans().size(), 2u);
}

// Starts without a login, then checks that a page which has been left no longer reacts to calls.
TEST_F(CallCentreTest, AnUnknownUserGetsTheAlertAndAPageThatIsGoneSendsNothing) {
    auto page = openPage();
    // No profile: the body has no user id and the service has no route for it.
    callEnds(1);
    EXPECT_EQ(routeQueries().at(0).body, R"({"deviceType":"0"})");
    EXPECT_EQ(alerts(), std::vector<std::string>{"获取坐标失败|"});
    ASSERT_TRUE(driver.answerAlert(0));

    // Taken before leaving, so that leaving the page can be shown to stop navigation exactly once.
    const int stops = kits::navigationStandIn().stopCount();
    ASSERT_TRUE(driver.back());
    // The test's own pointer would keep the page alive after going back, and the page could then
    // still react to the call.
    page.reset();
    driver.settle();
    rt.advance(1);
    driver.settle();
    EXPECT_EQ(kits::navigationStandIn().stopCount(), stops + 1);
    kits::callStandIn().fireCallState(kits::CallState::Disconnected);
    // Nothing can be awaited when nothing should happen, so the loop runs its full 0.5. The one
    // query left is from the first call.
    rt.runUntil([] { return false; }, 0.5);
    EXPECT_EQ(routeQueries().size(), 1u);
}

// The same button is tapped logged out and logged in; only the second tap may open the telephone
// address.
TEST_F(CallCentreTest, TheHotlineButtonAsksForALoginThenDials) {
    auto page = openPage();
    ASSERT_TRUE(driver.tap(BDMPViewController::kCallTitle));
    EXPECT_EQ(alerts().back(), "您还没有登录|请先登录");
    ASSERT_TRUE(driver.answerAlert("确定"));  // the page's own alert handler: nothing is planned
    driver.settle();
    EXPECT_TRUE(kits::navigationStandIn().recordedPlans().empty());
    EXPECT_TRUE(fnd::urlOpener().opened().empty());

    logInDirectly("tester");
    ASSERT_TRUE(driver.tap(BDMPViewController::kCallTitle));
    driver.settle();
    // The whole list is compared: one entry after two taps shows that the first did not dial.
    EXPECT_EQ(fnd::urlOpener().opened(),
              std::vector<std::string>{"tel://" + fnd::setting(deployment::kServiceHotline)});
    // Two taps leave a single journal number.
    EXPECT_EQ(vtest::journalFirstNumbers(), std::vector<std::string>{"ac0602"});
}

// Calls sendJournal directly and checks the frame, the socket it uses and what the service stores.
TEST_F(CallCentreTest, SendJournalSendsTheEventOnItsOwnSocket) {
    logInDirectly("tester");
    auto page = openPage();
    page->sendJournal();
    ASSERT_TRUE(rt.runUntil([&] { return !bodiesOf(msg::sendJournalEvent).empty(); }));
    EXPECT_EQ(bodiesOf(msg::sendJournalEvent).at(0),
              (fnd::Value{{"userId", kUserId}, {"deviceType", "0"}, {"funcNo", "7"}, {"msgType", "107"}}));
    // The page's socket must differ from the shared one, which carries the call-centre route.
    EXPECT_NE(page->mySocket, defaultSocket::defauletSocket());
    for (const auto& r : service->socket().received()) EXPECT_FALSE(r.scrambled);
    // Receiving the frame and storing the event are separate steps of the service, so the stored
    // entry needs its own wait.
    ASSERT_TRUE(rt.runUntil([&] { return world->section("journalEvents").size() == 1; }));
}

}  // namespace
