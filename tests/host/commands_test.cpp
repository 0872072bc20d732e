/*
 * Drives a small two-tab screen through ui::Driver and checks what the host makes of it: the text
 * report of the page, and the lookups that turn a typed word into views to tap. The fixture shows
 * the screen and settles it; a test then types, adds views or raises an alert, settles again, and
 * reads the report or the targets. The last two tests need no screen: they feed tables of lines
 * and values to the interpreter's static word splitter and value masker.
 */
#include "host/Commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "connection/AppKeys.h"
#include "connection/SessionKeys.h"
#include "connection/scoketDelegate.h"
#include "foundation/Device.h"
#include "host/ScreenReport.h"
#include "support/TestRuntime.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Controls.h"
#include "ui/Label.h"
#include "ui/NavigationStack.h"
#include "ui/TabBarController.h"
#include "ui/TextField.h"
#include "ui/WebView.h"

namespace {

// A login form under a navigation bar, in the first of two tabs; two buttons share a title.
class FormPage : public ui::Page {
  public:
    // The tests tell views apart by these frames: y 80 is the user field, 190 the login button,
    // 250 and 300 the two buttons with one title. Moving one means changing the expected values
    // further down.
    void viewDidLoad() override {
        setTitle("登录");
        auto user = ui::TextField::create({20, 80, 280, 40});
        user->setName("userID");
        user->setPlaceholder("用户名/VIN码");
        view()->addSubview(user);
        auto pw = ui::TextField::create({20, 130, 280, 40});
        pw->setName("password");
        pw->setSecureTextEntry(true);
        view()->addSubview(pw);
        auto login = ui::Button::create({20, 190, 280, 44});
        login->setName("loginButton");
        login->setTitle("登录");
        // Disabled on purpose: the report has to say so, while lookups by name and the list of
        // tappable names must still include the button.
        login->setEnabled(false);
        view()->addSubview(login);
        for (double y : {250.0, 300.0}) {
            auto ok = ui::Button::create({20, y, 280, 44});
            // No name is set, so these two can be found by their title only, and only a number
            // after it tells them apart.
            ok->setTitle("确定");
            view()->addSubview(ok);
        }
        auto numbered = ui::Label::create({20, 360, 280, 20});  // a text that looks like a pick
        numbered->setText("编号#1");
        view()->addSubview(numbered);
        auto gone = ui::Label::create({20, 900, 280, 20});  // below the screen
        gone->setText("看不见");
        view()->addSubview(gone);
    }
};

// Each test gets a fresh screen. The runtime is declared before the driver, so it is built first
// and destroyed last.
class ScreenReportTest : public ::testing::Test {
  protected:
    vtest::TestRuntime rt;
    ui::Driver d;
    void SetUp() override {
        auto tabs = ui::TabBarController::create();
        // The navigation stack puts a bar over the form, which the report lists on its own. The
        // second tab is an empty page, there to give the tab line a second entry beside the
        // selected one, marked with a star.
        auto first = ui::NavigationStack::create(std::make_shared<FormPage>());
        first->tabBarItem().title = "首页";
        auto second = std::make_shared<ui::Page>();
        second->tabBarItem().title = "我的";
        tabs->setViewControllers({first, second});
        d.showRoot(tabs);
        d.settle();
    }
};

TEST_F(ScreenReportTest, ReadsPageBarsViewsAndTabsInOrderWithThePasswordMasked) {
    // Typed in the opposite order to the layout, so the order checks at the end cannot pass merely
    // because the report follows the typing.
    ASSERT_TRUE(d.type("password", "s3cret!"));
    ASSERT_TRUE(d.type("userID", "volma"));
    d.settle();
    std::string report = host::screenReport(d);
    EXPECT_NE(report.find("FormPage \"登录\""), std::string::npos) << report;
    EXPECT_NE(report.find("navigation: \"登录\""), std::string::npos) << report;
    EXPECT_NE(report.find("TextField #userID \"volma\" placeholder \"用户名/VIN码\""), std::string::npos)
        << report;
    EXPECT_NE(report.find("Button #loginButton \"登录\" disabled"), std::string::npos) << report;
    EXPECT_NE(report.find("tabs: [0] 首页* [1] 我的"), std::string::npos) << report;
    // The search leaves off the password's last character, so a report that cut the text short
    // would still be caught.
    EXPECT_EQ(report.find("s3cret"), std::string::npos) << report;
    // Stops after the first bullet, which leaves the number of bullets open.
    EXPECT_NE(report.find("TextField #password \"•"), std::string::npos) << report;
    EXPECT_EQ(report.find("看不见"), std::string::npos) << "off-screen views are left out\n" << report;
    // Reading order: the user field before the password, the password before the button.
    EXPECT_LT(report.find("#userID"), report.find("#password"));
    // A missing name would give npos, the largest size_t, and pass as the right-hand side; the
    // presence checks above cover that case.
    EXPECT_LT(report.find("#password"), report.find("#loginButton"));
}

TEST_F(ScreenReportTest, TargetsByNameTextOrPlaceholderAndAmbiguity) {
    struct Case {
        std::string target;
        size_t found;
        std::string firstName;
    };
    // The label below the screen is in the view tree yet counts as not found, just like a text
    // that no view has.
    for (const auto& c : std::vector<Case>{
             {"loginButton", 1, "loginButton"},
             {"用户名/VIN码", 1, "userID"},
             {"确定", 2, ""},
             {"看不见", 0, ""},
             {"没有这个", 0, ""},
         }) {
        auto views = host::findTargets(d, c.target);
        // Has to be fatal: front() on an empty list is undefined.
        ASSERT_EQ(views.size(), c.found) << c.target;
        if (c.found == 1) {
            EXPECT_EQ(views.front()->name(), c.firstName) << c.target;
        }
    }
    // Tabs are offered by their titles, next to the names of views on the page.
    auto names = host::tappableNames(d);
    EXPECT_NE(std::find(names.begin(), names.end(), "我的"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "loginButton"), names.end());
}

TEST_F(ScreenReportTest, TargetNumberedPicksOneOfSeveralInReadingOrderCountedFromOne) {
    struct Case {
        std::string target;
        std::optional<double> y;  // of the one view found; nothing: none
    };
    // The number after the last # counts matches from one, so 0, a number past the last match, an
    // empty number and a letter all find nothing. The label whose whole text ends in #1 is found
    // by that text, while the part before its # alone matches no view.
    for (const auto& c : std::vector<Case>{
             {"确定#1", 250},
             {"确定#2", 300},
             {"确定#3", std::nullopt},
             {"确定#0", std::nullopt},
             {"确定#", std::nullopt},
             {"确定#x", std::nullopt},
             {"loginButton#1", 190},
             {"用户名/VIN码#1", 80},  // by placeholder too
             {"编号#1", 360},         // a view that says so itself comes first
             {"编号", std::nullopt},
             {"看不见#1", std::nullopt},
         }) {
        auto views = host::findTargets(d, c.target);
        // At most one view comes back here, even for the title that finds two without a number.
        ASSERT_EQ(views.size(), c.y ? 1u : 0u) << c.target;
        if (c.y) {
            EXPECT_EQ(views.front()->frame().y(), *c.y) << c.target;
        }
    }
}

TEST_F(ScreenReportTest, AlertOnTopIsListedWithButtonIndexes) {
    // The cancel button takes index 0 and the other titles follow it.
    auto alert = ui::AlertView::create("提示", "账号已退出,请重新登录", nullptr, "取消", {"确定"});
    alert->show();
    d.settle();
    std::string report = host::screenReport(d);
    EXPECT_NE(report.find("alert: \"提示\" \"账号已退出,请重新登录\" [0] 取消 [1] 确定"), std::string::npos)
        << report;
    // Under an alert a finger reaches only the alert.
    EXPECT_TRUE(host::findTargets(d, "loginButton").empty());
}

TEST_F(ScreenReportTest, CoveredTargetsAreNotOfferedAndNewKindsOfViewDescribeThemselves) {
    auto page = d.visiblePage();
    ASSERT_TRUE(page);
    // A switch and a chart-like view of a kind the host has never heard of.
    class Gauge : public ui::View {
      public:
        using ui::View::View;
        std::string describe() const override { return "gauge 72%"; }
        std::vector<std::string> tapParts() const override { return {"油量"}; }
        // Stores the comparison's result and returns it, so a tap on an unknown part is refused
        // and also clears the flag.
        bool tapPart(const std::string& part) override { return tapped = part == "油量"; }
        bool tapped = false;
    };
    auto sw = ui::Switch::create({20, 360, 51, 31});
    sw->setName("pushSwitch");
    sw->setOn(true);
    page->view()->addSubview(sw);
    auto gauge = ui::make<Gauge>(ui::Rect{20, 400, 100, 40});
    page->view()->addSubview(gauge);
    d.settle();
    std::string report = host::screenReport(d);
    EXPECT_NE(report.find("Switch #pushSwitch on"), std::string::npos) << report;
    EXPECT_NE(report.find("Gauge gauge 72%"), std::string::npos) << report;
    // Looked up by the part's text, since the gauge itself has no name.
    auto holders = host::findPartHolders(d, "油量");
    ASSERT_EQ(holders.size(), 1u);
    ASSERT_TRUE(d.tapPart(holders.front(), "油量"));
    EXPECT_TRUE(gauge->tapped);

    // A sheet of glass over the lower half: what lies under it is no target any more.
    auto glass = ui::View::create({0, 284, 320, 284});
    glass->setName("glass");
    page->view()->addSubview(glass);
    d.settle();
    // The upper button spans y 250 to 294 and the glass starts at 284: only its last 10 points are
    // covered and its middle at 272 is free, so it stays a target. The lower one, 300 to 344, is
    // covered whole.
    EXPECT_EQ(host::findTargets(d, "确定").size(), 1u);  // the lower of the two is under the glass
    EXPECT_TRUE(host::findTargets(d, "pushSwitch").empty());
    EXPECT_TRUE(host::findPartHolders(d, "油量").empty());
    EXPECT_EQ(host::findTargets(d, "loginButton").size(), 1u);
    auto names = host::tappableNames(d);
    EXPECT_EQ(std::find(names.begin(), names.end(), "pushSwitch"), names.end());
    // The covering view is offered itself, by its name.
    EXPECT_NE(std::find(names.begin(), names.end(), "glass"), names.end());
}

TEST_F(ScreenReportTest, PagesOfTilesListOnlyThePageScrolledTo) {
    auto page = d.visiblePage();
    ASSERT_TRUE(page);
    // Three tiles a row, a third of the width each, as the home page lays them out: the last
    // column of a page ends on the next page's first point up to a rounding sliver.
    auto tiles = ui::ScrollView::create({0, 400, 320, 100});
    tiles->setPagingEnabled(true);
    tiles->setContentSize({640, 100});
    // Not exact in binary, so the third tile's right edge, 2 * width + width, may miss 320 by a
    // rounding error. Such a sliver must not bring a tile of the first page into the report.
    const double width = 320.0 / 3;
    for (int p = 0; p < 2; ++p)
        for (int col = 0; col < 3; ++col) {
            auto tile = ui::Button::create({col * width + p * 320, 0, width, 100});
            tile->setTitle("页" + std::to_string(p) + "列" + std::to_string(col));
            tiles->addSubview(tile);
        }
    page->view()->addSubview(tiles);
    // Shows content x 320 to 640, which is exactly the second page.
    tiles->setContentOffset({320, 0});
    d.settle();
    const std::string report = host::screenReport(d);
    for (int col = 0; col < 3; ++col) {
        const std::string shown = "页1列" + std::to_string(col), gone = "页0列" + std::to_string(col);
        EXPECT_NE(report.find(shown), std::string::npos) << shown << "\n" << report;
        EXPECT_EQ(report.find(gone), std::string::npos) << gone << "\n" << report;
        EXPECT_EQ(host::findTargets(d, shown).size(), 1u) << shown;
        EXPECT_TRUE(host::findTargets(d, gone).empty()) << gone;
    }
}

TEST_F(ScreenReportTest, AddressesTheAppOpensAreShown) {
    auto page = d.visiblePage();
    ASSERT_TRUE(page);
    // A web view of no size that only dials, as the call-centre buttons make one.
    auto dialer = ui::WebView::create({0, 0, 0, 0});
    dialer->setName("callWebView");
    page->view()->addSubview(dialer);
    dialer->loadRequest("tel://4008205566");
    d.settle();
    std::string report = host::screenReport(d);
    EXPECT_NE(report.find("WebView #callWebView address tel://4008205566 dialled"), std::string::npos)
        << report;
    // The line break in the search makes the address the end of its line.
    EXPECT_NE(report.find("opened: tel://4008205566\n"), std::string::npos) << report;
    // A page for the browser, its signature masked.
    fnd::urlOpener().open("http://127.0.0.1:8080/topup?cardNo=8986&time=17&sign=0a1b2c#top");
    report = host::screenReport(d);
    // Only the signature's value is replaced; the other parameters and the fragment after it stay
    // readable.
    EXPECT_NE(report.find("opened: http://127.0.0.1:8080/topup?cardNo=8986&time=17&sign=******#top\n"),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("0a1b2c"), std::string::npos) << report;
    // The web view's own line still carries this address, but followed by a word. With the line
    // break the search can match only an address that ends its line, as the earlier "opened" line
    // did.
    EXPECT_EQ(report.find("tel://4008205566\n"), std::string::npos) << "only the last address\n" << report;
}

TEST(HostCommandWords, SplitKeepsQuotedBlanks) {
    struct Case {
        std::string line;
        std::vector<std::string> words;
        bool error;
    };
    // An unclosed quote reports an error and still returns the words read so far. Empty quotes
    // make an empty word instead of vanishing. In the case with the note, the line holds two
    // backslashes before the closing quote: they become one backslash, and the quote then closes
    // the word.
    for (const auto& c : std::vector<Case>{
             {"tap loginButton", {"tap", "loginButton"}, false},
             {"  type  \"user name\"  a b ", {"type", "user name", "a", "b"}, false},
             {"expect \"say \\\"hi\\\"\" 3", {"expect", "say \"hi\"", "3"}, false},
             {"type f \"\"", {"type", "f", ""}, false},
             {"tap \"open", {"tap", "open"}, true},
             // A straight quote and a backslash, in quotes or out; a lone backslash stays.
             {"type f a\\\"b", {"type", "f", "a\"b"}, false},
             {"type f \\\"", {"type", "f", "\""}, false},
             {"type f \"a\\\\\" # a note", {"type", "f", "a\\"}, false},
             {"type f C:\\dir", {"type", "f", "C:\\dir"}, false},
             // A comment begins a word outside quotes.
             {"tap field#2 # the second", {"tap", "field#2"}, false},
             {"type f \"#1\" #", {"type", "f", "#1"}, false},
             {"# a line of its own", {}, false},
         }) {
        // Starts empty and must stay so for a good line, as the text alone signals failure.
        std::string error;
        EXPECT_EQ(host::Interpreter::split(c.line, &error), c.words) << c.line;
        EXPECT_EQ(!error.empty(), c.error) << c.line;
    }
}

TEST(HostCommandWords, DefaultsMaskPasswordsKeysAndSessions) {
    struct Case {
        std::string key;
        fnd::Value value;
        std::string shown;
    };
    // The mask is six stars whatever the length, so "x" and a 16-character key look alike. An
    // empty password is shown as empty, which tells an unset one from a hidden one. Inside a
    // dictionary the inner keys decide: "pwd" is masked although "profile" is not.
    for (const auto& c : std::vector<Case>{
             {"password", "hunter2", "\"******\""},
             {"userPassWord", "x", "\"******\""},
             {session::kConversationIdKey, "A1B2", "\"******\""},
             {"sessionDynamicKey", "0123456789abcdef", "\"******\""},
             {"password", "", "\"\""},
             {appkeys::kMainMenu, fnd::Value::array({"行程分析", "车辆状态"}), "[\"行程分析\",\"车辆状态\"]"},
             {scoketDelegate::kPortKey, "9001", "\"9001\""},
             {"profile", fnd::Value{{"userName", "volma"}, {"pwd", "x"}},
              "{\"userName\":\"volma\",\"pwd\":\"******\"}"},
         }) {
        EXPECT_EQ(host::Interpreter::maskedValue(c.key, c.value), c.shown) << c.key;
    }
}

}  // namespace
