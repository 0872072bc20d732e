// What the toolkit's controls record for the picture: the slider's thumb at its value, the date
// picker's wheels with the date in the band, text fields by border style, chart labels that fit
// their text, and button images by content mode.

#include <gtest/gtest.h>

#include "foundation/Dates.h"
#include "support/TestRuntime.h"
#include "ui/BarChartView.h"
#include "ui/Button.h"
#include "ui/Controls.h"
#include "ui/DatePicker.h"
#include "ui/Driver.h"
#include "ui/Page.h"
#include "ui/Rasterizer.h"
#include "ui/Text.h"
#include "ui/TextField.h"

namespace {

// Brings a view's recording up to date before handing it out: pending passes run first, so that
// frames and properties set by the test are settled, and then the view redraws if it needs to. The
// result is a reference, so the caller has to keep its own pointer to the view while reading the
// list; the ViewPtr made for the call may be a temporary.
const ui::DisplayList& drawn(const ui::ViewPtr& v) {
    ui::runPendingPasses();
    v->displayIfNeeded();
    return v->displayList();
}

// The fills of one path element kind, in order.
std::vector<ui::DrawOp> fillsOf(const ui::DisplayList& list, ui::Path::Element::Kind kind) {
    // Matches a path by its first element alone, so a path that starts with another kind is passed
    // over. The test for an empty path has to come before elements()[0]. The operations are
    // copied, so the result stays valid after a later redraw.
    std::vector<ui::DrawOp> out;
    for (const auto& op : list.ops)
        if (op.kind == ui::DrawOp::Kind::Fill && !op.path.empty() && op.path.elements()[0].kind == kind)
            out.push_back(op);
    return out;
}

// Checks the thumb and the track against the same x, so the two cannot drift apart.
TEST(DrawnControls, TheSliderShowsItsThumbAtTheValueOverATrackFilledUpToIt) {
    struct Case {
        float min, max, value;
        double thumbX;  // on a 200-point slider the thumb's centre runs from 14 to 186
    };
    // The thumb's centre is 14 + 172 × (value − min) / (max − min). For 30 in 0..100 that is 14 +
    // 51.6 = 65.6, and for 15 in 10..20 it is 14 + 86 = 100, which shows that the minimum is
    // subtracted.
    const Case cases[] = {{0, 100, 0, 14}, {0, 100, 30, 65.6}, {0, 100, 100, 186}, {10, 20, 15, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        vtest::TestRuntime rt;
        auto slider = ui::Slider::create({0, 0, 200, 34});
        slider->setMinimumValue(c.min);
        slider->setMaximumValue(c.max);
        slider->setValue(c.value);
        const auto& list = drawn(slider);
        auto thumbs = fillsOf(list, ui::Path::Element::Kind::Ellipse);
        // The slider's only ellipse fill is its thumb; the assertion also guards the index below.
        ASSERT_EQ(thumbs.size(), 1u);
        EXPECT_NEAR(thumbs[0].path.elements()[0].rect.midX(), c.thumbX, 1e-6);
        EXPECT_EQ(thumbs[0].color, ui::Color::whiteColor());
        auto track = fillsOf(list, ui::Path::Element::Kind::RoundedRect);
        // Two fills are expected even at the minimum, where the filled part still ends under the
        // thumb's centre at 14. Order matters: the filled part is recorded second so that it lies
        // over the whole track.
        ASSERT_EQ(track.size(), 2u) << "the whole track, then its filled part";
        EXPECT_NEAR(track[1].path.elements()[0].rect.maxX(), c.thumbX, 1e-6);
        EXPECT_EQ(track[1].color, ui::Color::rgb255(0, 122, 255));
    }
}

TEST(DrawnControls, TheDatePickerShowsEachWheelWithTheDateInTheBand) {
    struct Case {
        ui::DatePicker::Mode mode;
        const char* date;
        std::vector<std::string> band, above;
    };
    using M = ui::DatePicker::Mode;
    // The row above the band is one step back on each wheel by itself, not the previous date:
    // above 5 March 2026 stand 2025, February and 4. The month, day, hour and minute wheels wrap,
    // so above 1 January stand 12 and 31, and above 00:00 stand 23 and 59. In the combined mode
    // the first wheel steps by whole days and carries the weekday.
    const Case cases[] = {
        {M::Date, "2026-03-05 09:30", {"2026年", "3月", "5日"}, {"2025年", "2月", "4日"}},
        {M::Date, "2026-01-01 09:30", {"2026年", "1月", "1日"}, {"2025年", "12月", "31日"}},
        {M::Time, "2026-03-05 00:00", {"00", "00"}, {"23", "59"}},
        {M::DateAndTime, "2026-03-05 09:30", {"3月5日 周四", "09", "30"}, {"3月4日 周三", "08", "29"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        vtest::TestRuntime rt;
        auto picker = ui::DatePicker::create({0, 0, 320, 216});
        picker->setMode(c.mode);
        // The same zone is used for the picker and for parsing the date, so the hours shown do not
        // depend on the machine's zone. The locale is fixed for the same reason: the expected
        // texts are Chinese.
        picker->setTimeZone("UTC");
        picker->setLocale("zh_CN");
        picker->setDate(*fnd::parseDate(c.date, "yyyy-MM-dd HH:mm", "UTC"));
        std::vector<std::string> band, above;
        // The band is centred in the picker, at 216 / 2. Rows are 34 apart, so the row above is
        // centred at 74; texts in other rows are ignored.
        double mid = 108;
        for (const auto& op : drawn(picker).ops) {
            if (op.kind != ui::DrawOp::Kind::Text) continue;
            // Texts are told apart only by their vertical centre. Within a row they are collected
            // in recording order, which has to be the wheels' order from left to right for the
            // comparison below to hold.
            if (std::abs(op.rect.midY() - mid) < 1) {
                band.push_back(op.text);
                EXPECT_EQ(op.color, ui::Color::blackColor());
            } else if (std::abs(op.rect.midY() - (mid - 34)) < 1) {
                above.push_back(op.text);
            }
        }
        EXPECT_EQ(band, c.band);
        EXPECT_EQ(above, c.above);
    }
    // A short picker keeps its wheels inside its zone.
    vtest::TestRuntime rt;
    // The middle is now at 50, so the neighbouring rows are centred at 16 and 84. With a height of
    // 34 they reach from −1 to 101, just past the picker, and so each text must carry the picker's
    // bounds as its clip. No date is set, because only the number of rows and their clip count
    // here.
    auto picker = ui::DatePicker::create({0, 0, 320, 100});
    picker->setMode(ui::DatePicker::Mode::Date);
    int texts = 0;
    for (const auto& op : drawn(picker).ops) {
        if (op.kind != ui::DrawOp::Kind::Text) continue;
        ++texts;
        EXPECT_EQ(op.clip, picker->bounds()) << op.text;
    }
    // Year, month and day make three wheels, and three rows on each give nine texts.
    EXPECT_EQ(texts, 9) << "three rows a wheel: the band and one on each side";
}

TEST(DrawnControls, TextFieldsDrawTheBorderAndFillOfTheirStyle) {
    struct Case {
        ui::TextBorderStyle style;
        bool ownBackground;
        int fills, strokes;  // before the text
        std::optional<ui::Color> fill;
    };
    using S = ui::TextBorderStyle;
    // A missing fill colour means that no fill is recorded at all. In the third case the
    // background colour is set but does not count as a fill, since the field leaves out its white
    // card and records only the border.
    const Case cases[] = {
        {S::None, false, 0, 0, std::nullopt},
        {S::RoundedRect, false, 1, 1, ui::Color::whiteColor()},  // a white card
        {S::RoundedRect, true, 0, 1, std::nullopt},              // the field's own colour shows
        {S::Line, false, 0, 1, std::nullopt},
        {S::Bezel, false, 1, 1, ui::Color::level(0.35)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        vtest::TestRuntime rt;
        auto field = ui::TextField::create({0, 0, 200, 30});
        field->setBorderStyle(c.style);
        // The field has no text, so the placeholder supplies the text operation at which the
        // counting loop stops.
        field->setPlaceholder("搜索");
        if (c.ownBackground) field->setBackgroundColor(ui::Color::grayColor());
        int fills = 0, strokes = 0;
        std::optional<ui::Color> fill;
        for (const auto& op : drawn(field).ops) {
            // Border and background come before the text; whatever is recorded after it is not
            // part of the style under test.
            if (op.kind == ui::DrawOp::Kind::Text) break;
            if (op.kind == ui::DrawOp::Kind::Fill) {
                ++fills;
                // Keeps the last fill's colour, which is the only one when the expected count is
                // 1.
                fill = op.color;
            }
            if (op.kind == ui::DrawOp::Kind::Stroke) ++strokes;
        }
        EXPECT_EQ(fills, c.fills);
        EXPECT_EQ(strokes, c.strokes);
        EXPECT_EQ(fill, c.fill);
    }
}

// The text a field records: its first text run.
const ui::DrawOp* textOf(const ui::DisplayList& list) {
    // Returns a pointer into the list, or null when no text was recorded. It must not be used
    // after the view has drawn again.
    for (const auto& op : list.ops)
        if (op.kind == ui::DrawOp::Kind::Text) return &op;
    return nullptr;
}

// Adds up the rasterizer's own advances, the widths the characters take when painted. The string
// is decoded first, so a character of several bytes is measured once.
double drawnWidth(const std::string& s, const ui::Font& font) {
    double w = 0;
    for (char32_t c : ui::text::decode(s)) w += ui::raster::drawnAdvance(c, font);
    return w;
}

// While a text wider than the field is typed, its end with the caret shows at the right edge
// and its start is clipped by the left one, with no ellipsis, dots of a secure field alike; a
// text that fits, and any text when the field is not being edited, draws as before.
TEST(DrawnControls, ATextFieldBeingEditedShowsTheEndOfALongText) {
    const std::string longText = "VMAAB12C7D4000001-VMAAB12C7D4000001-ABCDEFGH";  // 44 characters
    ASSERT_EQ(ui::text::decode(longText).size(), 44u);
    struct Case {
        const char* name;
        bool secure, editing;
        std::string text;
        bool scrolled;  // the end at the right edge, clipped on the left
    };
    const Case cases[] = {
        {"long, typing", false, true, longText, true},
        {"long password, typing", true, true, longText, true},
        {"long, not editing", false, false, longText, false},
        {"long password, not editing", true, false, longText, false},
        {"short, typing", false, true, "沪A12345", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vtest::TestRuntime rt;
        // Editing needs a field on a shown page that the driver can tap, so unlike the tests above
        // this one sets up a whole screen.
        ui::Driver driver;
        auto page = std::make_shared<ui::Page>();
        driver.showRoot(page);
        auto field = ui::TextField::create({20, 100, 200, 30});
        field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
        field->setSecureTextEntry(c.secure);
        page->view()->addSubview(field);
        // Typed text goes in one character at a time through insertText, as from a keyboard, while
        // the idle field gets its text at once through setText and never becomes first responder.
        if (c.editing) {
            ASSERT_TRUE(driver.tap(field));
            for (char32_t ch : ui::text::decode(c.text))
                field->insertText(ui::text::encode(std::u32string(1, ch)));
            ASSERT_TRUE(field->isEditing());
        } else {
            field->setText(c.text);
        }
        // Recorded rectangles are in the field's own coordinates: the field sits at x 20 on the
        // page, yet its box is measured from 0 to 200.
        const ui::DrawOp* text = textOf(drawn(field));
        ASSERT_TRUE(text);
        ASSERT_EQ(text->lines.size(), 1u);
        const std::string& line = text->lines[0];
        const std::string shown = c.secure ? ui::maskedText(c.text) : c.text;
        // The box the text goes in: inside the rounded edge on both sides.
        const double left = ui::TextField::kRoundedInset, right = 200 - ui::TextField::kRoundedInset;
        if (c.scrolled) {
            EXPECT_EQ(line.find(ui::text::kEllipsis), std::string::npos);
            // Without this check a line longer than the text would make the unsigned subtraction
            // below wrap round and substr throw.
            ASSERT_LE(line.size(), shown.size());
            EXPECT_EQ(shown.substr(shown.size() - line.size()), line) << "the end of what was typed";
            EXPECT_DOUBLE_EQ(text->rect.maxX(), right);
            // The line is wider than the box and set against the right edge, so its left end lies
            // outside and the clip has to cut it off.
            EXPECT_LT(text->rect.minX(), left);
            EXPECT_EQ(text->alignment, ui::TextAlignment::Right);
            ASSERT_TRUE(text->clip);
            EXPECT_EQ(*text->clip, (ui::Rect{left, 0, right - left, 30}));
            // It covers the box, and only just: the characters further left are not recorded.
            EXPECT_GT(drawnWidth(line, field->font()), right - left);
            // Together with the check above this pins the line as the shortest ending that still
            // covers the box: with one character fewer it fits. Decoding first removes a whole
            // character, not one byte of a masking dot.
            const auto chars = ui::text::decode(line);
            EXPECT_LE(drawnWidth(ui::text::encode(chars.substr(1)), field->font()), right - left);
            if (c.secure) {
                EXPECT_EQ(line, ui::maskedText(std::string(chars.size(), 'x'))) << "dots only";
            } else {
                // One more character typed moves the end along.
                field->insertText("Z");
                // Drawing again may replace the recorded operations, so from here on only the new
                // pointer is read, not the earlier text or line.
                const ui::DrawOp* after = textOf(drawn(field));
                ASSERT_TRUE(after);
                EXPECT_EQ(after->lines.at(0).back(), 'Z');
                EXPECT_DOUBLE_EQ(after->rect.maxX(), right);
            }
        } else {
            EXPECT_FALSE(text->clip);
            EXPECT_DOUBLE_EQ(text->rect.minX(), left);
            // Whether the text is cut is worked out from its drawn width, so the expectation stays
            // right if the font's advances change.
            const bool cut = drawnWidth(shown, field->font()) > right - left;
            EXPECT_EQ(line.find(ui::text::kEllipsis) != std::string::npos, cut) << line;
            if (cut) {
                // Three bytes are three characters of the plain text and exactly one masking dot,
                // which takes three bytes in UTF-8, so the comparison never splits a character.
                EXPECT_EQ(line.substr(0, 3), shown.substr(0, 3)) << "the start shows";
            } else {
                EXPECT_EQ(line, shown);
            }
        }
    }
}

// A chart source with a single column, which is at once the highest, the last and the one at
// position 0; other positions give nothing. The value passed in therefore sets the scale of the
// axis alone.
struct Costs : ui::BarChartDataSource {
    float top;
    explicit Costs(float top) : top(top) {}
    int numberOfColumns(ui::BarChartView&) override { return 1; }
    int numberOfColumnsShown(ui::BarChartView&) override { return 4; }
    std::optional<ui::ChartColumn> highestColumn(ui::BarChartView&) override {
        return ui::ChartColumn{"3月", top, 0, "元"};
    }
    std::optional<ui::ChartColumn> columnAt(ui::BarChartView& v, int p) override {
        return p == 0 ? highestColumn(v) : std::nullopt;
    }
    std::optional<ui::ChartColumn> lastColumn(ui::BarChartView& v) override { return highestColumn(v); }
};

TEST(DrawnControls, ChartAxisLabelsKeepTheirUnitWhateverTheirLength) {
    // Three sizes of value give axis labels of clearly different lengths, one of them from a
    // fraction.
    for (float top : {5.f, 181.3f, 12000.f}) {
        SCOPED_TRACE(top);
        vtest::TestRuntime rt;
        auto chart = ui::make<ui::BarChartView>(ui::Rect{0, 0, 320, 300});
        auto costs = std::make_shared<Costs>(top);
        chart->setDataSource(costs);
        int labels = 0;
        for (const auto& op : drawn(chart).ops) {
            // The unit picks out the labels under test; a text without it, such as the month, is
            // skipped.
            if (op.kind != ui::DrawOp::Kind::Text || op.text.find("元") == std::string::npos) continue;
            ++labels;
            // A box narrower than its text would cut the unit off at the end, and a negative x
            // would cut the label at its start.
            EXPECT_GE(op.rect.width(), ui::text::width(op.text, op.font)) << op.text;
            EXPECT_GE(op.rect.x(), 0);
        }
        // The number of labels stays the same whatever the scale.
        EXPECT_EQ(labels, 11);
        // The bars start right of the labels.
        EXPECT_GE(chart->model().bars[0].rect.x(), chart->model().leftAxis);
    }
}

TEST(DrawnControls, ButtonImagesFollowTheContentMode) {
    vtest::TestRuntime rt;
    auto wide = ui::Image::make("wide", {100, 50});
    struct Case {
        ui::ContentMode mode;
        ui::Rect background;
    };
    // The picture is 100 × 50 and the button 40 × 40. Fit takes the smaller scale, 0.4, giving 40
    // × 20 with (40 − 20) / 2 = 10 above. Fill takes the larger, 0.8, giving 80 × 40 starting at
    // (40 − 80) / 2 = −20. Centre does not scale, so the origin is (−30, −5).
    const Case cases[] = {
        {ui::ContentMode::ScaleToFill, {0, 0, 40, 40}},
        {ui::ContentMode::AspectFit, {0, 10, 40, 20}},
        {ui::ContentMode::AspectFill, {-20, 0, 80, 40}},
        {ui::ContentMode::Center, {-30, -5, 100, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        auto button = ui::Button::create(ui::Button::Type::Custom);
        button->setFrame({0, 0, 40, 40});
        button->setContentMode(c.mode);
        button->setBackgroundImage(wide, ui::ControlState::Normal);
        const auto& list = drawn(button);
        ASSERT_EQ(list.ops.size(), 1u);
        // The rectangle is recorded in full, even where it reaches past the button.
        EXPECT_EQ(list.ops[0].rect, c.background);
    }
    // A picture larger than the button shrinks into it, keeping its proportions.
    auto button = ui::Button::create(ui::Button::Type::Custom);
    button->setFrame({0, 0, 40, 40});
    button->setImage(wide, ui::ControlState::Normal);
    // The image view gets its frame during layout, so layout has to run before the frame is read.
    // The scale is again 0.4.
    button->layoutIfNeeded();
    EXPECT_EQ(button->imageView()->frame(), (ui::Rect{0, 10, 40, 20}));
}

}  // namespace
