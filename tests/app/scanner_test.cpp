// The code scanner over the camera stand-in: the read text reaches the opener's VIN field as
// read, the page closes, and the scan line sweeps on the virtual clock.
#include <gtest/gtest.h>

#include "app/MainStoryboard.h"
#include "support/TestRuntime.h"
#include "ui/Driver.h"
#include "ui/SceneRegistry.h"
#include "ui/TextField.h"
#include "widgets/RootViewController.h"

namespace {

// An opener with the field the scanner writes into.
class Opener : public ui::Page {
  public:
    // The field name is a parameter because the two kinds of opener name their VIN field
    // differently: "VINTextField" and "InPutVinTF".
    explicit Opener(std::string field) : field_(std::move(field)) {}
    void viewDidLoad() override {
        auto tf = ui::TextField::create({10, 100, 300, 30});
        tf->setName(field_);
        // A known old text lets a test tell an untouched field from one that was cleared or
        // overwritten.
        tf->setText("OLD");
        view()->addSubview(tf);
    }
    std::string text() { return view()->findByName<ui::TextField>(field_)->text(); }

  private:
    std::string field_;
};

class ScannerTest : public ::testing::Test {
  protected:
    // Has to run before open(), which creates the scanner by its scene name.
    void SetUp() override { registerMainStoryboard(); }
    // Lets pending page and timer work finish while the runtime and the driver still exist.
    void TearDown() override { rt.runUntilIdle(); }

    // Shows the opener first, so it is on screen when it presents the scanner. The receiver is set
    // before presenting: binding chooses setBDC, otherwise setUserRVC, and a scanner gets only one
    // of them.
    std::shared_ptr<RootViewController> open(const std::shared_ptr<Opener>& opener, bool binding) {
        driver.showRoot(opener);
        driver.settle();
        auto scanner = std::dynamic_pointer_cast<RootViewController>(
            ui::SceneRegistry::createPage("RootViewController"));
        // A fatal assertion cannot be used here, because it returns without a value and this
        // method returns the scanner.
        EXPECT_TRUE(scanner);
        if (binding)
            scanner->setBDC(opener);
        else
            scanner->setUserRVC(opener);
        opener->presentViewController(scanner, true);
        driver.settle();
        return scanner;
    }

    // Declared before the driver, so it is built first and destroyed last.
    vtest::TestRuntime rt;
    ui::Driver driver;
};

TEST_F(ScannerTest, TheFirstReadGoesToTheOpenersFieldAsReadAndClosesThePage) {
    struct Case {
        const char* name;
        const char* field;
        bool binding;
        const char* type;
        const char* text;
    };
    // The texts would show any tidying: the web address is no VIN, the second has small letters
    // and a blank, and "X" is far too short. Each must arrive unchanged. The cases also cover both
    // receivers.
    for (const auto& c :
         {Case{"web address", "VINTextField", false, kits::codeTypes::qr, "http://example.cn/a?b=1"},
          Case{"lower case", "InPutVinTF", true, kits::codeTypes::code128, "lvma12345 67890123"},
          Case{"aztec", "VINTextField", false, kits::codeTypes::aztec, "X"}}) {
        SCOPED_TRACE(c.name);
        auto opener = std::make_shared<Opener>(c.field);
        auto scanner = open(opener, c.binding);
        EXPECT_EQ(scanner->session()->output()->codeTypes(), RootViewController::codeTypes());
        EXPECT_TRUE(scanner->session()->isRunning());
        // The result is 1 with a scanner running; the test without a camera gets 0 from the same
        // call.
        EXPECT_EQ(kits::cameraStandIn().emitCode(c.type, c.text), 1);
        driver.settle();
        EXPECT_EQ(opener->text(), c.text);
        EXPECT_FALSE(opener->presentedViewController());
        // Closing the page must also end the reading and the line's timer, not just remove the
        // page from view.
        EXPECT_FALSE(scanner->session()->isRunning());
        EXPECT_FALSE(scanner->timer()->isValid());
    }
    EXPECT_EQ(RootViewController::codeTypes().size(), 10u);
}

TEST_F(ScannerTest, CancelAndAReadWithoutOpenerLeaveFieldsAlone) {
    auto opener = std::make_shared<Opener>("VINTextField");
    auto scanner = open(opener, false);
    ASSERT_TRUE(driver.tap("取消").ok);
    driver.settle();
    EXPECT_FALSE(opener->presentedViewController());
    EXPECT_FALSE(scanner->timer()->isValid());
    EXPECT_EQ(opener->text(), "OLD");

    // Nobody set as receiver: the read closes the page and changes nothing.
    driver.showRoot(opener);
    // Made directly instead of through open(), which sets one of the two receivers in either
    // branch.
    auto lone = std::make_shared<RootViewController>();
    opener->presentViewController(lone, false);
    driver.settle();
    kits::cameraStandIn().emitCode(kits::codeTypes::qr, "NEW");
    driver.settle();
    EXPECT_FALSE(opener->presentedViewController());
    EXPECT_EQ(opener->text(), "OLD");
}

TEST_F(ScannerTest, ScanLineSweepsDownAndBackEveryTwoPointEightSeconds) {
    auto opener = std::make_shared<Opener>("VINTextField");
    auto scanner = open(opener, false);
    // Opening the page takes virtual time, so the timer may have fired already; the later steps
    // allow for those fires.
    const int start = scanner->timer()->fireCount();
    // Each fire moves the line by 2 points from 110: after 3 fires it would stand at 116.
    EXPECT_EQ(scanner->line()->frame(), (ui::Rect{50, 110 + 2.0 * start, 220, 2}));
    // Advances only the steps still missing to fire 140. The extra 0.001 carries the clock past
    // that fire, so rounding cannot leave it out. The line is then at 110 + 2 * 140 = 390, where
    // the direction flag turns.
    rt.advance(140 * RootViewController::kStep - start * RootViewController::kStep + 0.001);
    EXPECT_EQ(scanner->timer()->fireCount(), 140);
    EXPECT_EQ(scanner->line()->frame().y(), 390);
    EXPECT_TRUE(scanner->upOrdown());
    // Another 140 fires take the line back up by 280 points, from 390 to 110, and the flag turns
    // again.
    rt.advance(140 * RootViewController::kStep);
    EXPECT_EQ(scanner->timer()->fireCount(), 280);
    EXPECT_EQ(scanner->line()->frame().y(), 110);
    EXPECT_FALSE(scanner->upOrdown());
}

TEST_F(ScannerTest, WithoutACameraThePageShowsButReadsNothing) {
    // Set before the page opens, so the session is built without an input.
    kits::cameraStandIn().hasCamera = false;
    auto opener = std::make_shared<Opener>("VINTextField");
    auto scanner = open(opener, false);
    EXPECT_FALSE(scanner->session()->hasInput());
    EXPECT_EQ(kits::cameraStandIn().emitCode(kits::codeTypes::qr, "NEW"), 0);
    // The hint and the back button must still be there although nothing can be read.
    EXPECT_TRUE(driver.find(RootViewController::kHint));
    EXPECT_EQ(scanner->navigationItem().leftBarButtonItem()->name(), "backButton");
}

}  // namespace
