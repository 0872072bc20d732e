// The booking forms' row: the title and the text of a row item in their places, and a text
// field no finger can type into.

#include <gtest/gtest.h>

#include "dealer/AgencyRules.h"
#include "dealer/DealerViews.h"
#include "dealer/VQAppointCell.h"
#include "dealer/VQBaseAppointController.h"
#include "support/TestRuntime.h"
#include "ui/Drawing.h"
#include "ui/Driver.h"

namespace {

TEST(AppointCell, ShowsTheRowItemInAFieldThatCannotBeEdited) {
    vtest::TestRuntime rt;
    ui::Driver driver;
    auto page = std::make_shared<ui::Page>();
    driver.showRoot(page);
    auto cell = VQAppointCell::create();
    cell->setFrame({0, 100, 320, 44});
    page->view()->addSubview(cell);
    EXPECT_EQ(cell->reuseIdentifier(), "VQAppointCell");

    cell->setDataDictionary(fnd::Value{{"appointName", "车牌号码"}, {"appointContent", "沪A12345"}});
    driver.idle();
    EXPECT_EQ(cell->appointNameLab->text(), "车牌号码");
    EXPECT_EQ(cell->appointField->text(), "沪A12345");
    // The title 10 points in and 5 down, the field 10 points right of it.
    EXPECT_EQ(cell->appointNameLab->frame(), ui::Rect(10, 5, 110, 34));
    EXPECT_EQ(cell->appointField->frame(), ui::Rect(130, 5, 200, 34));
    EXPECT_EQ(cell->appointField->borderStyle(), ui::TextBorderStyle::None);

    EXPECT_FALSE(driver.type(cell->appointField, "粤B"));
    EXPECT_EQ(cell->appointField->text(), "沪A12345");

    // A later item replaces both texts; a missing content shows nothing.
    cell->setDataDictionary(fnd::Value{{"appointName", "预约时间"}});
    EXPECT_EQ(cell->appointNameLab->text(), "预约时间");
    EXPECT_EQ(cell->appointField->text(), "");
}

}  // namespace

namespace {

// Both forms' remark prompt is drawn whole within its 60 × 21 points, not cut to "备…".
TEST(RemarkBox, ThePromptIsDrawnWhole) {
    vtest::TestRuntime rt;
    for (const char* prompt : {agency::kRemarkPrompt, VQBaseAppointController::kRemarkPrompt}) {
        auto box = dealerviews::remarkBox(prompt, nullptr);
        EXPECT_EQ(box.prompt->frame(), ui::Rect(0, 0, 60, 21));
        box.prompt->setNeedsDisplay();
        box.prompt->displayIfNeeded();
        std::vector<std::string> lines;
        for (const auto& op : box.prompt->displayList().ops)
            if (op.kind == ui::DrawOp::Kind::Text)
                lines.insert(lines.end(), op.lines.begin(), op.lines.end());
        EXPECT_EQ(lines, std::vector<std::string>{prompt}) << box.prompt->displayList().dump();
    }
}

}  // namespace
