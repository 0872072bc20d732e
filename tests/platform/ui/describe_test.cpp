// What views say of themselves for the app host's screen report, parts a finger taps inside a
// view, and the driver's corrections of a field.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/TestRuntime.h"
#include "ui/BarChartView.h"
#include "ui/Button.h"
#include "ui/Controls.h"
#include "ui/Driver.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ListPopover.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/WebView.h"

namespace {

using Log = std::vector<std::string>;

// The descriptions are compared in full, so wording, quotes and the order of the parts are fixed
// here. Each view is made when its case runs and described at once, with no turn of the run loop
// in between.
TEST(ViewDescribe, SaysTheTextAndStatesAPersonSees) {
    vtest::TestRuntime rt;
    struct Case {
        std::string what;
        std::function<ui::ViewPtr()> make;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"plain view", [] { return ui::View::create(); }, ""},
        {"label",
         [] {
             auto l = ui::Label::create();
             l->setText("车辆状态");
             return l;
         },
         "\"车辆状态\""},
        {"disabled button",
         [] {
             auto b = ui::Button::create();
             b->setTitle("登录");
             b->setEnabled(false);
             return b;
         },
         "\"登录\" disabled"},
        {"secure field",
         [] {
             auto f = ui::TextField::create();
             // The six characters come out as six bullets, so the report gives away the length of
             // a secure text but not its content.
             f->setText("s3cret");
             f->setPlaceholder("密码");
             f->setSecureTextEntry(true);
             return f;
         },
         "\"••••••\" placeholder \"密码\" secure"},
        {"switch",
         [] {
             auto s = ui::Switch::create();
             s->setOn(true);
             return s;
         },
         "on"},
        {"slider",
         [] {
             auto s = ui::Slider::create();
             s->setValue(0.25f);
             return s;
         },
         "value 0.25"},
        {"segments",
         [] {
             auto s = ui::SegmentedControl::create({"日", "周", "月"});
             // The index in the description counts from zero, so the middle segment of three reads
             // "segment 1".
             s->setSelectedSegmentIndex(1);
             return s;
         },
         "[日|周|月] segment 1"},
        {"empty text view", [] { return ui::TextView::create(); }, "empty"},
        {"web view",
         [] {
             auto w = ui::WebView::create();
             // Nothing runs between the request and the description, so the view still says it is
             // loading.
             w->loadRequest("http://127.0.0.1:8080/task/1.html");
             return w;
         },
         "address http://127.0.0.1:8080/task/1.html loading"},
        {"list popover", [] { return ui::ListPopover::create("选择城市"); }, "list \"选择城市\""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.make()->describe(), c.expected) << c.what;
}

// A week of two columns; the chart's bars are parts a finger taps by their labels.
class TwoDays : public ui::BarChartDataSource, public ui::BarChartDelegate {
  public:
    // The first value is the label by which a bar is described and tapped, and the second its
    // height, described with one decimal: 7 becomes 7.0.
    std::vector<ui::ChartColumn> columns{{"12-15", 3.5f, 0, "L"}, {"12-16", 7, 1, "L"}};
    Log events;
    int numberOfColumns(ui::BarChartView&) override { return static_cast<int>(columns.size()); }
    // One more than there are columns, so the chart has room for three bars and fills two.
    int numberOfColumnsShown(ui::BarChartView&) override { return 3; }
    // Fixed to the second column, which holds the larger value, 7 against 3.5. It has to be
    // changed along with the data if another column becomes the highest.
    std::optional<ui::ChartColumn> highestColumn(ui::BarChartView&) override { return columns[1]; }
    std::optional<ui::ChartColumn> columnAt(ui::BarChartView&, int i) override {
        // Any index other than 0 and 1 gives no column instead of reading past the end of the
        // vector.
        if (i < 0 || i >= static_cast<int>(columns.size())) return std::nullopt;
        return columns[static_cast<size_t>(i)];
    }
    std::optional<ui::ChartColumn> lastColumn(ui::BarChartView&) override { return columns.back(); }
    void didSelectColumn(ui::BarChartView&, const ui::ChartColumn& c) override {
        events.push_back("select " + c.label);
    }
};

// Ties the description, the tappable parts and the tap itself to the same labels. The tap is sent
// through the driver, so it also depends on what lies in front of the chart.
TEST(ViewDescribe, ChartBarsAreDescribedAndTappedByTheirLabels) {
    vtest::TestRuntime rt;
    ui::Driver d;
    auto page = std::make_shared<ui::Page>();
    d.showRoot(page);
    // One object serves as both data source and delegate, and this pointer keeps it alive while
    // the chart uses it.
    auto days = std::make_shared<TwoDays>();
    auto chart = ui::BarChartView::create({10, 100, 300, 200});
    chart->setColumnsFromLeft(true);
    chart->setDataSource(days);
    chart->setDelegate(days);
    page->view()->addSubview(chart);
    d.settle();

    EXPECT_EQ(chart->describe(), "bars [12-15 3.5] [12-16 7.0]");
    EXPECT_EQ(chart->tapParts(), (std::vector<std::string>{"12-15", "12-16"}));
    ASSERT_TRUE(d.tapPart(chart, "12-16"));
    EXPECT_EQ(days->events, Log{"select 12-16"});

    auto missing = d.tapPart(chart, "Empty");
    EXPECT_FALSE(missing);
    // The reason names both the part asked for and the view's class, so a failed tap can be
    // understood from the message alone.
    EXPECT_EQ(missing.reason, "no part \"Empty\" in ui::BarChartView");
    auto cover = ui::View::create({0, 0, 320, 568});
    // The cover fills the screen in front of the chart. The bar still exists, but the touch cannot
    // reach it, so the tap fails and the delegate hears nothing more.
    page->view()->addSubview(cover);
    EXPECT_FALSE(d.tapPart(chart, "12-15"));
    EXPECT_EQ(days->events.size(), 1u);
}

// A field that reports every change and the return key.
class Form : public ui::Page, public ui::TextFieldDelegate {
  public:
    Log log;
    ui::TextFieldPtr field;
    void viewDidLoad() override {
        // The page must already be owned by a shared pointer for this to work, so it is done here
        // and could not be done in a constructor.
        auto self = std::static_pointer_cast<Form>(shared_from_this());
        field = ui::TextField::create({20, 100, 280, 40});
        // Set before the delegate and the target are attached, so the starting text cannot appear
        // in the log.
        field->setText("abc");
        field->setDelegate(self);
        field->addTarget(
            self, "changed:",
            [](Form& f, ui::Control& c) {
                // The cast is valid because this action is added to a text field and to no other
                // kind of control.
                f.log.push_back("changed " + static_cast<ui::TextField&>(c).text());
            },
            ui::ControlEvent::EditingChanged);
        view()->addSubview(field);
    }
    void textFieldDidBeginEditing(ui::TextField&) override { log.push_back("didBegin"); }
    // The comma expression logs the call first and then returns true.
    bool textFieldShouldReturn(ui::TextField&) override { return log.push_back("return"), true; }
    void textFieldDidEndEditing(ui::TextField&) override { log.push_back("didEnd"); }
};

// The logs show the edits as single key presses. Replacing "abc" by "xy" takes three deletions and
// two insertions, each with its own change event, then the return key and the end of editing.
// Clearing "xy" takes two deletions and ends without the return key.
TEST(DriverEditing, ReplaceDeletesWhatTheFieldHoldsAndClearPressesNoReturn) {
    vtest::TestRuntime rt;
    ui::Driver d;
    auto page = std::make_shared<Form>();
    d.showRoot(page);

    ASSERT_TRUE(d.replaceText(page->field, "xy"));
    EXPECT_EQ(page->field->text(), "xy");
    EXPECT_EQ(page->log, (Log{"didBegin", "changed ab", "changed a", "changed ", "changed x", "changed xy",
                              "return", "didEnd"}));

    // Emptied so that the next comparison sees the events of the clearing alone.
    page->log.clear();
    ASSERT_TRUE(d.clearText(page->field));
    EXPECT_EQ(page->field->text(), "");
    EXPECT_EQ(page->log, (Log{"didBegin", "changed x", "changed ", "didEnd"}));

    // Typing still appends.
    ASSERT_TRUE(d.type(page->field, "1"));
    // A second call adds to what the first one typed and does not start the field afresh.
    ASSERT_TRUE(d.type(page->field, "2"));
    EXPECT_EQ(page->field->text(), "12");
}

}  // namespace
