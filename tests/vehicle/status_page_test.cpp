// The vehicle-status page against the local service on the virtual clock: the query on load,
// the banner, the red dot, the children made fresh from the stored reply, the spoken lights
// warning, and replies that are no vehicle data.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "StatusFixture.h"
#include "vehicle/CarWarnTableViewController.h"
#include "vehicle/InstrumentTableViewController.h"
#include "vehicle/ParentViewController.h"
#include "vehicle/VehicleStatusRules.h"
#include "vehicle/outCarStataViewController.h"

namespace {

using vehicletest::carReport;
using vehicletest::kUnit;
using vehicletest::StatusTest;

// Adds control over when and how the vehicle query is answered, and readers that turn the child
// pages into plain strings.
class StatusPageTest : public StatusTest {
  protected:
    // The car's report, held back until the test opens the gate: "the reply comes after this
    // step" without guessing how long the step takes on a loaded machine. (The service's thread
    // waits; it gives up after half a minute so a failed test still ends.)
    std::shared_ptr<std::atomic<bool>> holdTheReport() {
        // Test and handler share ownership, so the flag outlives whichever lets go first. It is
        // atomic because the test writes it while the service's thread reads it.
        auto gate = std::make_shared<std::atomic<bool>>(false);
        service->socket().setHandler(msg::queryVehicleData, [gate](const sim::SocketRequest&) {
            for (int i = 0; i < 30000 && !*gate; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Reached by an opened gate and by the time limit alike, so a gate that is never
            // opened still ends in the good report.
            return sim::SocketReply::json(carReport());
        });
        return gate;
    }
    // Returns once the query sent on load has ended, whatever the reply was; callers that need
    // data must check for it.
    std::shared_ptr<ParentViewController> openLoaded() {
        auto page = open<ParentViewController>(ParentViewController::kSceneId);
        finishExchanges();
        return page;
    }
    // A view that no longer exists counts as not shown, so a false result does not prove that the
    // view is there and hidden.
    static bool shown(const std::weak_ptr<ui::View>& v) {
        auto view = v.lock();
        return view && !view->isHidden();
    }
    // Accepts outlets of derived view types and forwards them to the overload above. The call does
    // not recurse, because an exact non-template match is preferred over the template.
    template <class T>
    static bool shown(const std::weak_ptr<T>& v) {
        return shown(std::weak_ptr<ui::View>(v.lock()));
    }
    // The value texts in row order. A row without a cell yields "?", which keeps the later values
    // at their index.
    static std::vector<std::string> instrumentValues(InstrumentTableViewController& child) {
        std::vector<std::string> out;
        auto table = child.tableView();
        for (int i = 0; i < table->numberOfRows(0); ++i) {
            auto cell = table->cellForRow({0, i});
            out.push_back(cell ? cell->detailTextLabel()->text() : "?");
        }
        return out;
    }
    // Each row is the text of titleLabel, a space and the text of typelabel, for example "2
    // 车灯未关闭".
    static std::vector<std::string> warningRows(CarWarnTableViewController& child) {
        std::vector<std::string> out;
        auto table = child.tableView();
        for (int i = 0; i < table->numberOfRows(0); ++i) {
            auto cell = std::dynamic_pointer_cast<CarWarnTableViewCell>(table->cellForRow({0, i}));
            out.push_back(cell ? cell->titleLabel.lock()->text() + " " + cell->typelabel.lock()->text()
                               : "?");
        }
        return out;
    }
    // Takes the body as raw text, so that replies which are not valid JSON can be sent as well.
    void scriptReply(const std::string& body) {
        sim::SocketReply r;
        r.body = body;
        service->socket().script(msg::queryVehicleData, r);
    }
};

// Checks the page before the reply, then all that one good reply changes: stored text,
// notification, dot, banner and car picture.
TEST_F(StatusPageTest, LoadShowsTheReportTheBannerAndTheDot) {
    auto gate = holdTheReport();  // what the page shows before the reply
    auto page = open<ParentViewController>(ParentViewController::kSceneId);
    // The gate is still closed, so these are the states of a page that is waiting.
    EXPECT_TRUE(page->myAV.lock()->isAnimating());
    EXPECT_FALSE(shown(page->redPointImageView));
    EXPECT_FALSE(shown(page->notification));
    EXPECT_EQ(page->mySegmentedControl.lock()->selectedSegmentIndex(), 0);
    *gate = true;
    finishExchanges();

    const auto sent = bodiesOf(msg::queryVehicleData);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (fnd::Value{{"deviceType", "0"}, {"dcmNo", kUnit}}));
    EXPECT_FALSE(page->myAV.lock()->isAnimating());
    ASSERT_TRUE(page->dcmdata());
    // The page keeps the reply as text, so it is parsed again for the comparison; key order and
    // spacing do not matter.
    EXPECT_EQ(fnd::parseJson(*page->dcmdata()), carReport());

    // One reply makes one post, on the main thread, and without an object: listeners get no data
    // from it.
    const auto posts = fnd::notifications().posted("RELOAD_DCM_DATA");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_TRUE(posts[0].onMainThread);
    EXPECT_TRUE(posts[0].notification.object.is_null());

    // Locked with a door open while the ignition is off: the dot lights, nothing is spoken.
    EXPECT_TRUE(shown(page->redPointImageView));
    EXPECT_TRUE(kits::speechStandIn().spoken().empty());

    auto banner = page->notification.lock();
    EXPECT_EQ(banner->text(), "最后上报时间:2026-12-16 07:54:00");
    EXPECT_TRUE(shown(page->notification));
    // The fade is read from the layer first, since its values explain the times below: it starts
    // at once and lasts 3.0 seconds.
    const auto* fade = banner->layer()->animationForKey(ParentViewController::kBannerFadeKey);
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->keyPath, "opacity");
    EXPECT_EQ(fade->to, ui::AnimValue(0.0));
    EXPECT_EQ(fade->duration, 3.0);
    EXPECT_EQ(fade->delay, 0.0);
    EXPECT_EQ(fade->curve, ui::Curve::EaseIn);
    // 2.9 is just before the end of the fade and the next 0.2 leads to 3.1, just past it, so
    // hiding is tied to the end of the animation.
    rt.advance(2.9);
    driver.idle();
    EXPECT_TRUE(shown(page->notification));
    rt.advance(0.2);
    driver.idle();
    EXPECT_FALSE(shown(page->notification));
    // The banner is hidden by its flag and its alpha is back at 1; left at 0, a later banner would
    // be unhidden and still invisible.
    EXPECT_EQ(banner->alpha(), 1);

    // The car picture: right rear door open, position lights on, the rest closed and off.
    auto outside = page->outcarVC;
    ASSERT_TRUE(outside);
    EXPECT_EQ(page->currentVC.lock(), outside);
    // Each door has one layer for open and one for closed, so both are checked: showing one must
    // hide the other.
    EXPECT_TRUE(shown(outside->rightBackDoorOn));
    EXPECT_FALSE(shown(outside->rightBackDoorOff));
    EXPECT_TRUE(shown(outside->leftForDoorOff));
    EXPECT_FALSE(shown(outside->leftForDoorOn));
    EXPECT_TRUE(shown(outside->locationLight));
    EXPECT_FALSE(shown(outside->farLight));
    EXPECT_FALSE(shown(outside->backCarImage));
    // Every plain layer covers the child's whole view.
    EXPECT_EQ(outside->bottomImage.lock()->frame(), outside->view()->bounds());
}

// Switches through all segments after a single reply; each child has to fill itself from the
// stored text, since no further report comes.
TEST_F(StatusPageTest, SegmentsMakeFreshChildrenFilledFromTheStoredReport) {
    auto page = openLoaded();
    ASSERT_TRUE(driver.selectSegment("mySegmentedControl", 1));
    driver.settle();
    auto instruments = page->instrumentTVC;
    ASSERT_TRUE(instruments);
    EXPECT_EQ(page->currentVC.lock(), instruments);
    // Nine rows; values the report does not supply appear as dashes instead of a guessed state.
    EXPECT_EQ(instrumentValues(*instruments),
              (std::vector<std::string>{"已锁", "熄火", "0", "0", "12346公里", "关", "关", "--", "--"}));
    ASSERT_EQ(instruments->imgAry.size(), 9u);
    EXPECT_EQ(instruments->imgAry[1]->size(), (ui::Size{24, 22}));
    EXPECT_EQ(instruments->imgAry[1]->scale(), 2);
    // The icons are the bundle's pictures redrawn at the row size, not empty named records.
    for (const auto& icon : instruments->imgAry)
        EXPECT_TRUE(icon && icon->pixels()) << (icon ? icon->name() : "");

    ASSERT_TRUE(driver.selectSegment("mySegmentedControl", 2));
    driver.settle();
    auto warnings = page->carwarnTVC;
    ASSERT_TRUE(warnings);
    EXPECT_EQ(warningRows(*warnings), (std::vector<std::string>{"1 车锁被手动落锁,请注意", "2 车灯未关闭"}));

    ASSERT_TRUE(driver.selectSegment("mySegmentedControl", 1));
    driver.settle();
    // The old child is still held here, so a new one cannot have the same address and the
    // comparison is reliable.
    EXPECT_NE(page->instrumentTVC, instruments);
    EXPECT_EQ(instrumentValues(*page->instrumentTVC)[4], "12346公里");
    // Exactly one child is attached; the ones left are gone.
    ASSERT_EQ(page->childViewControllers().size(), 1u);
    EXPECT_EQ(page->childViewControllers()[0], page->instrumentTVC);
    // Weak references are taken before the strong ones are dropped, so that the end of each child
    // can be observed.
    std::weak_ptr<ui::Page> oldInstruments = instruments;
    std::weak_ptr<ui::Page> oldWarnings = warnings;
    instruments.reset();
    warnings.reset();
    // The page still holds the last warnings child after leaving it, so this reference has to be
    // cleared by hand. The first instruments child was already replaced by the second one.
    page->carwarnTVC.reset();
    EXPECT_TRUE(oldInstruments.expired());
    EXPECT_TRUE(oldWarnings.expired());

    ASSERT_TRUE(driver.selectSegment("mySegmentedControl", 0));
    driver.settle();
    EXPECT_TRUE(shown(page->outcarVC->rightBackDoorOn));
    // One event per selection, in order: segment 1 gives ac0404, 2 gives ac0405, 1 again ac0404,
    // and 0 gives ac0403.
    EXPECT_EQ(journalEvents(), (std::vector<std::string>{"ac0404", "ac0405", "ac0404", "ac0403"}));
}

// The child exists before there is any data, so it can only be filled by the notification that
// follows the reply.
TEST_F(StatusPageTest, WarningsChosenBeforeTheFirstReplyFillWhenItComes) {
    auto gate = holdTheReport();
    auto page = open<ParentViewController>(ParentViewController::kSceneId);
    ASSERT_FALSE(page->dcmdata());
    ASSERT_TRUE(driver.selectSegment("mySegmentedControl", 2));
    driver.settle();
    ASSERT_TRUE(page->carwarnTVC);
    // No rows at all while the state is unknown, as opposed to the dashes of the instruments.
    EXPECT_EQ(warningRows(*page->carwarnTVC), std::vector<std::string>{});
    *gate = true;
    finishExchanges();
    driver.idle();
    EXPECT_EQ(reloadPosts(), 1u);
    EXPECT_TRUE(page->dcmdata());
    // The model and the visible rows are checked apart: a filled model without a table reload
    // would pass only the first.
    EXPECT_EQ(page->carwarnTVC->warnings.size(), 2u);
    EXPECT_EQ(warningRows(*page->carwarnTVC),
              (std::vector<std::string>{"1 车锁被手动落锁,请注意", "2 车灯未关闭"}));
}

// Starts from a good report and refreshes through six kinds of bad reply; after each one the page
// must look as it did before.
TEST_F(StatusPageTest, RepliesThatAreNoVehicleDataChangeNothing) {
    auto page = openLoaded();
    // Lets the 3-second fade finish first. After that a visible banner in the loop could only come
    // from a bad reply.
    rt.advance(3.1);
    driver.idle();
    // A copy of the stored text, which each case must leave as it is.
    const auto stored = page->dcmdata();
    ASSERT_TRUE(driver.selectSegment("mySegmentedControl", 2));
    driver.settle();

    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"error reply", [&] { scriptReply(R"({"errCode":"1","errDesc":"系统繁忙"})"); }},
        {"empty body", [&] { scriptReply(""); }},
        {"truncated body", [&] { scriptReply(R"({"errCode":"0","doorLockSta)"); }},
        {"no object", [&] { scriptReply(R"(["errCode","0"])"); }},
        {"read time-out",
         [&] {
             sim::SocketReply silent;
             // The service takes the query and never answers, so only the read time-out ends the
             // exchange.
             silent.silent = true;
             service->socket().script(msg::queryVehicleData, silent);
         }},
        {"closed connection",
         [&] {
             sim::SocketReply closed;
             closed.silent = true;
             // Also gives no answer, but the connection is reset instead of being left open.
             closed.ending = sim::SocketReply::Ending::Reset;
             service->socket().script(msg::queryVehicleData, closed);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops a script the previous case may have left unused, which would otherwise answer in
        // place of this one.
        service->socket().clearScripts();
        c.arrange();
        ASSERT_TRUE(driver.pressBarButton("refresh"));
        // The activity indicator runs again on each refresh and must stop after a failure too, not
        // only after a good reply.
        EXPECT_TRUE(page->myAV.lock()->isAnimating());
        finishExchanges();
        EXPECT_FALSE(page->myAV.lock()->isAnimating());
        EXPECT_EQ(page->dcmdata(), stored);
        // The one post is from the first load; a bad reply must not make listeners read the stored
        // text again.
        EXPECT_EQ(reloadPosts(), 1u);
        EXPECT_TRUE(shown(page->redPointImageView));
        EXPECT_FALSE(shown(page->notification));
        EXPECT_EQ(warningRows(*page->carwarnTVC),
                  (std::vector<std::string>{"1 车锁被手动落锁,请注意", "2 车灯未关闭"}));
    }
    // One query on load and one for each of the six cases make seven, so no case passed without
    // sending.
    EXPECT_EQ(bodiesOf(msg::queryVehicleData).size(), 7u);
}

// Three replies with the same lights: spoken, silent because speech is under way, and silent
// because the warning is switched off.
TEST_F(StatusPageTest, LightsLeftOnAreSpokenOnceWhileSpeaking) {
    auto report = carReport();
    // In the load test the unchanged report lights the dot without speech; with this door's status
    // at "0" the lights warning is the one spoken.
    report["rightBackDoorStatus"] = "0";
    report.erase("uploadTime");
    service->socket().script(msg::queryVehicleData, sim::SocketReply::json(report));
    auto page = openLoaded();
    EXPECT_TRUE(shown(page->redPointImageView));
    // A reply without a report time shows the label with nothing after it.
    EXPECT_EQ(page->notification.lock()->text(), "最后上报时间:");
    auto spoken = kits::speechStandIn().spoken();
    ASSERT_EQ(spoken.size(), 1u);
    EXPECT_EQ(spoken[0].text, "车灯未关闭");
    EXPECT_FLOAT_EQ(spoken[0].rate, 0.1f);

    kits::speechStandIn().speaking = true;
    ASSERT_TRUE(driver.pressBarButton("refresh"));
    finishExchanges();
    EXPECT_EQ(reloadPosts(), 2u);
    EXPECT_EQ(kits::speechStandIn().spoken().size(), 1u);

    // With the lights switch off the same report warns of nothing.
    fnd::defaults().set(vehiclestatus::kLightsSwitch, false);
    // Takes back the speaking state, so that the silence that follows can only come from the
    // switch.
    kits::speechStandIn().speaking.reset();
    ASSERT_TRUE(driver.pressBarButton("refresh"));
    finishExchanges();
    EXPECT_FALSE(shown(page->redPointImageView));
    EXPECT_EQ(kits::speechStandIn().spoken().size(), 1u);
}

// Two presses in a row without waiting: neither may be merged with the other or dropped, so load
// and presses make three queries and three posts.
TEST_F(StatusPageTest, RefreshesSendEachTimeAndBackWritesItsEvent) {
    auto page = openLoaded();
    ASSERT_TRUE(driver.pressBarButton("refresh"));
    ASSERT_TRUE(driver.pressBarButton("refresh"));
    finishExchanges();
    EXPECT_EQ(bodiesOf(msg::queryVehicleData).size(), 3u);
    EXPECT_EQ(reloadPosts(), 3u);
    ASSERT_TRUE(driver.back());
    driver.settle();
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    // Opening the page adds no event; the two refreshes and going back make up the whole list.
    EXPECT_EQ(journalEvents(), (std::vector<std::string>{"ac0402", "ac0402", "ac0401"}));
}

// Runs once with a profile that has no unit number and once with a number the service does not
// know.
TEST_F(StatusPageTest, AMissingOrUnknownUnitIsRefusedAndShowsNothing) {
    const fnd::Value profiles[] = {{{"userId", "20000001"}},
                                   {{"userId", "20000001"}, {"dcmNo", "969400009999"}}};
    for (const auto& profile : profiles) {
        SCOPED_TRACE(fnd::toJson(profile));
        // Written before the page opens, because the query goes out on load.
        ASSERT_TRUE(ProfileFile::write(profile));
        auto page = openLoaded();
        // Bodies add up over both rounds, so the last one belongs to the page just opened.
        const auto sent = bodiesOf(msg::queryVehicleData);
        ASSERT_FALSE(sent.empty());
        // A missing number leaves the key out of the query; it is not sent as an empty value.
        EXPECT_EQ(sent.back().contains("dcmNo"), profile.contains("dcmNo"));
        EXPECT_FALSE(page->dcmdata());
        EXPECT_FALSE(page->myAV.lock()->isAnimating());
        EXPECT_FALSE(shown(page->redPointImageView));
        EXPECT_FALSE(shown(page->notification));
        EXPECT_EQ(reloadPosts(), 0u);
    }
}

// Opens a page under four conditions that give it no data, and checks that neither the car picture
// nor the instruments claim a state.
TEST_F(StatusPageTest, WithoutAGoodReplyNothingReadsAsTheCarsState) {
    const std::vector<std::string> unknown(9, "--");
    // Set only by the held-back case. In the loop a non-null gate means that the exchange cannot
    // end yet.
    std::shared_ptr<std::atomic<bool>> gate;
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    // In this order: the held-back report answers every later query.
    const Case cases[] = {
        {"unknown unit", [&] { ProfileFile::update([](fnd::Value& p) { p["dcmNo"] = "969400009999"; }); }},
        {"error reply", [&] { scriptReply(R"({"errCode":"1","errDesc":"系统繁忙"})"); }},
        {"reply held back", [&] { gate = holdTheReport(); }},
        {"no connection", [&] { fnd::defaults().set(scoketDelegate::kPortKey, 1); }},  // nothing listens
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Comes before the page is opened, since the query on load must already meet the
        // condition.
        c.arrange();
        auto page = open<ParentViewController>(ParentViewController::kSceneId);
        // With the gate closed this would wait for a reply that the test itself releases further
        // down.
        if (!gate) finishExchanges();
        ASSERT_FALSE(page->dcmdata());

        // The car picture: the body only, no door open or closed, no light on.
        auto outside = page->outcarVC;
        ASSERT_TRUE(outside);
        // The rules are asked only for the layer names; their values are ignored, because for an
        // empty report each layer must be hidden. A layer added to the rules is thereby covered
        // too.
        for (const auto& [name, ignored] : vehiclestatus::exteriorLayers(fnd::Value::object())) {
            auto layer = outside->view()->findByName(name);
            ASSERT_TRUE(layer) << name;
            EXPECT_TRUE(layer->isHidden()) << name;
        }
        EXPECT_TRUE(shown(outside->bottomImage));

        ASSERT_TRUE(driver.selectSegment("mySegmentedControl", 1));
        driver.settle();
        ASSERT_TRUE(page->instrumentTVC);
        EXPECT_EQ(instrumentValues(*page->instrumentTVC), unknown);

        if (gate) {
            // The good reply, when it comes, replaces the dashes at once.
            *gate = true;
            finishExchanges();
            EXPECT_EQ(
                instrumentValues(*page->instrumentTVC),
                (std::vector<std::string>{"已锁", "熄火", "0", "0", "12346公里", "关", "关", "--", "--"}));
            // The picture is a fresh child again, filled from the report that has arrived
            // meanwhile.
            ASSERT_TRUE(driver.selectSegment("mySegmentedControl", 0));
            driver.settle();
            EXPECT_TRUE(shown(page->outcarVC->rightBackDoorOn));
            EXPECT_TRUE(shown(page->outcarVC->leftForDoorOff));
            EXPECT_TRUE(shown(page->outcarVC->locationLight));
            // Returns the loop to normal waiting for the next case. The handler keeps its own
            // reference to the flag, which stays open.
            gate.reset();
        }
        service->socket().clearScripts();
        // Removes this round's page, so that the next case opens a new one with nothing stored.
        stack->popToRootViewControllerAnimated(false);
        driver.settle();
    }
}

// The page is left while its query is under way, and the report is released only afterwards.
TEST_F(StatusPageTest, AReplyForAPageThatIsGoneIsDropped) {
    auto gate = holdTheReport();
    {
        // The inner scope ends the test's own hold on the page before the gate opens; otherwise
        // the page would still be alive when the reply comes.
        auto page = open<ParentViewController>(ParentViewController::kSceneId);
        stack->popViewControllerAnimated(false);
        driver.settle();
    }
    *gate = true;
    finishExchanges();
    // No post means that the late report was not announced to any listener.
    EXPECT_EQ(reloadPosts(), 0u);
}

}  // namespace
