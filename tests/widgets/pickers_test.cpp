// The bottom choice and date-time panels: what the callback receives and when the panel goes.
#include <gtest/gtest.h>

#include "foundation/Clock.h"
#include "foundation/Dates.h"
#include "support/TestRuntime.h"
#include "ui/Driver.h"
#include "ui/DriverTables.h"
#include "widgets/VQChoicePickerView.h"
#include "widgets/VQDatepickView.h"

namespace {

// Shows each panel over a plain root page, taps a button by its title and compares what the
// callback received. The panel is given its callback before show(), and the driver must settle
// before a tap or a frame check. The choice panel is gone as soon as the tap returns, while the
// date panel needs the virtual clock moved first.
class PickerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        driver.showRoot(std::make_shared<ui::Page>());
        driver.settle();
    }
    // Declared before the driver, so the runtime is built first and is still there when the driver
    // is destroyed.
    vtest::TestRuntime rt;
    ui::Driver driver;
};

TEST_F(PickerTest, ChoicePanelHandsTheChosenTextOnConfirmOnly) {
    struct Case {
        const char* name;
        int kind;  // -1: never set
        int pick;  // -1: wheel untouched
        bool confirm;
        std::optional<std::string> delivered;  // nothing: no callback; "" : callback without label
    };
    const Case cases[] = {
        {"kind 5 untouched", 5, -1, true, "小型汽车"},        {"kind 5, second row", 5, 1, true, "大型汽车"},
        {"car series, picked", 2, 1, true, "Velmo K10"},      {"kind never set, untouched", -1, -1, true, ""},
        {"picked then cancelled", 3, 1, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto panel = VQChoicePickerView::create();
        // A negative kind skips this call, so confirming hands over a null label, which the
        // callback records as "".
        if (c.kind >= 0) panel->setSourceKind(c.kind);
        // Starts empty for each case, which keeps "no callback ran" apart from "callback ran
        // without a label".
        std::optional<std::string> got;
        panel->setBlock([&](VQChoicePickerView&, ui::Button&, const ui::LabelPtr& label) {
            got = label ? label->text() : "";
        });
        panel->show();
        driver.settle();
        // The screen is 320 by 568, so a 200 point panel resting on the bottom edge starts at y
        // 368.
        EXPECT_EQ(panel->frame(), (ui::Rect{0, 568 - 200, 320, 200}));
        if (c.pick >= 0) {
            EXPECT_TRUE(ui::drive::pickRow(driver, panel->pickView(), c.pick).ok);
        }
        EXPECT_TRUE(driver.tap(c.confirm ? "确定" : "取消").ok);
        EXPECT_EQ(got, c.delivered);
        // Either button takes the panel off at once.
        EXPECT_FALSE(panel->superview());
        EXPECT_EQ(panel->alpha(), 0);
    }
}

TEST_F(PickerTest, ChoiceListsAreTheSixBuiltInOnes) {
    const std::vector<size_t> sizes{2, 5, 2, 2, 3, 3};
    // Must stop the test on a mismatch, because the loop below indexes sourcAry() by the positions
    // of sizes.
    ASSERT_EQ(VQChoicePickerView::sourcAry().size(), sizes.size());
    for (size_t k = 0; k < sizes.size(); ++k) {
        auto panel = VQChoicePickerView::create();
        panel->setSourceKind(static_cast<int>(k));
        EXPECT_EQ(panel->pickView()->numberOfRows(0), static_cast<int>(sizes[k])) << k;
        // The label holds the first entry before the wheel moves, which is why an untouched
        // confirm still delivers a text.
        EXPECT_EQ(panel->resultLabel()->text(), VQChoicePickerView::sourcAry()[k][0]);
    }
    // A kind outside the lists shows an empty wheel.
    auto panel = VQChoicePickerView::create();
    panel->setSourceKind(9);
    EXPECT_EQ(panel->pickView()->numberOfRows(0), 0);
    EXPECT_FALSE(panel->resultLabelIfAny());
}

TEST_F(PickerTest, DatePanelKeepsItsStartDateUntilTheWheelMovesAndFadesOutOnHide) {
    // The exact comparisons below rely on the clock standing still between this reading and
    // create().
    const double made = fnd::now();
    auto panel = VQDatepickView::create();
    EXPECT_EQ(panel->datePicker()->minimumDate(), made + 86400);
    std::string got;
    panel->setBlock([&](VQDatepickView&, ui::Button&, const ui::LabelPtr& label) { got = label->text(); });
    panel->show();
    driver.settle();
    EXPECT_EQ(panel->contentViewHegithCon()->constant(), 250);
    auto r = driver.tap("确定");
    ASSERT_TRUE(r.ok) << r.reason << "\n" << driver.dumpScreen();
    EXPECT_EQ(got, fnd::formatDate(made, "yyyy-MM-dd HH:mm"));
    // Fades and shrinks over 0.3 s before it is removed.
    EXPECT_TRUE(panel->superview());
    // Alpha reads 0 while the panel is still attached, so only superview() tells whether it has
    // gone.
    EXPECT_EQ(panel->alpha(), 0);
    rt.advance(0.31);
    EXPECT_FALSE(panel->superview());

    auto second = VQDatepickView::create();
    second->show();
    driver.settle();
    // Two days and an hour lies about 25 hours past the earliest date the wheel accepts.
    ASSERT_TRUE(ui::drive::pickDate(driver, second->datePicker(), made + 2 * 86400 + 3600).ok);
    EXPECT_EQ(second->showLabel()->text(), fnd::formatDate(made + 2 * 86400 + 3600, "yyyy-MM-dd HH:mm"));
}

}  // namespace
