/*
 * Works a wheel picker and a date picker on a shown page, both through the driver's finger-like
 * picks and through direct setters, and checks that only the picks notify. The wheel gets its rows
 * from one object that is data source and delegate at once and counts the labels it makes and
 * reuses. The date test runs on the test clock, so its expected texts are fixed.
 */
#include "ui/Picker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/Clock.h"
#include "support/TestRuntime.h"
#include "ui/DatePicker.h"
#include "ui/Driver.h"
#include "ui/DriverTables.h"
#include "ui/Label.h"

namespace {

// One wheel of texts shown as labels (reused when offered), 30 points a row.
class Choices : public ui::WheelPickerDataSource, public ui::WheelPickerDelegate {
  public:
    std::vector<std::string> rows{"小型汽车", "大型汽车", "挂车", "摩托车", "农用车", "教练车", "其他"};
    std::vector<int> picked;
    int made = 0, reused = 0;
    int numberOfRows(ui::WheelPicker&, int) override { return static_cast<int>(rows.size()); }
    ui::ViewPtr viewForRow(ui::WheelPicker&, int row, int, ui::ViewPtr reusing) override {
        // The cast gives null both when no view is offered and when the offered one is not a
        // label, so either case makes a new label.
        auto label = std::dynamic_pointer_cast<ui::Label>(reusing);
        if (label)
            ++reused;
        else {
            label = ui::Label::create();
            ++made;
        }
        // Set on both paths, since a reused label still carries the text of its former row.
        label->setText(rows[row]);
        return label;
    }
    std::optional<double> rowHeight(ui::WheelPicker&, int) override { return 30; }
    void didSelectRow(ui::WheelPicker&, int row, int) override { picked.push_back(row); }
};

TEST(Pickers, WheelRowsArePickedByAFingerAndRowViewsReused) {
    vtest::TestRuntime rt;
    ui::Driver d;
    auto page = std::make_shared<ui::Page>();
    d.showRoot(page);
    auto wheel = ui::WheelPicker::create(ui::Rect{0, 0, 320, 90});
    auto choices = std::make_shared<Choices>();
    wheel->setDataSource(choices);
    wheel->setDelegate(choices);
    page->view()->addSubview(wheel);

    EXPECT_EQ(wheel->numberOfRows(0), 7);
    EXPECT_EQ(wheel->selectedRow(0), 0);
    EXPECT_EQ(wheel->titleForRow(0, 0), "小型汽车");
    // The selected row is centred: row 0 starts at (90 - 30) / 2 = 30, so row 1 starts at 60. Row
    // 5 would start at 180, below the 90-point wheel, and has no view.
    EXPECT_EQ(wheel->viewForRow(1, 0)->frame(), (ui::Rect{0, 60, 320, 30}));
    EXPECT_FALSE(wheel->viewForRow(5, 0));

    // In code: no callback. By a finger: did-select, and rows that left the wheel come back.
    wheel->selectRow(2, 0);
    EXPECT_TRUE(choices->picked.empty());
    ASSERT_TRUE(ui::drive::pickRow(d, wheel, 6));
    // The wheel travels from row 2 to row 6, yet only the row it stops on is reported.
    EXPECT_EQ(choices->picked, (std::vector<int>{6}));
    EXPECT_EQ(wheel->selectedRow(0), 6);
    EXPECT_EQ(wheel->titleForRow(6, 0), "其他");
    EXPECT_GT(choices->reused, 0);
    // Seven rows exist but about three fit at a time, so a wheel that made a label for each row
    // would exceed this limit.
    EXPECT_LE(choices->made, 5);
    EXPECT_FALSE(ui::drive::pickRow(d, wheel, 7));
    EXPECT_FALSE(ui::drive::pickRow(d, wheel, 0, 1));
}

TEST(Pickers, DatePickerClampsToItsMinimumAndSendsValueChangedOnAPick) {
    vtest::TestRuntime rt;
    ui::Driver d;
    auto page = std::make_shared<ui::Page>();
    d.showRoot(page);
    double made = fnd::now();
    auto picker = ui::DatePicker::create(ui::Rect{0, 0, 320, 200});
    picker->setLocale("zh_CN");
    page->view()->addSubview(picker);
    // Exact equality works because the test clock stands still between reading it and creating the
    // picker.
    EXPECT_EQ(picker->date(), made);
    double readBefore = picker->date();
    picker->setMinimumDate(made + 86400);
    EXPECT_EQ(picker->date(), made + 86400);

    std::vector<std::string> shown;
    picker->addAction(
        "dateChanged:", [&](ui::Control& c) { shown.push_back(c.displayText()); },
        ui::ControlEvent::ValueChanged);
    // Earlier than the minimum: the wheels stop at it. Setting in code sends nothing.
    ASSERT_TRUE(ui::drive::pickDate(d, picker, made));
    // Three days after the start and without an event, so the list below has two entries rather
    // than three. The clock then moves on a week, and neither the picker's minimum nor the next
    // pick is shifted by it.
    picker->setDate(made + 3 * 86400);
    rt.advance(7 * 86400);
    // Two days and one hour after the start lies above the one-day minimum, so it is taken as it
    // is: 08:00 becomes 09:00.
    ASSERT_TRUE(ui::drive::pickDate(d, picker, made + 2 * 86400 + 3600));
    // 2026-12-16 08:00 +08:00 is the test clock's start.
    EXPECT_EQ(shown, (std::vector<std::string>{"2026-12-17 08:00", "2026-12-18 09:00"}));
    EXPECT_EQ(picker->minimumDate(), made + 86400);
    EXPECT_LT(readBefore, *picker->minimumDate());
    picker->setMode(ui::DatePicker::Mode::Date);
    EXPECT_EQ(picker->displayText(), "2026-12-18");
}

}  // namespace
