// Calls, composers and the photo picker: what is put on screen, by whom, and what the delegate
// hears back.
#include <gtest/gtest.h>

#include "VQ.IOS.SDK/media/VQCallApp.h"
#include "foundation/Device.h"
#include "foundation/Log.h"
#include "foundation/Runtime.h"
#include "kits/Camera.h"
#include "support/TestRuntime.h"
#include "ui/Driver.h"
#include "ui/WebView.h"

namespace {

const std::string kTag = "VQ.IOS.SDK_VQCallApp_callPhoto_提示：";

struct RecordingDelegate : CallAppDelegate {
    std::vector<std::string> heard;
    // Compared by address only and never dereferenced, so one field serves the message composer,
    // the mail composer and the picker.
    const void* lastSender = nullptr;
    kits::PickedMedia media;
    void CallAppViewControllerSMS(kits::MessageComposer& c, kits::MessageComposeResult r) override {
        // The result is kept as its number, so a sent message reads "sms 1".
        heard.push_back("sms " + std::to_string(int(r)));
        lastSender = &c;
    }
    void CallAppViewControllerEmail(kits::MailComposer& c, kits::MailComposeResult r,
                                    const std::optional<kits::KitError>& e) override {
        // The error text is added only when there is an error: a failed mail with the error
        // "offline" reads "mail 3 offline".
        heard.push_back("mail " + std::to_string(int(r)) + (e ? " " + e->message : ""));
        lastSender = &c;
    }
    void CallAppImagePickerController(kits::ImagePicker& p, const kits::PickedMedia& info) override {
        heard.push_back("picked");
        lastSender = &p;
        media = info;
    }
    void CallAppImagePickerControllerDidCancel(kits::ImagePicker& p) override {
        heard.push_back("cancelled");
        lastSender = &p;
    }
};

class CallAppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = std::make_shared<ui::Page>();
        // Only this root page is put on screen. The page under test never is, so what it presents
        // has to go through the root, and the tests check the presenter for that.
        driver.showRoot(root);
        driver.settle();
        page->setCallAppDelegate(delegate);
    }

    std::vector<std::string> lines() const { return fnd::Runtime::current().log().lines(); }

    vtest::TestRuntime rt;
    ui::Driver driver;
    ui::PagePtr root;
    std::shared_ptr<VQCallApp> page = VQCallApp::create();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(CallAppTest, EachCallAddsAZeroSizedWebViewThatDials) {
    page->callPhone("4008201234");
    page->callPhone("138 0000 1111");  // no URL: nothing is dialled
    page->callPhone("10086");
    std::vector<std::shared_ptr<ui::WebView>> webs;
    // The view may hold other subviews, so only the web views are collected.
    for (const auto& v : page->view()->subviews())
        if (auto w = std::dynamic_pointer_cast<ui::WebView>(v)) webs.push_back(w);
    // Three views for two dialled numbers: the view is added even when the number makes no URL.
    ASSERT_EQ(webs.size(), 3u);
    for (const auto& w : webs) EXPECT_EQ(w->frame(), (ui::Rect{0, 0, 0, 0}));
    EXPECT_EQ(webs[0]->loads().at(0).url, "tel://4008201234");
    EXPECT_EQ(fnd::urlOpener().opened(), (std::vector<std::string>{"tel://4008201234", "tel://10086"}));
}

TEST_F(CallAppTest, ComposersAreShownByTheRootPageAndReportThroughTheDelegate) {
    page->callSMS("您好", {"13800000000", "13900000000"});
    auto sms = kits::composerStandIn().presentedMessageComposer();
    ASSERT_TRUE(sms);
    EXPECT_EQ(sms->body, "您好");
    EXPECT_EQ(sms->recipients, (std::vector<std::string>{"13800000000", "13900000000"}));
    auto shown = kits::presentations("sms");
    ASSERT_EQ(shown.size(), 1u);
    // Compared by address, so it has to be this very page and not just any page.
    EXPECT_EQ(shown[0].presenter, root.get());
    EXPECT_TRUE(shown[0].animated);
    ASSERT_TRUE(kits::composerStandIn().finishMessage(kits::MessageComposeResult::Sent));
    // The report reaches the delegate through the run loop, so it has to run before the list is
    // read.
    rt.runUntilIdle();
    EXPECT_EQ(delegate->heard, std::vector<std::string>{"sms 1"});
    EXPECT_EQ(delegate->lastSender, sms.get());
    EXPECT_TRUE(sms->isPresented());  // the delegate dismisses, not the page

    // The copy and blind copy lists hold different addresses, so swapping the two would fail
    // below.
    page->callMail({"a@example.com"}, {"c@example.com"}, {"b@example.com"}, "主题", "<b>正文</b>");
    auto mail = kits::composerStandIn().presentedMailComposer();
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->toRecipients, std::vector<std::string>{"a@example.com"});
    EXPECT_EQ(mail->ccRecipients, std::vector<std::string>{"c@example.com"});
    EXPECT_EQ(mail->bccRecipients, std::vector<std::string>{"b@example.com"});
    EXPECT_EQ(mail->subject, "主题");
    EXPECT_EQ(mail->body, "<b>正文</b>");
    // Markup in the body does not switch it to HTML; the text goes into the composer as it stands.
    EXPECT_FALSE(mail->bodyIsHtml);
    EXPECT_EQ(kits::presentations("mail").at(0).presenter, root.get());
    ASSERT_TRUE(
        kits::composerStandIn().finishMail(kits::MailComposeResult::Failed, kits::KitError{1, "offline"}));
    rt.runUntilIdle();
    EXPECT_EQ(delegate->heard.back(), "mail 3 offline");
    EXPECT_EQ(delegate->lastSender, mail.get());
}

TEST_F(CallAppTest, ADeviceThatCannotSendGetsNoComposer) {
    kits::composerStandIn().canSendText = false;
    kits::composerStandIn().canSendMail = false;
    page->callSMS("x", {"1"});
    page->callMail({"a@example.com"}, {}, {}, "s", "b");
    EXPECT_TRUE(kits::presentations().empty());
    // False means that there was no composer to finish, which confirms from the other side that
    // none was presented.
    EXPECT_FALSE(kits::composerStandIn().finishMessage(kits::MessageComposeResult::Sent));
    EXPECT_FALSE(kits::composerStandIn().finishMail(kits::MailComposeResult::Sent));
    rt.runUntilIdle();
    EXPECT_TRUE(delegate->heard.empty());
}

TEST_F(CallAppTest, PhotoChoices) {
    struct Case {
        int64_t choice;
        bool hasCamera;
        std::string line;
        // Empty when the choice must present no picker at all, as for 2 and -1.
        std::optional<kits::ImageSource> source;
    };
    const std::string library = kTag + "从图片库取图片";
    const std::string camera = kTag + "从照相机取图片，如果没有摄像头设备则进入图片库选取图片";
    const std::string cancelled = kTag + "已取消";
    // Choice 1 on a device without a camera opens the library but logs the same line as with one,
    // so only the source tells the two cases apart.
    for (const Case& c : {Case{0, true, library, kits::ImageSource::PhotoLibrary},
                          Case{1, true, camera, kits::ImageSource::Camera},
                          Case{1, false, camera, kits::ImageSource::PhotoLibrary},
                          Case{2, true, cancelled, std::nullopt}, Case{-1, true, cancelled, std::nullopt}}) {
        SCOPED_TRACE(std::to_string(c.choice) + (c.hasCamera ? " with camera" : " without camera"));
        fnd::Runtime::current().log().clear();
        kits::cameraStandIn().hasCamera = c.hasCamera;
        // Pickers and presentations pile up over the cases, since nothing here dismisses them.
        // Each case is therefore measured against the state just before its call.
        const auto before = kits::imagePickerStandIn().presentedPicker();
        const size_t shown = kits::presentations().size();
        page->callPhoto(c.choice);
        EXPECT_EQ(lines(), std::vector<std::string>{c.line});
        auto picker = kits::imagePickerStandIn().presentedPicker();
        if (!c.source) {
            EXPECT_EQ(picker, before);
            EXPECT_EQ(kits::presentations().size(), shown);
            continue;
        }
        ASSERT_TRUE(picker);
        // Each call has to make a new picker and not present the last one again.
        EXPECT_NE(picker, before);
        EXPECT_EQ(picker->sourceType(), *c.source);
        EXPECT_TRUE(picker->allowsEditing());
        ASSERT_EQ(kits::presentations().size(), shown + 1);
        EXPECT_EQ(kits::presentations().back().kit, "imagePicker");
        EXPECT_EQ(kits::presentations().back().presenter, root.get());
    }
}

TEST_F(CallAppTest, PickerResultsGoToTheDelegate) {
    page->goLibrary();
    auto picker = kits::imagePickerStandIn().presentedPicker();
    ASSERT_TRUE(picker);
    auto image = ui::Image::make("photo", {40, 30});
    ASSERT_TRUE(kits::imagePickerStandIn().pick(image));
    rt.runUntilIdle();
    EXPECT_EQ(delegate->heard, std::vector<std::string>{"picked"});
    EXPECT_EQ(delegate->lastSender, picker.get());
    EXPECT_EQ(delegate->media.originalImage, image);
    // The page leaves the picker up after a choice, as it does with the composers.
    EXPECT_TRUE(picker->isPresented());

    page->goCamera();
    // The first picker is still presented, so the new one is fetched to tell which of them reports
    // the cancel.
    auto second = kits::imagePickerStandIn().presentedPicker();
    ASSERT_TRUE(kits::imagePickerStandIn().cancel());
    rt.runUntilIdle();
    EXPECT_EQ(delegate->heard.back(), "cancelled");
    EXPECT_EQ(delegate->lastSender, second.get());

    // Without a delegate the results go nowhere.
    delegate.reset();
    page->goLibrary();
    ASSERT_TRUE(kits::imagePickerStandIn().cancel());
    // The cancel is still delivered here, and the test passes when the page gets through it with
    // nobody to tell.
    rt.runUntilIdle();
}

}  // namespace
