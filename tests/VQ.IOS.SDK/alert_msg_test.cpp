// Library alerts on screen: the route's alerts answerable through the driver, the two dialogs
// of VQAlertMsg from main and from a worker with their indexes and tags reaching the delegate,
// and the waiting overlay over a background task.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "VQ.IOS.SDK/VQAlertRoute.h"
#include "VQ.IOS.SDK/media/VQAlertMsg.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/Runtime.h"
#include "support/TestRuntime.h"
#include "ui/Driver.h"
#include "widgets/Presenters.h"

namespace {

// Turns each delegate call into a plain string in arrival order, so one comparison of the list
// catches a missing, an extra or a swapped callback.
class Recorder : public VQAlertMsgDelegate {
  public:
    void VQAlertMsgView(ui::AlertView& alert, int index) override {
        // The tag is read from the alert and the index from the argument, so one string checks
        // both: tag 9 answered with its second button gives "clicked tag 9 index 1".
        calls.push_back("clicked tag " + std::to_string(alert.tag()) + " index " + std::to_string(index));
    }
    void VQhudWasHidden() override { calls.push_back("hud hidden"); }
    std::vector<std::string> calls;
};

class AlertMsgTest : public ::testing::Test {
  protected:
    void SetUp() override {
        widgets::installPresenters();  // as the app's start-up does
        // The counts of shown() checked below are absolute, 1 and then 2, so the record has to
        // start empty.
        VQAlertRoute::clearShown();
        msg = VQAlertMsg::init();
        // The fixture keeps its own reference to the recorder, which therefore outlives every
        // callback of a test however the message object holds it.
        msg->setVQAlertMsgdelegate(recorder);
    }
    // Expected titles and buttons go through the same bundle lookup as the dialogs, so the tests
    // do not depend on the language in use.
    std::string loc(const char* key) { return fnd::mainBundle().localizedString(key); }
    bool logged(std::string_view line) { return fnd::Runtime::current().log().contains(line); }

    // Declared first, so it is built before the driver, the recorder and the message object, and
    // is destroyed after them.
    vtest::TestRuntime rt;
    ui::Driver driver;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<VQAlertMsg> msg;
};

TEST_F(AlertMsgTest, RouteAlertsAreOnScreenAndAnswerable) {
    VQAlertRoute::show({"", "检测到当前网络不可用,请联网后重试", {"确定"}});
    ASSERT_EQ(driver.panelsOnScreen().size(), 1u);
    EXPECT_EQ(driver.alertLog().back().message, "检测到当前网络不可用,请联网后重试");
    // The empty title passed to show arrives as no title, not as an empty string.
    EXPECT_FALSE(driver.alertLog().back().title);
    ASSERT_EQ(VQAlertRoute::shown().size(), 1u);
    EXPECT_TRUE(driver.answerAlert("确定"));
    EXPECT_TRUE(driver.panelsOnScreen().empty());

    // From a worker: recorded and on screen once main has run the show.
    fnd::dispatchBackground([] { VQAlertRoute::show({"提示", "上传失败", {"确定"}}); });
    driver.idle();
    // Answering takes the panel away but not the record, so the first alert still counts here
    // while only the second is on screen.
    EXPECT_EQ(VQAlertRoute::shown().size(), 2u);
    EXPECT_EQ(driver.panelsOnScreen().size(), 1u);
}

// A runtime whose start-up installed no presenter (the service, a tool, another runtime after
// the app's) drops the core's alerts with a log line: nothing on screen, nothing recorded.
TEST(AlertRouteWithoutPresenter, DropsAndLogsTheAlertFromMainAndFromAWorker) {
    {
        vtest::TestRuntime first;
        widgets::installPresenters();
        // Proves that a presenter was really installed in the first runtime; without this the
        // missing one below would show nothing.
        EXPECT_TRUE(VQAlertRoute::presenter());
    }
    vtest::TestRuntime rt;
    ui::Driver driver;
    VQAlertRoute::clearShown();
    EXPECT_FALSE(VQAlertRoute::presenter());  // the earlier runtime's is gone with it

    VQAlertRoute::show({"", "检测到当前网络不可用,请联网后重试", {"确定"}});
    fnd::dispatchBackground([] { VQAlertRoute::show({"提示", "上传失败", {"确定"}}); });
    // The worker's alert must have had its turn on main before the checks, or they would find
    // nothing merely because it had not arrived yet.
    driver.idle();
    EXPECT_TRUE(driver.panelsOnScreen().empty());
    EXPECT_TRUE(driver.alertLog().empty());
    EXPECT_TRUE(VQAlertRoute::shown().empty());
    auto& log = fnd::Runtime::current().log();
    EXPECT_TRUE(log.contains(
        "VQ.IOS.SDK_VQAlertRoute_show_没有显示提示的界面,提示未显示:检测到当前网络不可用,请联网后重试"));
    EXPECT_TRUE(log.contains("VQ.IOS.SDK_VQAlertRoute_show_没有显示提示的界面,提示未显示:上传失败"));
}

TEST_F(AlertMsgTest, TheTwoDialogsReportTheirButtonIndexAndTag) {
    struct Case {
        // True asks through alertMsg, whose buttons are Cancel and then Confirm; false asks
        // through showMsg, which has Confirm alone. That is why Confirm is index 0 in the first
        // case and index 1 in the third.
        bool confirmation;
        long tag;
        const char* button;
        int index;
    };
    const Case cases[] = {
        {false, 7, "Confirm", 0},
        {true, 8, "Cancel", 0},
        {true, 9, "Confirm", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        // One recorder serves all three cases, and each expects exactly one call in the list.
        recorder->calls.clear();
        if (c.confirmation) {
            msg->alertMsg("确认删除?", c.tag);
        } else {
            msg->showMsg("已保存", c.tag);
        }
        ASSERT_EQ(driver.panelsOnScreen().size(), 1u);
        // A copy, so the reference to its last entry stays valid and unchanged while the alert is
        // answered below.
        const auto log = driver.alertLog();
        const auto& shown = log.back();
        EXPECT_EQ(shown.title, loc("Alert"));
        EXPECT_EQ(shown.tag, c.tag);
        const std::vector<std::string> buttons = c.confirmation
                                                     ? std::vector<std::string>{loc("Cancel"), loc("Confirm")}
                                                     : std::vector<std::string>{loc("Confirm")};
        EXPECT_EQ(shown.buttons, buttons);
        // A dialog with Confirm alone has no cancel button, which is reported as -1; in the
        // confirmation Cancel is at 0.
        EXPECT_EQ(shown.cancelIndex, c.confirmation ? 0 : -1);
        // Also clears the screen for the next pass, which begins by requiring exactly one panel.
        EXPECT_TRUE(driver.answerAlert(c.index));
        EXPECT_EQ(recorder->calls, std::vector<std::string>{"clicked tag " + std::to_string(c.tag) +
                                                            " index " + std::to_string(c.index)});
        EXPECT_TRUE(logged("VQ.IOS.SDK_VQAlertMsg_alertView_对话框回调:tag-" + std::to_string(c.tag) +
                           ";buttonIndex-" + std::to_string(c.index)));
    }
    EXPECT_TRUE(logged("VQ.IOS.SDK_VQAlertMsg_shouWithMessageOnMainThread_提示对话框:弹出提示"));
    EXPECT_TRUE(logged("VQ.IOS.SDK_VQAlertMsg_alertWithMessageOnMainThread_确认对话框:弹出提示"));
}

TEST_F(AlertMsgTest, AskedFromAWorkerTheAlertIsOnScreenWhenTheCallReturns) {
    std::atomic<bool> returned = false;
    std::atomic<size_t> panelsWhenReturned = 0;
    // The worker's closure owns a copy of this pointer, so the message object cannot go away
    // during the call.
    auto m = msg;
    fnd::dispatchBackground([m, &returned, &panelsWhenReturned] {
        m->showMsg("后台提示", 3);
        // Read on the worker directly after showMsg, so a count of 1 means the call waited for the
        // alert. It is stored before the flag, so main sees the final count once it sees the flag.
        panelsWhenReturned = ui::Application::shared().panelLog().size();
        returned = true;
    });
    // Main keeps running its loop while it waits, because the worker's call returns only after
    // main has put the alert up. Blocking main here would leave both waiting.
    ASSERT_TRUE(rt.runUntil([&] { return returned.load(); }, 5));
    EXPECT_EQ(panelsWhenReturned.load(), 1u);
    EXPECT_EQ(driver.alertLog().back().message, "后台提示");
}

TEST_F(AlertMsgTest, OverlayShowsWhileTheWorkRunsThenTellsTheDelegate) {
    auto root = ui::View::create({{0, 0}, {320, 568}});
    // Three states: 0 is not run yet, 1 is run on main, 2 is run on a worker. The closure shares
    // ownership of the counter.
    auto ranOffMain = std::make_shared<std::atomic<int>>(0);
    msg->shouHudMsg(
        "加载中", [ranOffMain] { *ranOffMain = fnd::isMainThread() ? 1 : 2; }, root);
    ASSERT_TRUE(msg->HUD());
    EXPECT_TRUE(msg->HUD()->isShown());
    EXPECT_EQ(msg->HUD()->labelText(), "加载中");
    EXPECT_EQ(msg->HUD()->superview(), root);
    EXPECT_EQ(ranOffMain->load(), 0);  // the work has not run yet: the overlay is up first
    EXPECT_TRUE(logged("VQ.IOS.SDK_VQAlertMsg_shouHudMsg:显示等待提示"));

    rt.runUntilIdle();
    EXPECT_EQ(ranOffMain->load(), 2);
    EXPECT_TRUE(recorder->calls.empty());  // fading out
    // The end of the work only starts the fade; the overlay is released and the delegate told once
    // this time has passed on the virtual clock.
    rt.advance(ui::ProgressHud::kFadeDuration);
    EXPECT_FALSE(msg->HUD());
    EXPECT_TRUE(root->subviews().empty());
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"hud hidden"});
    EXPECT_TRUE(logged("VQ.IOS.SDK_VQAlertMsg_hudWasHidden:隐藏等待提示后回调"));

    // Nothing shown: hiding does nothing.
    msg->hideHudMsg();
    // The log covers the whole test, so this also shows that an overlay ended by its own work does
    // not write this line.
    EXPECT_FALSE(logged("VQ.IOS.SDK_VQAlertMsg_hideHudMsg:隐藏等待提示"));
    EXPECT_EQ(recorder->calls.size(), 1u);
}

TEST_F(AlertMsgTest, HideHudMsgEndsTheOverlayBeforeTheWorkDoes) {
    auto root = ui::View::create({{0, 0}, {320, 568}});
    msg->shouHudMsg(
        "请稍候", [] {}, root);
    // Called before the test has run the main loop, so the overlay is hidden by hand while the end
    // of the work is still to be handled.
    msg->hideHudMsg();
    EXPECT_TRUE(logged("VQ.IOS.SDK_VQAlertMsg_hideHudMsg:隐藏等待提示"));
    rt.advance(ui::ProgressHud::kFadeDuration);
    EXPECT_FALSE(msg->HUD());
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"hud hidden"});
    rt.runUntilIdle();
    EXPECT_EQ(recorder->calls.size(), 1u);  // the work's end hides nothing twice
}

}  // namespace
