/*
 * Drives whole pages the way a person would, by taps, typing and tab choices, and checks what the
 * pages hear, why a tap is refused and which page counts as visible. LoginPage writes its delegate
 * calls and control events into a log shared with the test, so one comparison covers both the
 * calls and their order. The tests create the runtime first, then the driver, and show a root page
 * before they act on it. TabHolderPage puts a tab bar inside a plain page, which makes the driver
 * look through the nesting to find the page on screen.
 */
#include "ui/Driver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/TestRuntime.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationStack.h"
#include "ui/TabBarController.h"
#include "ui/TextField.h"

namespace {

using Log = std::vector<std::string>;

// A small login page: two fields wired to "end:" on the return key, a button, and a touch on
// the page that ends editing.
class LoginPage : public ui::Page, public ui::TextFieldDelegate {
  public:
    // The log is shared, so the test can read entries as the page adds them and clear it between
    // steps.
    explicit LoginPage(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    void viewDidLoad() override {
        // shared_from_this works only once a shared_ptr owns the page, so the wiring is done here
        // and not in the constructor, and the page must be made with make_shared.
        auto self = std::static_pointer_cast<LoginPage>(shared_from_this());
        auto title = ui::Label::create({20, 60, 280, 30});
        title->setText("登录");
        view()->addSubview(title);
        userID = ui::TextField::create({20, 100, 280, 40});
        userID->setName("userID");
        userID->setPlaceholder("用户名/VIN码");
        password = ui::TextField::create({20, 150, 280, 40});
        password->setName("password");
        password->setSecureTextEntry(true);
        // The braces hold copies of the two pointers, but both copies lead to the same fields, so
        // the wiring reaches the members.
        for (auto& f : {userID, password}) {
            f->setDelegate(self);
            f->addTarget(
                self, "end:", [](LoginPage& p, ui::Control&) { p.note("end:"); },
                ui::ControlEvent::EditingDidEndOnExit);
            // Logs the whole text after each change, so typing "ab" leaves "changed a" and then
            // "changed ab". The cast holds because this handler is added to text fields only.
            f->addTarget(
                self, "changed:",
                [](LoginPage& p, ui::Control& c) {
                    p.note("changed " + static_cast<ui::TextField&>(c).text());
                },
                ui::ControlEvent::EditingChanged);
            view()->addSubview(f);
        }
        loginButton = ui::Button::create({10, 210, 300, 50});
        loginButton->setName("loginButton");
        loginButton->setTitle("登录按钮");
        loginButton->addTarget(
            self, "login:", [](LoginPage& p) { p.note("login:"); }, ui::ControlEvent::TouchUpInside);
        view()->addSubview(loginButton);
    }
    // The page itself decides that a touch on it ends editing; touchOutside in the tests relies on
    // this override.
    void touchesBegan(ui::Point) override { view()->endEditing(true); }

    // The comma operator runs note, which returns nothing, and then yields true, so each question
    // is logged and answered with yes.
    bool textFieldShouldBeginEditing(ui::TextField& f) override {
        return note("shouldBegin " + f.name()), true;
    }
    void textFieldDidBeginEditing(ui::TextField& f) override { note("didBegin " + f.name()); }
    bool textFieldShouldReturn(ui::TextField& f) override { return note("shouldReturn " + f.name()), true; }
    bool textFieldShouldEndEditing(ui::TextField& f) override { return note("shouldEnd " + f.name()), true; }
    void textFieldDidEndEditing(ui::TextField& f) override { note("didEnd " + f.name()); }

    void note(const std::string& s) { log_->push_back(s); }
    // Null until viewDidLoad has run, so tests touch these only after showRoot.
    ui::TextFieldPtr userID, password;
    ui::ButtonPtr loginButton;

  private:
    std::shared_ptr<Log> log_;
};

TEST(Driver, TypingRunsThePersonsSequence) {
    vtest::TestRuntime rt;
    ui::Driver d;
    auto log = std::make_shared<Log>();
    auto page = std::make_shared<LoginPage>(log);
    d.showRoot(page);

    ASSERT_TRUE(d.type("用户名/VIN码", "ab"));  // found by its placeholder
    // type does more than insert characters: it begins editing, enters them one by one and presses
    // return. The return key is asked about first, then fires "end:", and only then does the field
    // give up editing, which is why no first responder is left.
    EXPECT_EQ(*log, (Log{"shouldBegin userID", "didBegin userID", "changed a", "changed ab",
                         "shouldReturn userID", "end:", "shouldEnd userID", "didEnd userID"}));
    EXPECT_EQ(page->userID->text(), "ab");
    EXPECT_EQ(ui::currentFirstResponder(), nullptr);

    // A tap begins editing; a touch on the page ends it where the page says so.
    log->clear();
    // Cleared above, the log now holds only this second run. Ending by a touch involves no return
    // key, so neither "shouldReturn" nor "end:" may appear.
    ASSERT_TRUE(d.tap("password"));
    EXPECT_EQ(ui::currentFirstResponder(), page->password);
    page->password->insertText("x");
    ASSERT_TRUE(d.touchOutside());
    EXPECT_EQ(*log, (Log{"shouldBegin password", "didBegin password", "changed x", "shouldEnd password",
                         "didEnd password"}));
}

TEST(Driver, TapsAreRefusedWithTheReason) {
    vtest::TestRuntime rt;
    ui::Driver d;
    auto log = std::make_shared<Log>();
    auto page = std::make_shared<LoginPage>(log);
    d.showRoot(page);

    // Shows that the button can be tapped before anything is in its way; here it is found by its
    // title, further down by its name.
    ASSERT_TRUE(d.tap("登录按钮"));
    EXPECT_EQ(log->back(), "login:");

    struct Case {
        std::string name;
        std::function<void()> arrange;
        std::string reason;
    };
    // Declared outside the cases because one of them fills it by reference and the clean-up after
    // each case has to reach it.
    ui::ViewPtr cover;
    // Each case puts one obstacle in place and names the exact reason expected. They run in order
    // on the same page, so each obstacle has to be gone before the next.
    const std::vector<Case> cases = {
        {"hidden", [&] { page->loginButton->setHidden(true); }, "hidden"},
        {"transparent", [&] { page->loginButton->setAlpha(0); }, "transparent"},
        {"disabled", [&] { page->loginButton->setEnabled(false); }, "disabled"},
        {"not interactive", [&] { page->loginButton->setUserInteractionEnabled(false); }, "not interactive"},
        {"covered",
         [&] {
             // Spans y 200 to 300 over the full width and so hides the whole button, which lies
             // between 210 and 260.
             cover = ui::View::create({0, 200, 320, 100});
             cover->setName("cover");
             page->view()->addSubview(cover);
         },
         "covered by ui::View \"cover\""},
        {"alert", [&] { ui::AlertView::create("t", std::nullopt, nullptr, "确定")->show(); },
         "an alert is on screen"},
    };
    for (const auto& c : cases) {
        c.arrange();
        // Cleared after arranging, so an entry found below can only come from the refused tap.
        log->clear();
        auto r = d.tap(page->loginButton);
        EXPECT_FALSE(r) << c.name;
        EXPECT_EQ(r.reason, c.reason) << c.name;
        EXPECT_TRUE(log->empty()) << c.name;
        // Undo for the next case.
        page->loginButton->setHidden(false);
        page->loginButton->setAlpha(1);
        page->loginButton->setEnabled(true);
        page->loginButton->setUserInteractionEnabled(true);
        if (cover) cover->removeFromSuperview();
        // Only the alert case leaves a panel up; answering its single button takes it away.
        if (d.app().topPanel()) d.answerAlert(0);
    }
    // With the obstacles undone the tap works again, so the refusals came from them and not from
    // lasting damage to the page.
    EXPECT_TRUE(d.tap("loginButton"));
    // Look-ups are scoped to the alert on top: the page's views are out of reach.
    ui::AlertView::create("t", std::nullopt, nullptr, "确定")->show();
    // Looked up by name, the button is not found at all, while the tap by pointer above found its
    // view and was refused because of the alert.
    EXPECT_EQ(d.tap("loginButton").reason, "no view \"loginButton\"");
}

TEST(Driver, AReleasedReceiverHearsNothing) {
    vtest::TestRuntime rt;
    ui::Driver d;
    auto log = std::make_shared<Log>();
    auto host = std::make_shared<ui::Page>();
    d.showRoot(host);
    auto field = ui::TextField::create({0, 100, 320, 40});
    field->setName("field");
    host->view()->addSubview(field);
    {
        // This page is never shown and serves only as delegate and target. The test's one
        // reference to it ends with the block, so the field must not keep it alive, nor call it
        // afterwards.
        auto gone = std::make_shared<LoginPage>(log);
        field->setDelegate(gone);
        field->addTarget(
            gone, "end:", [](LoginPage& p, ui::Control&) { p.note("end:"); },
            ui::ControlEvent::EditingDidEndOnExit);
    }
    // Typing still succeeds: with the delegate gone nobody is asked, and the field goes ahead as
    // if allowed.
    ASSERT_TRUE(d.type("field", "1"));
    EXPECT_EQ(field->text(), "1");
    EXPECT_TRUE(log->empty());
}

TEST(Driver, ScreenDumpMasksSecureFields) {
    vtest::TestRuntime rt;
    ui::Driver d;
    auto log = std::make_shared<Log>();
    auto page = std::make_shared<LoginPage>(log);
    d.showRoot(page);
    page->userID->setText("LSVAX4");
    page->password->setText("secret1");
    // Starts editing so that the dump has a first responder to report. It comes before the alert,
    // since a tap is refused while one is on screen.
    ASSERT_TRUE(d.tap("password"));
    ui::AlertView::create("登录失败", "请核对用户名和密码", nullptr, "确定")->show();

    const std::string dump = d.dumpScreen();
    // Indentation follows the nesting of the views. The password line has seven dots, one for each
    // character of "secret1", and ends with the editing mark set by the tap.
    const std::string expected =
        "ui::Window (0,0,320,568) key\n"
        "  ui::View \"windowContent\" (0,0,320,568)\n"
        "    ui::PageRootView (0,0,320,568) bg rgba(255,255,255,1) page (anonymous namespace)::LoginPage\n"
        "      ui::Label (20,60,280,30) no-touch text \"登录\" system 17 rgba(0,0,0,1)\n"
        "      ui::TextField \"userID\" (20,100,280,40) text \"LSVAX4\" placeholder \"用户名/VIN码\"\n"
        "      ui::TextField \"password\" (20,150,280,40) text \"•••••••\" secure editing\n";
    // Compares only the beginning of the dump, so what follows the password field is left open.
    EXPECT_EQ(dump.substr(0, expected.size()), expected) << dump;
    EXPECT_NE(dump.find("first responder: ui::TextField \"password\"\n"), std::string::npos) << dump;
    EXPECT_NE(
        dump.find(
            "panel: alert title \"登录失败\" message \"请核对用户名和密码\" buttons [\"确定\" (cancel)]"),
        std::string::npos);
    // Searches the whole dump, so the secret may not turn up in a later section either.
    EXPECT_EQ(dump.find("secret1"), std::string::npos);
    // Nor does the drawing record the secret.
    EXPECT_EQ(page->password->displayList().dump().find("secret1"), std::string::npos);
}

// A root page that holds a tab bar of two stacks as its child, its view at the given frame.
class TabHolderPage : public ui::Page {
  public:
    // The frame is kept until viewDidLoad, where the tab bar is created and placed.
    explicit TabHolderPage(ui::Rect tabsFrame) : tabsFrame_(tabsFrame) {}
    void viewDidLoad() override {
        for (const char* title : {"first", "second"}) {
            auto page = std::make_shared<ui::Page>();
            page->setTitle(title);
            pages.push_back(page);
        }
        tabs = ui::TabBarController::create();
        // The order is that of view controller containment: add the child, put its view in place,
        // then tell it that the move is complete.
        addChildViewController(tabs);
        tabs->setViewControllers(
            {ui::NavigationStack::create(pages[0]), ui::NavigationStack::create(pages[1])});
        tabs->view()->setFrame(tabsFrame_);
        view()->addSubview(tabs->view());
        tabs->didMoveToParentViewController(this);
    }
    std::shared_ptr<ui::TabBarController> tabs;
    std::vector<ui::PagePtr> pages;

  private:
    ui::Rect tabsFrame_;
};

TEST(Driver, FindsTheVisiblePageInsideAChildTabBarThatFillsItsParent) {
    vtest::TestRuntime rt;
    ui::Driver d;
    // The frame equals the window's 320 × 568, so the tab bar covers the whole root page.
    auto root = std::make_shared<TabHolderPage>(ui::Rect{0, 0, 320, 568});
    d.showRoot(root);
    d.settle();
    // The driver goes from the root through the tab bar and its selected stack to the page on top;
    // choosing tab 1 leads to the second page in the same way.
    EXPECT_EQ(d.visiblePage(), root->pages[0]);
    EXPECT_EQ(d.visibleTabBarController(), root->tabs);
    ASSERT_TRUE(d.selectTab(1));
    d.settle();
    EXPECT_EQ(d.visiblePage(), root->pages[1]);
    EXPECT_EQ(d.visibleNavigationStack(), root->pages[1]->navigationController());

    // Hidden, or covering only part of the page: the root is what is seen.
    root->tabs->view()->setHidden(true);
    // With the tab bar hidden the search stops at the root, and the tab bar can no longer be
    // operated either.
    EXPECT_EQ(d.visiblePage(), root);
    EXPECT_EQ(d.selectTab(0).reason, "no tab bar on screen");

    // At 300 of 568 points high the tab bar leaves part of the root in view, so the root counts as
    // the visible page and no tab bar is reported.
    auto partial = std::make_shared<TabHolderPage>(ui::Rect{0, 0, 320, 300});
    d.showRoot(partial);
    d.settle();
    EXPECT_EQ(d.visiblePage(), partial);
    EXPECT_FALSE(d.visibleTabBarController());
}

}  // namespace
