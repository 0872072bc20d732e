#include <gtest/gtest.h>

#include "foundation/Notifications.h"
#include "foundation/RunLoop.h"
#include "kits/CallCenter.h"
#include "kits/Composers.h"
#include "platform/kits/KitsFixture.h"

namespace {

using namespace kits;
using kitstest::KitsTest;

TEST_F(KitsTest, CallStatesArriveOffMainAndThePageMovesItsWorkToMain) {
    auto center = CallCenter::make();
    std::vector<std::string> log;
    // The thread is written into each entry, so the one list proves both where the handler ran and
    // that the work it dispatched moved to main.
    center->setCallEventHandler([&](const CallEvent& e) {
        log.push_back(std::string(callStateName(e.state)) + (fnd::isMainThread() ? " main" : " background"));
        if (e.state == CallState::Disconnected)
            fnd::dispatchMain(
                [&] { log.push_back(fnd::isMainThread() ? "socket work on main" : "wrong thread"); });
    });
    // The result is the number of observers reached: 1 while the center lives, 0 once it has been
    // reset.
    EXPECT_EQ(callStandIn().fireCallState(CallState::Dialing), 1);
    EXPECT_EQ(callStandIn().fireCallState(CallState::Disconnected), 1);
    rt.runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"dialing background", "disconnected background",
                                             "socket work on main"}));

    // The observer lives only as long as its owner.
    center.reset();
    EXPECT_EQ(callStandIn().fireCallState(CallState::Disconnected), 0);
}

// The mail entry notes whether the composer is still presented at the moment of the callback,
// which a check made after the run could not tell.
struct Page : MailComposerReceiver, MessageComposerReceiver {
    std::vector<std::string> heard;
    void mailComposeDidFinish(MailComposer& c, MailComposeResult r,
                              const std::optional<KitError>& e) override {
        heard.push_back("mail " + std::to_string(static_cast<int>(r)) + (e ? " error" : "") +
                        (c.isPresented() ? " still up" : ""));
    }
    void messageComposeDidFinish(MessageComposer&, MessageComposeResult r) override {
        heard.push_back("sms " + std::to_string(static_cast<int>(r)));
    }
};

TEST_F(KitsTest, ComposersRecordTheirFieldsAndResultsComeOnMainWithoutDismissing) {
    auto page = std::make_shared<Page>();
    // Only text sending is switched off, so the two checks below also show that the mail answer
    // does not depend on it.
    composerStandIn().canSendText = false;
    EXPECT_FALSE(MessageComposer::canSendText());
    EXPECT_TRUE(MailComposer::canSendMail());  // the device facts say yes
    {
        // The composers are local to this block, so the test's own handles are gone before the
        // results are sent. The results still arrive, which shows that a presented composer does
        // not need its maker to hold it.
        auto mail = MailComposer::make();
        mail->toRecipients = {"a@example.com"};
        mail->ccRecipients = {"b@example.com"};
        mail->subject = "主题";
        mail->setMessageBody("正文", false);
        mail->setReceiver(page);
        mail->present(page, true);
        auto sms = MessageComposer::make();
        sms->body = "hi";
        sms->recipients = {"13800000000"};
        sms->setReceiver(page);
        sms->present(page, true);
    }
    EXPECT_TRUE(composerStandIn().finishMail(MailComposeResult::Failed, KitError{1, "offline"}));
    EXPECT_TRUE(composerStandIn().finishMessage(MessageComposeResult::Sent));
    rt.runUntilIdle();
    // Failed is 3 and Sent is 1 as numbers. "still up" shows that a result does not dismiss the
    // composer; that is left to the page.
    EXPECT_EQ(page->heard, (std::vector<std::string>{"mail 3 error still up", "sms 1"}));
    // The record of presentations outlasts the results and keeps the order shown, so mail is at 0
    // and the message at 1.
    auto shown = presentations();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kit, "mail");
    EXPECT_EQ(shown[0].fields["cc"][0], "b@example.com");
    EXPECT_EQ(shown[0].fields["isHtml"], false);
    EXPECT_EQ(shown[1].fields["recipients"][0], "13800000000");
}

}  // namespace
