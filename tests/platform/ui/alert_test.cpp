#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/RunLoop.h"
#include "support/TestRuntime.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Driver.h"

namespace {

using Log = std::vector<std::string>;

class Receiver : public ui::AlertViewDelegate, public ui::ActionSheetDelegate {
  public:
    explicit Receiver(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    void alertView(ui::AlertView& a, int index) override {
        log_->push_back("alert " + std::to_string(a.tag()) + " " + std::to_string(index));
    }
    void actionSheet(ui::ActionSheet& s, int index) override {
        log_->push_back("sheet " + s.buttonTitleAtIndex(index) + " " + std::to_string(index));
    }

  private:
    std::shared_ptr<Log> log_;
};

TEST(Alerts, ShownAtOnceOrWhenTheMainQueueRunsTheShow) {
    vtest::TestRuntime rt;
    ui::Driver d;
    auto now = ui::AlertView::create("用户名密码不能为空", std::nullopt, nullptr, "确定");
    now->show();
    EXPECT_EQ(d.panelsOnScreen(),
              (std::vector<std::string>{
                  "alert title \"用户名密码不能为空\" message none buttons [\"确定\" (cancel)]"}));

    // Queued on main: nothing until the queue has run the show; then the newer one is on top.
    auto later = ui::AlertView::create("", "请稍后再试", nullptr, "确定");
    later->setTag(1000);
    fnd::dispatchMain([later] { later->show(); });
    EXPECT_EQ(d.panelsOnScreen().size(), 1u);
    d.idle();
    ASSERT_EQ(d.panelsOnScreen().size(), 2u);
    EXPECT_EQ(d.panelsOnScreen().front(),
              "alert title \"\" message \"请稍后再试\" buttons [\"确定\" (cancel)] tag 1000");

    // Shown from a background thread: queued to main and marked in the log.
    auto fromWorker = ui::AlertView::create("服务器繁忙", "请稍后再试", nullptr, "确定");
    fnd::dispatchBackground([fromWorker] { fromWorker->show(); });
    d.idle();
    ASSERT_EQ(d.alertLog().size(), 3u);
    EXPECT_TRUE(d.alertLog()[2].requestedOffMain);
    EXPECT_FALSE(d.alertLog()[0].requestedOffMain);
    EXPECT_EQ(d.panelsOnScreen().size(), 3u);
}

TEST(Alerts, TheReceiverHearsTheTappedIndexAndIsKeptUntilAnswered) {
    vtest::TestRuntime rt;
    ui::Driver d;
    auto log = std::make_shared<Log>();

    // Index 0 is the cancel button; without one it is the first button.
    struct Case {
        std::optional<std::string> cancel;
        std::vector<std::string> others;
        std::string tap;
        int expected;
    };
    int tag = 1;
    for (const Case& c : {Case{"取消", {"确定"}, "确定", 1}, Case{"取消", {"确定"}, "取消", 0},
                          Case{std::nullopt, {"确定", "重试"}, "确定", 0}}) {
        auto receiver = std::make_shared<Receiver>(log);
        auto alert = ui::AlertView::create("t", "m", receiver, c.cancel, c.others);
        alert->setTag(tag);
        alert->show();
        // Neither the creator nor the caller keeps the receiver: the alert does.
        std::weak_ptr<Receiver> weak = receiver;
        receiver.reset();
        alert.reset();
        ASSERT_FALSE(weak.expired());
        ASSERT_TRUE(d.answerAlert(c.tap));
        EXPECT_EQ(log->back(), "alert " + std::to_string(tag) + " " + std::to_string(c.expected));
        EXPECT_TRUE(weak.expired());
        EXPECT_EQ(d.alertLog().back().answer, c.expected);
        ++tag;
    }

    // Two on screen: the newest is answered first, then the one below it.
    auto receiver = std::make_shared<Receiver>(log);
    auto timeout = ui::AlertView::create("请求数据超时", "网络环境差，请稍后再试", receiver, "确定");
    timeout->setTag(10);
    auto busy = ui::AlertView::create("服务器繁忙", "请稍后再试", receiver, "确定");
    busy->setTag(11);
    timeout->show();
    busy->show();
    log->clear();
    ASSERT_TRUE(d.answerAlert(0));
    ASSERT_TRUE(d.answerAlert(0));
    EXPECT_EQ(*log, (Log{"alert 11 0", "alert 10 0"}));
    auto none = d.answerAlert(0);
    EXPECT_FALSE(none);
    EXPECT_EQ(none.reason, "no alert or sheet on screen");
    EXPECT_FALSE(busy->tapButton(0));  // already answered
}

TEST(Alerts, BlockHandlerAndActionSheetOrder) {
    vtest::TestRuntime rt;
    ui::Driver d;
    auto log = std::make_shared<Log>();

    // A handler keeps what it captured until the alert is answered.
    auto captured = std::make_shared<int>(7);
    std::weak_ptr<int> weak = captured;
    {
        auto alert =
            ui::AlertView::create("账号已退出,请重新登录", std::nullopt, nullptr, std::nullopt, {"确定"});
        alert->setHandler(
            [captured, log](ui::AlertView&, int i) { log->push_back("handler " + std::to_string(i)); });
        alert->show();
    }
    captured.reset();
    EXPECT_FALSE(weak.expired());
    EXPECT_FALSE(d.answerSheet(0));  // the top panel is an alert
    ASSERT_TRUE(d.answerAlert("确定"));
    EXPECT_EQ(*log, (Log{"handler 0"}));
    EXPECT_TRUE(weak.expired());

    // Sheets: destructive first, the others, the cancel button last.
    auto receiver = std::make_shared<Receiver>(log);
    auto sheet = ui::ActionSheet::create("请选择车系", receiver, "取消", std::nullopt, {"A款", "B款"});
    EXPECT_EQ(sheet->buttonTitles(), (std::vector<std::string>{"A款", "B款", "取消"}));
    EXPECT_EQ(sheet->cancelButtonIndex(), 2);
    sheet->showInView(ui::View::create());
    ASSERT_TRUE(d.answerSheet("B款"));
    EXPECT_EQ(log->back(), "sheet B款 1");
    EXPECT_TRUE(d.panelsOnScreen().empty());
}

}  // namespace
