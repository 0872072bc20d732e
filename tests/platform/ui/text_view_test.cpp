// A multi-line text view keeps its text off its edges and wraps each line where the screen's
// font ends it, so the last glyph of a wrapped line stands inside the box, whatever the weight
// and letters.

#include <gtest/gtest.h>

#include <string>

#include "support/TestRuntime.h"
#include "ui/Rasterizer.h"
#include "ui/TextView.h"

namespace {

double drawnWidth(const std::string& line, const ui::Font& font) {
    double w = 0;
    for (char32_t c : ui::text::decode(line)) w += ui::raster::drawnAdvance(c, font);
    return w;
}

TEST(TextViewDrawing, WrappedLinesEndInsideTheBoxWithItsInset) {
    struct Case {
        const char* what;
        ui::Font font;
        double width;
        std::string text;
    };
    const Case cases[] = {
        // The booking forms' remarks: bold, as wide as the screen.
        {"bold remarks", ui::Font::boldSystem(17), 320,
         "请在周末办理，我工作日没有时间去店里。车辆停在公司地下车库B2层，钥匙在前台，请联系我。"},
        {"wide letters", ui::Font::system(16), 300,
         "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW MMMMMMMMMMMMMMMMMMMM"},
        {"feedback", ui::Font::system(16), 394,
         "导航页面的路线规划很好用，但是希望可以增加语音播报功能。Thanks for the great app, keep going!"},
    };
    const auto inset = ui::TextView::kTextInsets;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vtest::TestRuntime rt;
        auto view = ui::TextView::create({0, 0, c.width, 200});
        view->setBackgroundColor(ui::Color::whiteColor());
        view->setFont(c.font);
        view->setText(c.text);
        rt.runUntilIdle();

        const auto& ops = view->displayList().ops;
        ASSERT_EQ(ops.size(), 1u);
        const auto& op = ops[0];
        EXPECT_EQ(op.rect.x(), inset.left) << "typed text starts off the left edge";
        EXPECT_EQ(op.rect.y(), inset.top);
        EXPECT_EQ(op.rect.maxX(), c.width - inset.right);
        ASSERT_GE(op.lines.size(), 2u);
        for (const auto& line : op.lines) EXPECT_LE(drawnWidth(line, c.font), op.rect.width()) << line;

        // What the screen shows: no ink right of the box, nor left of it.
        const double scale = 2;
        auto p = ui::raster::renderView(*view, scale);
        int left = p.width, right = -1;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (p.at(x, y)[0] < 160) left = std::min(left, x), right = std::max(right, x);
        ASSERT_GE(right, 0) << "the text is drawn";
        EXPECT_GE(left, static_cast<int>(inset.left * scale) - 1);
        EXPECT_LT(right, static_cast<int>((c.width - inset.right) * scale) + 1) << "the last glyph is whole";
        EXPECT_GT(right, static_cast<int>((c.width - inset.right - 2 * c.font.size) * scale))
            << "a wrapped line still fills its box";
    }
}

}  // namespace
