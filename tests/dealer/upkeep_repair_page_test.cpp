// The older booking page against the local service, opened by class name from the older booking
// list (or fresh): the dealer picked on the dealer query page, the day on the picker and
// the slot on the slot page, the modes, the keyboard, and the booking with its way on.
#include <gtest/gtest.h>

#include <algorithm>

#include "QueryFixture.h"
#include "VQ.IOS.SDK/VQSession.h"
#include "connection/MemberProfileKeys.h"
#include "connection/Messages.h"
#include "dealer/PriceBoardViewController.h"
#include "dealer/UpkeepRepairInfoViewController.h"
#include "dealer/UpkeepRepairViewController.h"
#include "foundation/Dates.h"
#include "foundation/Format.h"
#include "ui/Gestures.h"
#include "ui/Window.h"

namespace {

constexpr const HttpFunction& kSubmit = msg::submitBooking;
constexpr const char* kListClass = "UpkeepRepairInfoViewController";

class OlderBookingTest : public querytest::QueryPageTest {
  protected:
    void SetUp() override {
        QueryPageTest::SetUp();
        // Every start time free on every day.
        fnd::Value times = fnd::Value::array({"08:30", "09:00", "09:30"});
        setDealerData("slots", {{"times", times}, {"takenByWeekday", fnd::Value::object()}});
        auto& store = fnd::defaults();
        store.set(member::kName, "王伟");
        store.set(member::kLicense, "沪A12345");
        store.set(member::kPhone, "13800000000");
        store.set(member::kVin, dealertest::kVin);
        store.set(member::kUserId, "demo-member-1");
        store.set(member::kMemberDlrName, "上海示范4S店");
        store.set(member::kMemberDlrCode, "D001");
    }

    // The page made by class name and pushed: fresh, or over the list that opened it.
    std::shared_ptr<UpkeepRepairViewController> open(bool fromList = false) {
        if (fromList) {
            list = ui::SceneRegistry::createPage(kListClass);
            stack->pushViewController(list, false);
            driver.settle();
        }
        return push<UpkeepRepairViewController>("UpkeepRepairViewController", [&](auto& page) {
            if (fromList) {
                EXPECT_TRUE(setPageIdentifier(page.shared_from_this(), "fromUpInfo"));
            }
        });
    }

    // The dealer query page's row, picked as the user does (the page posts "Keepup" and pops).
    void pickDealer(int row) {
        ASSERT_TRUE(driver.tap("upKeepStoreBtn"));
        driver.settle();
        auto query = std::dynamic_pointer_cast<CarStoreQueryViewController>(stack->topViewController());
        ASSERT_TRUE(query);
        EXPECT_EQ(query->identifier, "Keepup");
        expectBarItemsBlack();
        ASSERT_TRUE(query->table->selectRowByUser({0, row}));
        driver.settle();
    }
    // Tomorrow (the picker's earliest day), then the slot page's first slot.
    void pickTime() {
        ASSERT_TRUE(driver.tap("preBtn1"));
        driver.settle();
        ASSERT_TRUE(driver.tap("upKeepconfirmBtn"));
        driver.settle();
        ASSERT_EQ(stack->topViewController()->className(), "AppointmentTimeViewController");
        ASSERT_TRUE(driver.tap(driver.findByTag(200)));
        driver.settle();
    }
    void pickMileage(int row) {
        ASSERT_TRUE(driver.tap("milButton"));
        auto listView = driver.find<ui::ListPopover>("listView");
        ASSERT_TRUE(listView);
        ASSERT_TRUE(listView->selectRowByUser(row));
        driver.settle();
    }
    void submit() {
        ASSERT_TRUE(driver.tap("preButton"));
        driver.settle();
    }
    // The alerts a submit shows, each closed with its only button.
    std::vector<std::string> submitAndClose() {
        const size_t mark = alerts().size();
        submit();
        while (!driver.panelsOnScreen().empty()) {
            if (!driver.answerAlert(0)) break;
            driver.settle();
        }
        const auto all = alerts();
        return {all.begin() + static_cast<long>(std::min(mark, all.size())), all.end()};
    }
    std::string tomorrow() const { return fnd::formatDate(rt.now() + 86400, "yyyy-MM-dd"); }
    std::vector<std::string> sentUsers() const {
        std::vector<std::string> out;
        for (const auto& r : service->http().received())
            if (r.functionCode == kSubmit.code) out.push_back(r.user);
        return out;
    }

    ui::PagePtr list;
};

TEST_F(OlderBookingTest, PreparedFromTheProfileInMaintenanceMode) {
    auto page = open();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "保养预约");
    EXPECT_TRUE(page->upKeepNow);
    EXPECT_EQ(page->labelArr.size(), 7u);
    EXPECT_EQ(page->labelArr[3], " 专 营 店:");
    EXPECT_EQ(page->disDic.at("2/6万公里"), "C");
    EXPECT_EQ(page->views().nameTextField1->text(), "王伟");
    EXPECT_EQ(page->views().carnoTextField1->text(), "沪A12345");
    EXPECT_FALSE(page->views().carnoTextField1->isEnabled());
    EXPECT_EQ(page->views().phoneTextField1->text(), "13800000000");
    EXPECT_EQ(page->views().upKeepstoreLabel->text(), "上海示范4S店");
    EXPECT_EQ(page->upkeepDLR_CODE, "D001");
    EXPECT_EQ(page->repairDLR_CODE, "D001");
    EXPECT_EQ(page->views().preLabel1->text(), "");
    EXPECT_EQ(page->views().milLabel->text(), "");
    EXPECT_EQ(page->views().scrollView->contentSize().height, UpkeepRepairViewController::kContentHeight);
    // The toolbar with both modes, the current one tinted.
    EXPECT_FALSE(stack->isToolbarHidden());
    ASSERT_EQ(stack->toolbar()->items().size(), 5u);
    EXPECT_EQ(stack->toolbar()->items()[1]->title(), "保养预约");
    EXPECT_EQ(page->upkeepBT->tintColor(), ui::Color::rgb255(61, 143, 255));
    EXPECT_EQ(page->repairBT->tintColor(), ui::Color::lightGrayColor());

    // A stored dealer name without its code shows, but books nowhere.
    fnd::defaults().remove(member::kMemberDlrCode);
    auto second = std::make_shared<UpkeepRepairViewController>();
    second->awakeFromNib();
    EXPECT_EQ(fnd::toJson(second->dlrDic), R"({"DLR_SHORT_NAME":"上海示范4S店"})");
}

// A dealer picked in one mode is the dealer both modes book, as the label shows.
TEST_F(OlderBookingTest, TheDealerShownIsTheDealerBooked) {
    auto page = open();
    ASSERT_TRUE(page);
    ASSERT_TRUE(driver.pressBarButton("维修预约"));
    EXPECT_FALSE(page->upKeepNow);
    pickDealer(1);
    ASSERT_EQ(stack->topViewController(), page);
    EXPECT_EQ(page->views().upKeepstoreLabel->text(), "上海浦东示范4S店");
    EXPECT_FALSE(stack->isToolbarHidden());  // back on top, the modes can be switched again
    ASSERT_TRUE(driver.pressBarButton("保养预约"));
    EXPECT_EQ(page->views().upKeepstoreLabel->text(), "上海浦东示范4S店");
    pickTime();
    pickMileage(0);
    submit();
    const auto sent = paramsOf(kSubmit);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(fnd::stringMember(sent[0], "DLR_CODE"), "D002");
    EXPECT_EQ(page->views().upKeepstoreLabel->text(), "上海浦东示范4S店");
    // What the pickers post in another form changes nothing.
    driver.postNotification("Keepup", "D004");
    driver.postNotification("keepup", 5);
    EXPECT_EQ(page->views().upKeepstoreLabel->text(), "上海浦东示范4S店");
    EXPECT_EQ(page->views().preLabel1->text(), tomorrow() + " 08:30:00");
}

TEST_F(OlderBookingTest, BooksEachKindWithItsEightTextsAndTheProfilesUser) {
    struct Case {
        const char* name;
        bool repair;
        const char* remark;
        bool useridStored;
        const char* sessionBefore;
        const char* sent;
    };
    const Case cases[] = {
        {"maintenance, empty remark", false, "", true, "an-earlier-user",
         R"({"VIN":"VMAAB12C7D4000001","DLR_CODE":"D001","CAR_NO":"沪A12345","FAULT_DESC":"每5000公里,",)"
         R"("BOOKING_TYPE":"1","RESERVE_MAN":"王伟","RESERVE_TEL":"13800000000","PRE_COME_DATE":"%s 08:30:00"})"},
        {"repair: the remark alone, no mileage", true, "左前轮异响", false, "demo-member-1",
         R"({"VIN":"VMAAB12C7D4000001","DLR_CODE":"D001","CAR_NO":"沪A12345","FAULT_DESC":"左前轮异响",)"
         R"("BOOKING_TYPE":"2","RESERVE_MAN":"王伟","RESERVE_TEL":"13800000000","PRE_COME_DATE":"%s 08:30:00"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        http().clearReceived();
        if (c.useridStored) {
            fnd::defaults().set(member::kUserId, "demo-member-1");
        } else {
            fnd::defaults().remove(member::kUserId);
        }
        auto page = open();
        ASSERT_TRUE(page);
        pickTime();
        pickMileage(0);  // chosen in both cases; repair neither checks nor sends it
        if (c.repair) {
            ASSERT_TRUE(driver.pressBarButton("维修预约"));
        }
        page->views().remarkTextView->setText(c.remark);
        VQSession::setSessionUserId(c.sessionBefore);
        submit();
        const auto sent = paramsOf(kSubmit);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(fnd::toJson(sent[0]), fnd::format(c.sent, tomorrow().c_str()));
        // The session's user is the profile's, and stays when the profile has none.
        EXPECT_EQ(sentUsers(), std::vector<std::string>{"demo-member-1"});
        EXPECT_EQ(VQSession::sessionUserId(), "demo-member-1");
        EXPECT_EQ(alerts().back(), "|预约成功,稍后工作人员会联系您!");
        // Success: on to the list, which hears who opened it.
        ASSERT_TRUE(driver.answerAlert("确定"));
        driver.settle();
        auto shown = std::dynamic_pointer_cast<UpkeepRepairInfoViewController>(stack->topViewController());
        ASSERT_TRUE(shown);
        EXPECT_TRUE(shown->fromkeepVC());
        EXPECT_FALSE(shown->navigationItem().rightBarButtonItem());
        ASSERT_TRUE(page->navigationItem().backBarButtonItem);
        EXPECT_EQ(page->navigationItem().backBarButtonItem->title(), "返回");
        expectBarItemsBlack();
        stack->popToRootViewControllerAnimated(false);
        driver.settle();
    }
    EXPECT_EQ(world->snapshot()["bookings"].size(), 2u);
}

TEST_F(OlderBookingTest, OpenedFromTheListABookingReturnsToIt) {
    auto page = open(true);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->fromUpInfo);
    pickTime();
    pickMileage(2);
    submit();
    ASSERT_TRUE(driver.answerAlert("确定"));
    driver.settle();
    EXPECT_EQ(stack->topViewController(), list);
    EXPECT_FALSE(page->fromUpInfo);
    EXPECT_EQ(world->snapshot()["bookings"].size(), 1u);
    // Back on show, the list loads its first page again and lists the new booking.
    auto shown = std::dynamic_pointer_cast<UpkeepRepairInfoViewController>(list);
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->lists.tableArr.size(), 1u);
    EXPECT_EQ(fnd::stringMember(shown->lists.tableArr[0], "PRE_COME_DATE"), tomorrow() + " 08:30:00");
}

TEST_F(OlderBookingTest, ChecksRefusalsAndUnreadableAnswers) {
    auto page = open();
    ASSERT_TRUE(page);
    // Without a time nothing is sent.
    pickMileage(0);
    EXPECT_EQ(submitAndClose(), std::vector<std::string>{"|请选择预约时间"});
    pickTime();
    // The service refuses a dealer it does not know, with its reason.
    page->upkeepDLR_CODE = "D999";
    EXPECT_EQ(submitAndClose(), std::vector<std::string>{"预约失败!|专营店不存在"});
    page->upkeepDLR_CODE = "D001";
    // A reply whose "error" is missing or no text is a failure that still gives its reason;
    // a reason that is no text is none.
    const std::pair<fnd::Value, const char*> answers[] = {
        {fnd::Value{{"errormessage", "工位已满"}}, "预约失败!|工位已满"},
        {fnd::Value{{"error", 20010000}, {"errormessage", "工位已满"}}, "预约失败!|工位已满"},
        {fnd::Value{{"error", fnd::Value::array()}, {"errormessage", 7}}, "预约失败!|"},
    };
    for (const auto& [answer, shown] : answers) {
        http().script(kSubmit, sim::HttpService::business(answer));
        EXPECT_EQ(submitAndClose(), std::vector<std::string>{shown}) << fnd::toJson(answer);
    }
    // No reply: the client's own alert as well.
    http().script(kSubmit, sim::HttpService::noReply());
    const auto shown = submitAndClose();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "预约失败!|"), shown.end());
    // The failures lead nowhere and the entries stay.
    EXPECT_EQ(stack->topViewController(), page);
    EXPECT_EQ(page->views().milLabel->text(), "每5000公里");
    EXPECT_EQ(page->views().preLabel1->text(), tomorrow() + " 08:30:00");
    EXPECT_TRUE(world->snapshot()["bookings"].empty());
}

TEST_F(OlderBookingTest, RepairHidesTheMileageRowAndKeepsTheEntries) {
    auto page = open();
    ASSERT_TRUE(page);
    pickMileage(2);
    page->views().remarkTextView->setText("异响");
    const ui::Rect remark = page->views().remarkTextView->frame(), button = page->views().preButton->frame(),
                   title = page->views().descriplabel->frame();
    ASSERT_TRUE(driver.pressBarButton("维修预约"));
    EXPECT_EQ(page->title(), "维修预约");
    EXPECT_EQ(page->repairBT->tintColor(), ui::Color::rgb255(61, 143, 255));
    EXPECT_EQ(page->upkeepBT->tintColor(), ui::Color::lightGrayColor());
    for (const auto& v : {ui::ViewPtr(page->views().milDescriplabel), ui::ViewPtr(page->views().milButton),
                          ui::ViewPtr(page->views().priceBtn)})
        EXPECT_TRUE(v->isHidden()) << v->name();
    EXPECT_EQ(page->views().remarkTextView->frame(), remark.offsetBy(0, -32));
    EXPECT_EQ(page->views().preButton->frame(), button.offsetBy(0, -32));
    EXPECT_EQ(page->views().descriplabel->frame(), title.offsetBy(0, -32));
    EXPECT_EQ(page->views().milLabel->text(), "2/6万公里");
    EXPECT_EQ(page->views().remarkTextView->text(), "异响");
    EXPECT_EQ(page->views().upKeepstoreLabel->text(), "上海示范4S店");
    ASSERT_TRUE(driver.pressBarButton("保养预约"));
    EXPECT_FALSE(page->views().milButton->isHidden());
    EXPECT_EQ(page->views().remarkTextView->frame(), remark);
    EXPECT_EQ(page->views().milLabel->text(), "2/6万公里");
}

TEST_F(OlderBookingTest, PriceBoardNeedsAMileage) {
    auto page = open();
    ASSERT_TRUE(page);
    ASSERT_TRUE(driver.tap("priceBtn"));
    driver.settle();
    EXPECT_EQ(alerts().back(), "|请选择保养里程");
    EXPECT_EQ(stack->topViewController(), page);
    ASSERT_TRUE(driver.answerAlert("确定"));
    pickMileage(2);
    // The list marks the row chosen last when it opens again.
    ASSERT_TRUE(driver.tap("milButton"));
    auto listView = driver.find<ui::ListPopover>("listView");
    ASSERT_TRUE(listView);
    EXPECT_EQ(listView->cellForRow({0, 2})->imageView()->image()->name(), "fs_main_login_selected.png");
    EXPECT_EQ(listView->cellForRow({0, 0})->imageView()->image()->name(), "fs_main_login_normal.png");
    listView->dismiss();
    ASSERT_TRUE(driver.tap("priceBtn"));
    driver.settle();
    auto board = std::dynamic_pointer_cast<PriceBoardViewController>(stack->topViewController());
    ASSERT_TRUE(board);
    EXPECT_EQ(board->disType, "C");
    EXPECT_EQ(board->dis, "2/6万公里");
    EXPECT_EQ(fnd::stringMember(board->dlrDic, "DLR_CODE"), "D001");
}

TEST_F(OlderBookingTest, EditingTheRemarkLiftsEveryRootViewAndTheTapLowersThem) {
    auto page = open();
    ASSERT_TRUE(page);
    ASSERT_TRUE(driver.tap("preBtn1"));  // the picker is one of the root's views too
    driver.settle();
    auto frames = [&] {
        std::vector<ui::Rect> out;
        for (const auto& v : page->view()->subviews()) out.push_back(v->frame());
        return out;
    };
    const auto before = frames();
    ASSERT_GE(before.size(), 4u);
    ASSERT_TRUE(page->views().remarkTextView->becomeFirstResponder());
    driver.settle();
    const auto lifted = frames();
    ASSERT_EQ(lifted.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(lifted[i], before[i].offsetBy(0, -110)) << i;
    // A tap on the scroll area ends the editing.
    auto tap = page->views().scrollView->gestureRecognizers().front();
    std::dynamic_pointer_cast<ui::TapGestureRecognizer>(tap)->tap({160, 500});
    driver.settle();
    EXPECT_FALSE(page->views().remarkTextView->isEditing());
    EXPECT_EQ(frames(), before);
}

}  // namespace
