// The dealer pages' failure tip.
#include <gtest/gtest.h>

#include "support/TestRuntime.h"
#include "ui/Color.h"
#include "ui/Label.h"
#include "widgets/MyHttpRequestFailed.h"

namespace {

// The cover starts at 64 and is 455 high, so it ends at 519 and leaves 49 of the 568 free at the
// bottom. The label is the cover's sibling, so its centre is in the view's coordinates: 160 is
// half the width and 227.5 half of 455.
TEST(FailedTipTest, CoverBetweenTheBarsAndATipLabel) {
    vtest::TestRuntime rt;
    auto view = ui::View::create(ui::Rect(0, 0, 320, 568));
    MyHttpRequestFailed::failedWithTip("暂无数据", view);
    ASSERT_EQ(view->subviews().size(), 2u);
    auto cover = view->subviews()[0];
    EXPECT_EQ(cover->frame(), ui::Rect(0, 64, 320, 455));
    EXPECT_EQ(cover->backgroundColor(), ui::Color::whiteColor());
    auto label = std::dynamic_pointer_cast<ui::Label>(view->subviews()[1]);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "暂无数据");
    EXPECT_EQ(label->frame().size, (ui::Size{320, 20}));
    EXPECT_EQ(label->center(), (ui::Point{160, 227.5}));
    EXPECT_EQ(label->textAlignment(), ui::TextAlignment::Center);
    EXPECT_EQ(label->font().size, 16);
    EXPECT_EQ(label->textColor(), ui::Color::lightGrayColor());

    // Named, so a page can take its tips away again; its other views stay.
    auto own = ui::View::create();
    view->addSubview(own);
    MyHttpRequestFailed::failedWithTip("暂无数据", view);
    // One call clears the covers and labels of both failedWithTip calls, and the unnamed view
    // added between them is kept.
    MyHttpRequestFailed::removeTips(view);
    ASSERT_EQ(view->subviews().size(), 1u);
    EXPECT_EQ(view->subviews()[0], own);
}

}  // namespace
