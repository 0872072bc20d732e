/*
 * Builds small view trees and checks what they keep in step: subview order against layer order,
 * frames against bounds and centres, children against a resized parent, and labels against the
 * data a layout pass gives them. Each test creates a TestRuntime first, so it outlives the views
 * made after it. Frames change as soon as they are set, while layout waits for the runtime to run
 * until idle or for layoutIfNeeded. The Row and Parent helpers write into one shared log, which
 * shows the order and number of passes.
 */
#include "ui/View.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "support/TestRuntime.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

using ui::Rect;

TEST(ViewHierarchy, OrderTagsNamesAndLayersStayInStep) {
    vtest::TestRuntime rt;
    auto root = ui::View::create({0, 0, 320, 568});
    auto a = ui::View::create();
    auto b = ui::View::create();
    auto c = ui::Label::create();
    root->addSubview(a);
    root->addSubview(b);
    auto extra = ui::Layer::create();
    root->layer()->insertSublayer(extra, 0);  // beneath every subview
    // The index counts subviews, not layers. The extra layer already holds sublayer 0, so subview
    // index 1 has to become sublayer index 2, between the layers of a and b.
    root->insertSubview(c, 1);
    EXPECT_EQ(root->subviews(), (std::vector<ui::ViewPtr>{a, c, b}));
    EXPECT_EQ(root->layer()->sublayers(),
              (std::vector<ui::LayerPtr>{extra, a->layer(), c->layer(), b->layer()}));

    root->bringSubviewToFront(a);
    EXPECT_EQ(root->subviews(), (std::vector<ui::ViewPtr>{c, b, a}));
    EXPECT_EQ(root->layer()->sublayers().back(), a->layer());

    // Moving a view to another parent takes it out of the first.
    b->addSubview(c);
    EXPECT_EQ(root->subviews().size(), 2u);
    EXPECT_EQ(c->superview(), b);

    // By now c sits inside b, so the lookups from root below must search deeper than root's direct
    // subviews.
    c->setTag(200);
    c->setName("rankLabel");
    c->setText("打败全国20％的车主");
    EXPECT_EQ(root->viewWithTag(200), c);
    EXPECT_EQ(root->viewWithTag(0), root);  // the view itself counts
    EXPECT_EQ(root->findByName<ui::Label>("rankLabel"), c);
    EXPECT_EQ(root->findByText("打败全国20％的车主"), c);
    EXPECT_EQ(root->findByName("missing"), nullptr);

    c->removeFromSuperview();
    EXPECT_EQ(c->superview(), nullptr);
    EXPECT_TRUE(b->subviews().empty());
    EXPECT_EQ(c->layer()->superlayer(), nullptr);

    // A view cannot become a subview of its own descendant.
    a->addSubview(b);
    // b is already inside a, so this call has to leave the tree as it was. Accepting it would
    // close a loop of parents and cut both views off from root.
    b->addSubview(a);
    EXPECT_EQ(a->superview(), root);
}

TEST(ViewHierarchy, ExactClassIsQueryable) {
    vtest::TestRuntime rt;
    // A subclass that adds nothing still has its own typeid, so an exact class check tells it
    // apart from ui::ImageView while a dynamic cast accepts both.
    struct Badge : ui::ImageView {
        using ui::ImageView::ImageView;
    };
    ui::ViewPtr plain = ui::ImageView::create();
    ui::ViewPtr badge = ui::make<Badge>(Rect{});
    EXPECT_TRUE(typeid(*plain) == typeid(ui::ImageView));
    EXPECT_FALSE(typeid(*badge) == typeid(ui::ImageView));
    EXPECT_NE(std::dynamic_pointer_cast<ui::ImageView>(badge), nullptr);
    EXPECT_EQ(plain->className(), "ui::ImageView");
}

TEST(ViewGeometry, FrameBoundsCentreAndWindowConversion) {
    vtest::TestRuntime rt;
    auto root = ui::View::create({0, 0, 320, 568});
    auto panel = ui::View::create({20, 100, 200, 200});
    auto inner = ui::View::create({10, 10, 50, 40});
    root->addSubview(panel);
    panel->addSubview(inner);
    // Origins add up through the parents: 20 + 10 across and 100 + 10 down. Root starts at 0,0 and
    // adds nothing.
    EXPECT_EQ(inner->frameInWindow(), Rect(30, 110, 50, 40));
    EXPECT_EQ(inner->convertRect({0, 0, 5, 5}, panel.get()), Rect(10, 10, 5, 5));
    EXPECT_EQ(panel->convertRectFrom({0, 0, 1, 1}, inner.get()), Rect(10, 10, 1, 1));

    // Scrolling the panel (its bounds origin) moves what it holds.
    panel->setBounds({0, 30, 200, 200});
    // The bounds origin is subtracted from what the panel holds: 110 - 30 = 80. The frame of inner
    // itself is unchanged.
    EXPECT_EQ(inner->frameInWindow(), Rect(30, 80, 50, 40));

    inner->setCenter({100, 100});
    // The origin is the centre less half the size: 100 - 25 = 75 and 100 - 20 = 80. The panel's
    // scroll offset plays no part, as centre and frame are both in the panel's coordinates.
    EXPECT_EQ(inner->frame(), Rect(75, 80, 50, 40));
    inner->setBounds({0, 0, 10, 10});  // resizes around the centre
    EXPECT_EQ(inner->frame(), Rect(95, 95, 10, 10));
}

struct ResizeCase {
    unsigned mask;
    Rect expected;
};

class Autoresizing : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(Autoresizing, FollowsTheSuperviewsSizeChange) {
    vtest::TestRuntime rt;
    auto parent = ui::View::create({0, 0, 320, 480});
    auto child = ui::View::create({20, 40, 280, 400});  // margins 20/20 across, 40/40 down
    child->setAutoresizingMask(GetParam().mask);
    parent->addSubview(child);
    // The mask acts on the change of the parent's size, so the child must already be added with
    // its mask set. Only the height changes here, by 88.
    parent->setFrame({0, 0, 320, 568});
    EXPECT_EQ(child->frame(), GetParam().expected);
}

using namespace ui::Autoresizing;
// FlexibleHeight alone takes all 88, giving 488, and FlexibleWidth adds nothing because the width
// stays 320. A flexible top margin alone moves the child to 40 + 88 = 128; two equal flexible
// margins take 44 each, giving 84. For top margin with height, 8 goes to the margin and 80 to the
// height.
INSTANTIATE_TEST_SUITE_P(
    Masks, Autoresizing,
    ::testing::Values(ResizeCase{None, Rect(20, 40, 280, 400)},
                      ResizeCase{FlexibleHeight, Rect(20, 40, 280, 488)},
                      ResizeCase{FlexibleWidth | FlexibleHeight, Rect(20, 40, 280, 488)},
                      ResizeCase{FlexibleTopMargin, Rect(20, 128, 280, 400)},
                      ResizeCase{FlexibleTopMargin | FlexibleBottomMargin, Rect(20, 84, 280, 400)},
                      // Shared in proportion: 40 : 400 of 88.
                      ResizeCase{FlexibleTopMargin | FlexibleHeight, Rect(20, 48, 280, 480)}));

// A row that fills its labels from its data only when laid out.
struct Row : ui::View {
    using ui::View::View;
    std::shared_ptr<ui::Label> label;
    std::string data;
    std::vector<std::string>* log = nullptr;
    // Creates the label before any layout pass, since layoutSubviews writes to it without a null
    // check.
    void setUp() override {
        label = ui::Label::create({0, 0, 100, 20});
        label->setText("layout text");
        addSubview(label);
    }
    void layoutSubviews() override {
        ui::View::layoutSubviews();
        // The log is borrowed and optional here, whereas Parent needs its log set before the first
        // layout.
        if (log) log->push_back("row");
        if (!data.empty()) label->setText(data + "公里");
    }
};

struct Parent : ui::View {
    using ui::View::View;
    std::vector<std::string>* log = nullptr;
    void layoutSubviews() override {
        ui::View::layoutSubviews();
        log->push_back("parent");
    }
};

TEST(LayoutPass, RunsAtTheEndOfTheTurnParentsFirstOncePerMark) {
    vtest::TestRuntime rt;
    std::vector<std::string> log;
    auto parent = ui::make<Parent>(Rect{0, 0, 320, 80});
    parent->log = &log;
    auto row = ui::make<Row>(Rect{0, 0, 320, 80});
    row->log = &log;
    parent->addSubview(row);
    rt.runUntilIdle();
    // New views start out needing layout, so one turn lays out both without an explicit mark.
    EXPECT_EQ(log, (std::vector<std::string>{"parent", "row"}));

    log.clear();
    row->data = "2293";
    EXPECT_EQ(row->label->text(), "layout text");  // data alone changes nothing
    row->setNeedsLayout();
    row->setNeedsLayout();
    EXPECT_EQ(row->label->text(), "layout text");
    rt.runUntilIdle();
    EXPECT_EQ(row->label->text(), "2293公里");
    // Two marks in one turn give one pass, and marking the row does not lay out its parent again.
    // Setting the label's text during the pass does not bring the row a second one either.
    EXPECT_EQ(log, (std::vector<std::string>{"row"}));

    // layoutIfNeeded lays out at once, and only what is marked.
    log.clear();
    row->data = "45000";
    row->setNeedsLayout();
    row->layoutIfNeeded();
    EXPECT_EQ(row->label->text(), "45000公里");
    // The first call cleared the mark, so this one does nothing and the log keeps a single entry.
    row->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"row"}));
}

TEST(ViewDump, ShowsClassNameFrameStateAndText) {
    vtest::TestRuntime rt;
    auto root = ui::View::create({0, 0, 320, 568});
    auto button = ui::Button::create(Rect{10, 345, 300, 50});
    button->setName("loginButton");
    button->setTitle("登录");
    button->setBackgroundColor(ui::Color::rgb255(0, 174, 239));
    button->layer()->setCornerRadius(5);
    button->setClipsToBounds(true);
    root->addSubview(button);
    std::string dump = root->dumpTree();
    EXPECT_NE(dump.find("ui::Button \"loginButton\" (10,345,300,50) bg rgba(0,174,239,1) text \"登录\" "
                        "[layer corner 5 clips]"),
              std::string::npos)
        << dump;
    // The title is drawn by a label nested inside the button, hence the deeper indent. It has no
    // name, so the frame follows the class directly.
    EXPECT_NE(dump.find("    ui::Label ("), std::string::npos);
}

}  // namespace

namespace {

TEST(ImageViews, MissingBundleImagesLeaveTheViewEmptyAndContentModesPlaceImages) {
    vtest::TestRuntime rt;
    EXPECT_EQ(ui::Image::named("no-such-image-anywhere"), nullptr);
    auto empty = ui::ImageView::create({0, 0, 30, 30});
    empty->setImage(ui::Image::named("no-such-image-anywhere"));
    empty->displayIfNeeded();
    EXPECT_TRUE(empty->displayList().empty());

    auto v = ui::ImageView::create({0, 0, 100, 50});
    v->setImage(ui::Image::make("avatar", {20, 10}));
    struct Case {
        ui::ContentMode mode;
        ui::Rect rect;
    };
    // The 20 by 10 image has the view's 2:1 shape, so AspectFit fills the view just as ScaleToFill
    // does. Center keeps the image's size and halves the space left: (100 - 20) / 2 = 40 and (50 -
    // 10) / 2 = 20.
    for (const auto& c : {Case{ui::ContentMode::ScaleToFill, {0, 0, 100, 50}},
                          Case{ui::ContentMode::AspectFit, {0, 0, 100, 50}},
                          Case{ui::ContentMode::Center, {40, 20, 20, 10}}}) {
        v->setContentMode(c.mode);
        EXPECT_EQ(v->imageRect(), c.rect);
    }
    v->setImage(ui::Image::make("tall", {10, 20}));
    v->setContentMode(ui::ContentMode::AspectFit);
    // Fit takes the smaller of the scales 100 / 10 and 50 / 20, which is 2.5, and centres the 25
    // wide result.
    EXPECT_EQ(v->imageRect(), ui::Rect(37.5, 0, 25, 50));
    v->setContentMode(ui::ContentMode::AspectFill);
    // Fill takes the larger scale, 10, so the image is 200 high and overhangs the view by 75 above
    // and below. The rectangle is reported unclipped, with a negative origin.
    EXPECT_EQ(v->imageRect(), ui::Rect(0, -75, 100, 200));
}

}  // namespace
