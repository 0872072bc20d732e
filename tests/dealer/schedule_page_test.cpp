// The agency booking form against the local service: the dealer and services fetched in the
// background, the service list, the fees, the completion date and its picker, the checks before
// an order and the answers after it.
#include <gtest/gtest.h>

#include "DealerFixture.h"
#include "connection/MemberProfileKeys.h"
#include "connection/Messages.h"
#include "connection/SessionKeys.h"
#include "dealer/DealerScenes.h"
#include "dealer/VQAppointCell.h"
#include "dealer/VQMyScheduleController.h"
#include "dealer/VQScheduleController.h"
#include "foundation/Dates.h"
#include "service/HttpService.h"
#include "support/JournalLog.h"
#include "ui/DriverTables.h"
#include "ui/ImageView.h"
#include "ui/ListPopover.h"
#include "ui/Screen.h"

namespace {

using sim::HttpService;

// Each test pushes the form onto the fixture's navigation stack, drives it through the simulated
// driver, and then compares the visible rows, the alerts and the parameters the local service
// received. Requests wait on a background queue until the driver settles, so a check placed before
// the settle sees the request pending and one placed after it sees the answer. The helpers act on
// the shared page member, which a test has to fill, normally from open(), before it reads a row or
// taps. Scripted replies replace the service's own answer and must be set before the action that
// sends the request.
constexpr const HttpFunction& kServices = msg::queryAgentServices;
constexpr const HttpFunction& kOrder = msg::submitAgentBooking;

// The fees are texts here, as "80" and "150". The place in this array is the index that choose()
// takes, so choose(2) means AG05.
fnd::Value services() {
    return *fnd::parseJson(R"([
        {"COMMISSION_NAME":"年检代办","COMMISSION_CODE":"AG01","COMMISSION_CHARGE":"80","COMMISSION_BUSINESS_FEE":"150"},
        {"COMMISSION_NAME":"违章处理代办","COMMISSION_CODE":"AG02","COMMISSION_CHARGE":"50","COMMISSION_BUSINESS_FEE":"0"},
        {"COMMISSION_NAME":"上牌代办","COMMISSION_CODE":"AG05","COMMISSION_CHARGE":"200","COMMISSION_BUSINESS_FEE":"300"}])");
}

class SchedulePageTest : public dealertest::DealerPageTest {
  protected:
    void SetUp() override {
        DealerPageTest::SetUp();
        registerDealerScenes();
        // The services are stored under dealer D001 before a page exists, because opening the page
        // already sends the fetch.
        setDealerData("agencyServices", {{"D001", services()}});
        // This number fills the phone row and becomes LINK_TEL of an order unless the test types
        // into that row.
        fnd::defaults().set(member::kPhone, "13800000000");
        fnd::defaults().set(session::kLoggedInKey, "1");  // the journal is written for a logged-in user
    }

    // Returns the page without storing it, so the caller must assign the result to the page
    // member. The other helpers dereference that member and would crash on a null one.
    std::shared_ptr<VQScheduleController> open() {
        auto page = push<VQScheduleController>("VQScheduleController", [](auto&) {});
        driver.settle();  // the fetch and its answer
        return page;
    }
    std::string row(int index) { return page->rowText(index); }
    // A failed ASSERT in a helper like this one leaves only the helper; the calling test is marked
    // as failed but runs on.
    void tapRow(int index) {
        ASSERT_TRUE(page->tableView->selectRowByUser({0, index}));
        driver.settle();
    }
    // Opens the list and taps a service by its place.
    void choose(int index) {
        // Row 3 is the service row, and tapping it puts the list popover on screen. The settle
        // after the choice lets the form take over the name and both fees before a test reads
        // them.
        tapRow(3);
        auto list = driver.find<ui::ListPopover>("listView");
        ASSERT_TRUE(list);
        ASSERT_TRUE(list->selectRowByUser(index));
        driver.settle();
    }
    // Taps and waits for the outcome, whether that is an alert from a check or the answer to a
    // sent order. A disabled button makes the tap fail, so this cannot be used while an order is
    // running.
    void submit() {
        ASSERT_TRUE(driver.tap("submitBtn"));
        driver.settle();
    }
    std::shared_ptr<VQScheduleController> page;
};

TEST_F(SchedulePageTest, SetUpFetchesTheDealerAndTheServicesInTheBackground) {
    // Built and pushed by hand, because open() settles at once and the state before the answer
    // could no longer be seen.
    auto made = std::dynamic_pointer_cast<VQScheduleController>(
        ui::SceneRegistry::createPage("VQScheduleController"));
    ASSERT_TRUE(made);
    stack->pushViewController(made, false);
    ASSERT_TRUE(made->view());
    // The request waits on the background queue: the form is up, the spinner turns.
    EXPECT_EQ(made->title(), "代办预约");
    EXPECT_TRUE(made->MYactivity.lock() && made->MYactivity.lock()->isAnimating());
    EXPECT_TRUE(paramsOf(kServices).empty());
    driver.settle();
    page = made;
    EXPECT_FALSE(page->MYactivity.lock()->isAnimating());
    // The whole list of requests is compared, so a second fetch would fail here as well. The
    // dealer code goes out empty: the dealer's name in row 2 comes from the answer.
    EXPECT_EQ(paramsOf(kServices),
              std::vector<fnd::Value>{*fnd::parseJson(R"({"IC_CARD_NO":"880000001","DLR_CODE":""})")});
    // The row order the other tests rely on: member name, phone, dealer, service,
    // COMMISSION_CHARGE, COMMISSION_BUSINESS_FEE, completion date. Until a service is chosen, row
    // 3 shows its prompt and both fee rows are empty.
    const std::vector<std::string> shown = {"王伟", "13800000000", "上海示范4S店", "请选择服务类型", "",
                                            "",     "2026-12-17"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(row(i), shown[static_cast<size_t>(i)]) << i;
    EXPECT_TRUE(page->fieldOfRow(1)->isEnabled());
    EXPECT_FALSE(page->fieldOfRow(2)->isEnabled());
    EXPECT_EQ(page->projArr.size(), 3u);
}

TEST_F(SchedulePageTest, ChoosingAServiceShowsItsFeesAndTheListMarksItNextTime) {
    page = open();
    choose(0);
    EXPECT_EQ(row(3), "年检代办");
    EXPECT_EQ(row(4), "80元");
    EXPECT_EQ(row(5), "150元");
    EXPECT_FALSE(driver.find<ui::ListPopover>("listView"));  // closed

    // A second opening has to mark the earlier choice: row 0 carries the selected image and the
    // other two the normal one.
    tapRow(3);
    auto list = driver.find<ui::ListPopover>("listView");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "请选择");
    ASSERT_EQ(list->tableView()->numberOfRows(0), 3);
    for (int i = 0; i < 3; ++i) {
        auto cell = list->cellForRow({0, i});
        ASSERT_TRUE(cell && cell->imageView()->image()) << i;
        EXPECT_EQ(cell->imageView()->image()->name(),
                  i == 0 ? "fs_main_login_selected.png" : "fs_main_login_normal.png")
            << i;
    }
    // Choosing again replaces both fees. A fee of "0" is still shown as "0元", not as an empty row.
    ASSERT_TRUE(list->selectRowByUser(1));
    driver.settle();
    EXPECT_EQ(row(4), "50元");
    EXPECT_EQ(row(5), "0元");
}

TEST_F(SchedulePageTest, NumericFeesAndRowsThatAreNoObjects) {
    auto rows = services();
    // Fees may also arrive as JSON numbers: 80 must read "80元" without decimals, and 12.5 must
    // keep its fraction.
    rows[0]["COMMISSION_CHARGE"] = 80;
    rows[0]["COMMISSION_BUSINESS_FEE"] = 12.5;
    // The text entry sits between the first and second service, so the reply has four entries and
    // projArr must end up with three.
    rows.insert(rows.begin() + 1, "not a row");
    fnd::Value reply{{"error", msg::kHttpSuccess}, {"errormessage", ""}, {"result", rows}};
    // A scripted reply goes out as it stands, so the dealer's name and code are added to each row
    // by hand. The text entry is skipped because it cannot hold members.
    for (auto& r : reply["result"])
        if (r.is_object()) r["DLR_NAME"] = "上海示范4S店", r["DLR_CODE"] = "D001";
    http().script(kServices, HttpService::business(reply));
    page = open();
    EXPECT_EQ(page->projArr.size(), 3u);
    choose(0);
    EXPECT_EQ(row(4), "80元");
    EXPECT_EQ(row(5), "12.5元");
}

TEST_F(SchedulePageTest, AFetchWithoutRowsOrWithAnErrorLeavesTheFormWithoutDealerAndServices) {
    struct Case {
        const char* name;
        fnd::Value reply;
        bool spinnerStops;
    };
    const Case cases[] = {
        {"no rows",
         {{"error", msg::kHttpSuccess}, {"errormessage", ""}, {"result", fnd::Value::array()}},
         true},
        {"refused",
         {{"error", msg::kHttpNoData},
          {"errormessage", "未查询到该会员卡信息"},
          {"result", "未查询到该会员卡信息"}},
         false},
    };
    for (const auto& c : cases) {
        http().script(kServices, HttpService::business(c.reply));
        page = open();
        EXPECT_EQ(row(2), "") << c.name;
        EXPECT_EQ(page->MYactivity.lock()->isAnimating(), !c.spinnerStops) << c.name;
        // The service row still opens its list when there is nothing to choose from; the list just
        // has no rows.
        tapRow(3);
        auto list = driver.find<ui::ListPopover>("listView");
        ASSERT_TRUE(list) << c.name;
        EXPECT_EQ(list->tableView()->numberOfRows(0), 0) << c.name;
        list->dismiss();
        // With no service to choose, the submit stops at the service check, so neither round sends
        // an order.
        submit();
        EXPECT_EQ(alerts().back(), "|请选择服务类型") << c.name;
        ASSERT_TRUE(driver.answerAlert("确定"));
        // Leaves the page so that the next round opens a fresh one, with its own fetch and its own
        // scripted reply.
        ASSERT_TRUE(driver.pressBarButton("backButton"));
        driver.settle();
    }
    EXPECT_TRUE(paramsOf(kOrder).empty());
}

TEST_F(SchedulePageTest, TheChecksBeforeAnOrder) {
    page = open();
    submit();  // nothing chosen
    // Alerts are logged as title, bar, message. This one has no title, so its text starts with the
    // bar.
    EXPECT_EQ(alerts(), std::vector<std::string>{"|请选择服务类型"});
    ASSERT_TRUE(driver.answerAlert("确定"));
    EXPECT_TRUE(paramsOf(kOrder).empty());

    choose(2);
    const std::string fifty(50, 'a');
    // 51 characters, one over the limit, so the order is held back although a service is now
    // chosen.
    ASSERT_TRUE(driver.type("remarkTextView", fifty + "b"));
    submit();
    EXPECT_EQ(alerts().back(), "温馨提示|最多只能输入50个字");
    ASSERT_TRUE(driver.answerAlert("确定"));
    EXPECT_TRUE(paramsOf(kOrder).empty());

    // Exactly 50 characters must pass. The text is replaced because typing appends to what the
    // field already holds.
    ASSERT_TRUE(driver.replaceText(page->remarkTextView, fifty));
    submit();
    EXPECT_EQ(alerts().back(), "|预约成功!");
    const auto sent = paramsOf(kOrder);
    ASSERT_EQ(sent.size(), 1u);
    // Compared as JSON text, so the order of the members and their being strings count too. The
    // code and name come from the third service; the fees are not sent.
    EXPECT_EQ(
        fnd::toJson(sent[0]),
        R"({"IC_CARD_NO":"880000001","MEMBER_NO":"1","LINK_TEL":"13800000000","EXPECT_FINISH_DATE":"2026-12-17",)"
        R"("AGENT_DLR_CODE":"D001","LINK_MAN":"王伟","REMARK":")" +
            fifty + R"(","AGENT_TYPE_CODE":"AG05","AGENT_NAME":"上牌代办"})");
    // The form stays filled.
    EXPECT_EQ(row(3), "上牌代办");
    EXPECT_EQ(page->remarkTextView->text(), fifty);
}

TEST_F(SchedulePageTest, TheAnswersOfAnOrder) {
    // The tag tells the alerts apart: only a booked order's alert carries 1001, the others 0. The
    // refused case shows the service's own errormessage.
    struct Case {
        const char* name;
        HttpService::Scripted reply;
        const char* alert;
        int tag;
    };
    const Case cases[] = {
        {"booked", HttpService::business({{"error", msg::kHttpSuccess}, {"errormessage", ""}}), "|预约成功!",
         1001},
        {"refused", HttpService::business({{"error", msg::kHttpNoData}, {"errormessage", "代办服务不存在"}}),
         "|代办服务不存在", 0},
        {"no reply", HttpService::noReply(), "|您已超过预约次数限制", 0},
    };
    page = open();
    choose(0);
    ASSERT_TRUE(driver.type(page->fieldOfRow(1), "9"));  // the phone row takes typing
    // One page serves all three rounds, so after each answer, failures included, the spinner must
    // have stopped and the button must accept another tap.
    for (const auto& c : cases) {
        // Counting from here proves that each answer raises exactly one alert.
        const size_t before = alerts().size();
        http().script(kOrder, c.reply);
        submit();
        driver.settle();
        ASSERT_EQ(alerts().size(), before + 1) << c.name;
        EXPECT_EQ(alerts().back(), c.alert) << c.name;
        EXPECT_EQ(driver.alertLog().back().tag, c.tag) << c.name;
        EXPECT_FALSE(page->MYactivity.lock()->isAnimating()) << c.name;
        ASSERT_TRUE(driver.answerAlert("确定")) << c.name;
        EXPECT_EQ(pages().back(), "VQScheduleController") << c.name;  // the page stays
    }
    const auto sent = paramsOf(kOrder);
    ASSERT_EQ(sent.size(), 3u);
    // The typed 9 is appended to the stored number, giving twelve digits, and the order sends what
    // the row shows, not the stored profile value.
    EXPECT_EQ(fnd::stringMember(sent[0], "LINK_TEL"), "138000000009");
}

// Cells come back from the reuse pool in another order after a scroll: every value stays on its
// own row, on screen and in the order, also the phone typed between two scrolls.
TEST_F(SchedulePageTest, ScrollsBeforeTheOrderKeepEachValueOnItsRow) {
    page = open();
    const auto scroll = [&](double y) {
        ASSERT_TRUE(ui::drive::scrollTo(driver, page->tableView, {0, y}));
        driver.settle();
    };
    // Looks the cell up anew on each call, since after a scroll a different cell may stand at row
    // 1 and a field kept from earlier could belong to another row.
    const auto phoneField = [&] {
        auto cell = std::dynamic_pointer_cast<VQAppointCell>(page->tableView->cellForRow({0, 1}));
        return cell ? cell->appointField : nullptr;
    };
    // Scrolling away and back before anything is entered means the choice and the typing already
    // meet reused cells.
    scroll(200);
    scroll(0);
    choose(0);
    EXPECT_TRUE(driver.type(phoneField(), "9"));
    scroll(200);
    scroll(0);
    scroll(200);
    scroll(0);
    const std::vector<std::string> shown = {"王伟", "138000000009", "上海示范4S店", "年检代办",
                                            "80元", "150元",        "2026-12-17"};
    // Checks the text and the enabled state together: a reused cell must bring neither its former
    // value nor its former editability, and only the phone row may be edited.
    for (int r = 0; r < 7; ++r) {
        auto cell = std::dynamic_pointer_cast<VQAppointCell>(page->tableView->cellForRow({0, r}));
        ASSERT_TRUE(cell) << r;
        EXPECT_EQ(cell->appointField->text(), shown[static_cast<size_t>(r)]) << r;
        EXPECT_EQ(cell->appointField->isEnabled(), r == 1) << r;
    }
    submit();
    EXPECT_EQ(alerts().back(), "|预约成功!");
    const auto sent = paramsOf(kOrder);
    ASSERT_EQ(sent.size(), 1u);
    // An untouched remark is still sent, as an empty text.
    EXPECT_EQ(fnd::toJson(sent[0]),
              R"({"IC_CARD_NO":"880000001","MEMBER_NO":"1","LINK_TEL":"138000000009",)"
              R"("EXPECT_FINISH_DATE":"2026-12-17","AGENT_DLR_CODE":"D001","LINK_MAN":"王伟","REMARK":"",)"
              R"("AGENT_TYPE_CODE":"AG01","AGENT_NAME":"年检代办"})");
}

TEST_F(SchedulePageTest, ASecondTapWhileAnOrderRunsSendsNothing) {
    page = open();
    choose(0);
    // Taps without settling, which keeps the order pending for the checks that follow.
    ASSERT_TRUE(driver.tap("submitBtn"));
    // The checks passed; the order waits on the background queue.
    EXPECT_TRUE(page->isSubmitting());
    EXPECT_TRUE(page->MYactivity.lock()->isAnimating());
    EXPECT_FALSE(driver.tap("submitBtn"));  // disabled
    // Calls the handler directly, past the disabled button, so the page's own guard is tested too.
    // Without that guard two orders would arrive after the settle.
    page->precontractClick();               // and deaf, should anything reach it
    driver.settle();
    EXPECT_EQ(paramsOf(kOrder).size(), 1u);
    EXPECT_EQ(alerts(), std::vector<std::string>{"|预约成功!"});
    ASSERT_TRUE(driver.answerAlert("确定"));
    // After the answer the button takes the next order.
    submit();
    EXPECT_EQ(paramsOf(kOrder).size(), 2u);
}

TEST_F(SchedulePageTest, ThePickerWritesTheConfirmedDayAndKeepsItsFirstMinimum) {
    page = open();
    tapRow(6);
    auto picker = page->myDatePicker;
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->mode(), ui::DatePicker::Mode::Date);
    ASSERT_TRUE(picker->minimumDate());
    // Kept for the second opening, where the minimum must still be this value and not one counted
    // from the later time.
    const double minimum = *picker->minimumDate();
    EXPECT_EQ(minimum, rt.now() + 86400);
    // The first opening places the picker flush with the bottom of the screen: at a height of 568
    // its top is at 308, and the confirm button lines up with that edge.
    EXPECT_EQ(picker->frame(),
              ui::Rect(0, ui::screen::bounds().height() - 260, ui::screen::bounds().width(), 260));
    ASSERT_TRUE(page->cancelBtn && page->confirmBtn);
    EXPECT_EQ(page->confirmBtn->frame(), ui::Rect(270, picker->frame().y(), 50, 30));

    // The minimum falls on 2026-12-17, so three days later gives the 2026-12-20 expected in the
    // row.
    picker->pickDateByUser(minimum + 3 * 86400);
    ASSERT_TRUE(driver.tap("确定"));
    driver.settle();
    EXPECT_EQ(row(6), "2026-12-20");
    EXPECT_FALSE(page->confirmBtn);
    // Lets the closing animation finish. The picker then lies just below the 568-point screen,
    // fully transparent, but still exists; the confirm button was already gone before.
    driver.advance(0.6);
    EXPECT_EQ(picker->frame(), ui::Rect(0, 568, 320, 260));
    EXPECT_EQ(picker->alpha(), 0);

    // A later opening moves the same picker back; its minimum stays; cancelling keeps the day.
    rt.advance(3600);
    tapRow(6);
    EXPECT_EQ(page->myDatePicker, picker);
    EXPECT_EQ(picker->frame(), ui::Rect(0, page->view()->bounds().height() - 245, 320, 260));
    EXPECT_EQ(*picker->minimumDate(), minimum);
    // Five days after the minimum would be 2026-12-22; the row must not take it, because the
    // choice is cancelled.
    picker->pickDateByUser(minimum + 5 * 86400);
    ASSERT_TRUE(driver.tap("取消"));
    driver.settle();
    EXPECT_EQ(row(6), "2026-12-20");
}

TEST_F(SchedulePageTest, KeyboardClosesOnReturnAndOnATapAndBackWritesItsEvent) {
    page = open();
    auto phone = page->fieldOfRow(1);
    ASSERT_TRUE(phone);
    ASSERT_TRUE(phone->becomeFirstResponder());
    ASSERT_TRUE(driver.pressReturn("13800000000"));
    EXPECT_FALSE(phone->isFirstResponder());
    ASSERT_TRUE(page->remarkTextView->becomeFirstResponder());
    // The hint belongs to remarkField, while the typing goes into remarkTextView. It is cleared
    // when editing starts and returns when editing ends with no remark entered.
    EXPECT_EQ(page->remarkField->placeholder(), "");
    ASSERT_TRUE(driver.touchOutside());
    EXPECT_FALSE(page->remarkTextView->isFirstResponder());
    EXPECT_EQ(page->remarkField->placeholder(), "   备注:");
    submit();  // refused, and still written
    ASSERT_TRUE(driver.answerAlert("确定"));
    ASSERT_TRUE(driver.pressBarButton("backButton"));
    driver.settle();
    EXPECT_EQ(pages().size(), 1u);
    // The journal is compared whole and in order, so a missing, extra or swapped entry fails.
    EXPECT_EQ(vtest::journalFirstNumbers(), (std::vector<std::string>{"yy02", "yy0202", "yy0201"}));
}

// Set up at 07:00 in Beijing (23:00 UTC the day before): the first date is today's date there.
TEST_F(SchedulePageTest, SetUpBeforeEightInBeijingShowsTodaysDate) {
    // The clock must move before the page opens, because the first date is set during set-up.
    rt.advance(23 * 3600);  // 2026-12-17 07:00 +08:00
    page = open();
    EXPECT_EQ(row(6), "2026-12-17");
    // Confirms that dates are formatted in Beijing time; in UTC this moment still belongs to
    // 2026-12-16.
    EXPECT_EQ(fnd::formatDate(rt.now(), "yyyy-MM-dd"), "2026-12-17");
}

}  // namespace

namespace {

// An order on the form is the first booking of the member's agency list.
TEST_F(SchedulePageTest, AnOrderIsTheFirstSectionOfTheAgencyList) {
    // An older booking is stored first, so the list has two sections and the new order has to come
    // before it.
    world->edit([](fnd::Value& data) {
        data["agencyBookings"] = fnd::Value::array({{{"AGENT_SE_ID", "1001"},
                                                     {"IC_CARD_NO", "880000001"},
                                                     {"STATUS_NAME", "已完成"},
                                                     {"AGENT_NAME", "上牌代办"}}});
    });
    page = open();
    choose(0);
    ASSERT_TRUE(driver.type("remarkTextView", "请顺便检查一下灯光"));
    submit();
    ASSERT_EQ(alerts().back(), "|预约成功!");
    ASSERT_TRUE(driver.answerAlert("确定"));
    ASSERT_TRUE(driver.pressBarButton("backButton"));
    driver.settle();

    auto list = push<VQMyScheduleController>("VQMyScheduleController", [](auto&) {});
    ASSERT_TRUE(list);
    ASSERT_EQ(list->tableView()->numberOfSections(), 2);
    // The list puts the business fee, 150, before the charge, 80, the reverse of the form, and
    // shows both without the unit. The first row is the status of the new booking.
    const std::vector<std::string> shown = {"待受理", "年检代办",           "上海示范4S店", "150",
                                            "80",     "请顺便检查一下灯光", "2026-12-17"};
    for (int r = 0; r < 7; ++r) {
        auto cell = list->tableView()->cellForRow({0, r});
        ASSERT_TRUE(cell) << r;
        EXPECT_EQ(cell->detailTextLabel()->text(), shown[static_cast<size_t>(r)]) << r;
    }
}

}  // namespace
