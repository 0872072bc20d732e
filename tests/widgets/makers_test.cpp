// The one-call label and button makers: what they add to the page is what a person sees and taps.
#include <gtest/gtest.h>

#include "support/TestRuntime.h"
#include "ui/Driver.h"
#include "ui/Page.h"
#include "widgets/Buttons.h"
#include "widgets/Labels.h"

namespace {

// The view added in SetUp fills the area where the tests place their buttons and labels, so a
// maker that put its view underneath would fail the order checks.
class MakersTest : public ::testing::Test {
  protected:
    vtest::TestRuntime rt;
    ui::Driver driver;
    std::shared_ptr<ui::Page> page = std::make_shared<ui::Page>();
    void SetUp() override {
        driver.showRoot(page);
        // Something already there: a new view goes over it.
        page->view()->addSubview(ui::View::create({0, 0, 320, 480}));
    }
};

TEST_F(MakersTest, AButtonIsAddedOnTopWithItsLookAndTakesItsTarget) {
    const ui::Color blue = ui::Color::rgb255(0, 174, 239);
    // The looks name only what they change. The first leaves out both type and font and gets a
    // custom button at 18 points, the last is a system button without a font and gets 15, and the
    // middle one shows that a named font replaces the system type's own.
    const struct {
        widgets::ButtonLook look;
        ui::Font font;
    } cases[] = {
        // A custom button keeps its type's title font unless the look names one.
        {{.titleColor = ui::Color::whiteColor(), .background = blue}, ui::Font::system(18)},
        {{.titleColor = ui::Color::whiteColor(),
          .background = blue,
          .font = ui::Font::system(17),
          .type = ui::Button::Type::System},
         ui::Font::system(17)},
        {{.titleColor = blue, .background = ui::Color::clearColor(), .type = ui::Button::Type::System},
         ui::Font::system(15)},
    };
    for (const auto& c : cases) {
        const auto& root = page->view();
        auto button = widgets::addButton(root, "sendButton", {10, 100, 200, 40}, "提交", c.look);
        // The counter belongs to one pass and the handler holds a reference to it, so the button
        // must not be tapped after its pass is over.
        int taps = 0;
        button->addTarget(
            page, "send", [&taps](ui::Page&) { ++taps; }, ui::ControlEvent::TouchUpInside);
        driver.settle();

        EXPECT_EQ(root->subviews().back(), button);
        EXPECT_EQ(driver.find("sendButton"), button);
        EXPECT_EQ(button->buttonType(), c.look.type);
        EXPECT_EQ(button->frame(), (ui::Rect{10, 100, 200, 40}));
        EXPECT_EQ(button->currentTitle(), "提交");
        // Title and colour are checked on the button and again on its label, so a value that is
        // stored but never reaches the label is noticed.
        EXPECT_EQ(button->titleLabel()->text(), "提交");
        EXPECT_EQ(button->currentTitleColor(), c.look.titleColor);
        EXPECT_EQ(button->titleLabel()->textColor(), c.look.titleColor);
        EXPECT_EQ(button->backgroundColor(), c.look.background);
        EXPECT_EQ(button->titleLabel()->font(), c.font);
        EXPECT_TRUE(driver.tap("sendButton"));
        EXPECT_EQ(taps, 1);
        // Taken away so that the next pass has just one "sendButton" to find and tap.
        button->removeFromSuperview();
    }
}

TEST_F(MakersTest, ALabelIsAddedOnTopWithItsTextAndFont) {
    const auto& root = page->view();
    // Without a name or an alignment, the label keeps the Natural alignment.
    auto plain = widgets::addLabel(root, {10, 10, 100, 20}, "距爱车", ui::Font::system(14));
    EXPECT_EQ(root->subviews().back(), plain);
    EXPECT_EQ(plain->frame(), (ui::Rect{10, 10, 100, 20}));
    EXPECT_EQ(plain->text(), "距爱车");
    EXPECT_EQ(plain->font(), ui::Font::system(14));
    EXPECT_EQ(plain->textAlignment(), ui::TextAlignment::Natural);

    // This overload takes the name before the frame, and the name is what the driver finds the
    // label by.
    auto named = widgets::addLabel(root, "distanceLabel", {10, 40, 100, 20}, "12米", ui::Font::system(16),
                                   ui::TextAlignment::Right);
    EXPECT_EQ(root->subviews().back(), named);
    EXPECT_EQ(driver.find("distanceLabel"), named);
    EXPECT_EQ(named->textAlignment(), ui::TextAlignment::Right);
    EXPECT_EQ(named->font(), ui::Font::system(16));
}

}  // namespace
