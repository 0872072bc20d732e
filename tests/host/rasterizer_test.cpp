#include "ui/Rasterizer.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Files.h"
#include "host/ScreenReport.h"
#include "kits/MapView.h"
#include "support/TestRuntime.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Controls.h"
#include "ui/Driver.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

using Rgba = std::array<uint8_t, 4>;

bool near(const Rgba& a, const Rgba& b, int tolerance = 8) {
    for (int i = 0; i < 4; ++i)
        if (std::abs(int(a[i]) - int(b[i])) > tolerance) return false;
    return true;
}

// Pixels in the box (pixels) darker than mid grey.
int inkIn(const ui::Pixels& p, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            auto c = p.at(x, y);
            if (c[0] < 128 && c[1] < 128 && c[2] < 128) ++n;
        }
    return n;
}

// A page with a rounded, bordered red box, a Chinese label, a half-transparent black box, a
// hidden box and an image that has no file.
class SamplePage : public ui::Page {
  public:
    void viewDidLoad() override {
        auto box = ui::View::create({20, 100, 100, 60});
        box->setBackgroundColor(ui::Color::redColor());
        box->layer()->setCornerRadius(12);
        box->layer()->setBorderWidth(2);
        box->layer()->setBorderColor(ui::Color::blueColor());
        view()->addSubview(box);
        auto label = ui::Label::create({20, 200, 200, 40});
        label->setText("车辆状态");
        label->setFont(ui::Font::system(20));
        view()->addSubview(label);
        auto half = ui::View::create({200, 100, 50, 50});
        half->setBackgroundColor(ui::Color::blackColor());
        half->setAlpha(0.5);
        view()->addSubview(half);
        auto hidden = ui::View::create({200, 300, 50, 50});
        hidden->setBackgroundColor(ui::Color::blackColor());
        hidden->setHidden(true);
        view()->addSubview(hidden);
        auto icon = ui::ImageView::create({20, 300, 60, 60});
        icon->setImage(ui::images::placeholder("icon_missing", {60, 60}));
        view()->addSubview(icon);
    }
};

class RasterizerTest : public ::testing::Test {
  protected:
    vtest::TestRuntime rt;
    ui::Driver d;
    void SetUp() override {
        ASSERT_FALSE(ui::raster::fontPath().empty()) << "no font: run scripts/install-deps";
        d.showRoot(std::make_shared<SamplePage>());
        d.settle();
    }
};

TEST_F(RasterizerTest, ScreenPictureShowsBoxesCornersAlphaAndChineseText) {
    auto p = ui::raster::renderScreen();
    ASSERT_EQ(p.width, 640);
    ASSERT_EQ(p.height, 1136);
    const Rgba white{255, 255, 255, 255}, red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    EXPECT_TRUE(near(p.at(140, 260), red));                      // inside the box
    EXPECT_TRUE(near(p.at(41, 201), white));                     // the rounded corner is left out
    EXPECT_TRUE(near(p.at(140, 201), blue, 40));                 // the border on the top edge
    EXPECT_TRUE(near(p.at(450, 250), {128, 128, 128, 255}, 3));  // black at half alpha on white
    EXPECT_TRUE(near(p.at(450, 650), white));                    // the hidden box is not drawn
    // Each of the four characters (20 points wide) leaves ink in its own cell.
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(inkIn(p, 40 + 40 * i, 400, 80 + 40 * i, 480), 60) << "character " << i;
    EXPECT_EQ(inkIn(p, 40 + 40 * 5, 400, 440, 480), 0);  // nothing after the text
}

TEST_F(RasterizerTest, ImageWithoutFileIsALabelledBox) {
    ui::raster::RenderNotes notes;
    auto p = ui::raster::renderScreen(&notes);
    EXPECT_EQ(notes.placeholders, std::vector<std::string>{"icon_missing"}) << "each box drawn is named once";
    EXPECT_TRUE(near(p.at(44, 604), {224, 224, 228, 255}));  // the box's grey
    EXPECT_GT(
        inkIn(p, 40, 600, 160, 720) +
            [&] {
                int n = 0;  // the label is mid grey: count anything clearly darker than the box
                for (int y = 600; y < 720; ++y)
                    for (int x = 40; x < 160; ++x)
                        if (p.at(x, y)[0] < 150) ++n;
                return n;
            }(),
        20);
}

TEST_F(RasterizerTest, AlertDimsTheScreenAndShowsItsBox) {
    auto before = ui::raster::renderScreen();
    auto alert = ui::AlertView::create("提示", "网络不可用", nullptr, "确定");
    alert->show();
    d.settle();
    auto after = ui::raster::renderScreen();
    EXPECT_LT(after.at(600, 1000)[0], before.at(600, 1000)[0]);  // dimmed
    EXPECT_GT(after.at(320, 568)[0], 200);                       // the alert's light box in the middle
}

TEST_F(RasterizerTest, PngRoundTripsAndBadPathFails) {
    auto p = ui::raster::renderView(*d.keyWindow(), 1);
    EXPECT_EQ(p.width, 320);
    EXPECT_EQ(p.height, 568);
    std::string file = fnd::pathJoin(rt.home(), "shot.png");
    std::string error;
    ASSERT_TRUE(ui::raster::writePng(p, file, &error)) << error;
    auto back = ui::images::decode(*fnd::files::read(file));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 320);
    EXPECT_EQ(back->at(70, 130), p.at(70, 130));
    EXPECT_FALSE(ui::raster::writePng(p, fnd::pathJoin(rt.home(), "no/such/folder/x.png"), &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(RasterizerTest, SnapshotDrawsItsViewOnlyWhenThePixelsAreRead) {
    auto box = ui::View::create({10, 10, 40, 30});
    box->setBackgroundColor(ui::Color::redColor());
    auto page = d.visiblePage();
    ASSERT_TRUE(page);
    page->view()->addSubview(box);
    d.settle();

    auto image = ui::snapshot(box, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size().width, 40);
    EXPECT_EQ(image->size().height, 30);
    EXPECT_EQ(image->scale(), 2);
    EXPECT_FALSE(image->hasPixelsNow());

    // Drawn at the first read, as the tree is then; kept afterwards.
    box->setBackgroundColor(ui::Color::greenColor());
    const auto& pixels = image->pixels();
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->width, 80);
    EXPECT_EQ(pixels->height, 60);
    EXPECT_TRUE(near(pixels->at(40, 30), {0, 255, 0, 255})) << int(pixels->at(40, 30)[0]);
    box->setBackgroundColor(ui::Color::blueColor());
    EXPECT_EQ(image->pixels().get(), pixels.get());

    // A view gone before the read gives a clear picture of its size.
    auto gone = ui::View::create({0, 0, 5, 5});
    gone->setBackgroundColor(ui::Color::redColor());
    auto late = ui::snapshot(gone, 1);
    gone.reset();
    ASSERT_TRUE(late->pixels());
    EXPECT_EQ(late->pixels()->at(2, 2)[3], 0);
}

}  // namespace

namespace {

TEST_F(RasterizerTest, ShotNamesTheBoxesAndTheViewsThePictureLeavesOut) {
    auto page = d.visiblePage();
    ASSERT_TRUE(page);
    // A kind with no drawing of its own, shown and hidden, beside kinds that draw themselves.
    auto route = ui::make<kits::OverlayView>();
    route->setName("route");
    route->setFrame({0, 400, 320, 60});
    page->view()->addSubview(route);
    auto unnamed = ui::make<kits::OverlayView>();
    unnamed->setFrame({0, 470, 320, 60});
    page->view()->addSubview(unnamed);
    auto hidden = ui::make<kits::OverlayView>();
    hidden->setHidden(true);
    page->view()->addSubview(hidden);
    auto slider = ui::Slider::create({20, 520, 200, 30});
    page->view()->addSubview(slider);
    d.settle();

    ui::raster::RenderNotes notes;
    ui::raster::renderScreen(&notes);
    EXPECT_EQ(notes.undrawn, (std::vector<std::string>{"kits::OverlayView#route", "kits::OverlayView"}));
    EXPECT_EQ(host::shotRemarks(notes),
              ", placeholder boxes: 1 \"icon_missing\", undrawn views: 2 \"kits::OverlayView#route\" "
              "\"kits::OverlayView\"");
    EXPECT_EQ(host::shotRemarks({}), "");
    EXPECT_EQ(host::shotRemarks({{}, {"DatePicker#picker"}, {}}), ", undrawn views: 1 \"DatePicker#picker\"");
}

}  // namespace

namespace {

// A panel's title and message take room only when they have text: with neither, the buttons
// start at the box's top (a choice of floors is an alert of buttons only).
TEST(PanelGeometry, PartsWithoutTextTakeNoRoom) {
    using Text = std::optional<std::string>;
    const std::vector<std::string> floors = {"地下二层", "地下一层", "地面", "地面一层", "地面二层", "其他"};
    struct Case {
        const char* name;
        Text title, message;
        std::vector<std::string> others;
        bool titleShown, messageShown;
        double firstButtonY;  // in the box
    };
    const Case cases[] = {
        {"floors: no title, no message", std::nullopt, std::nullopt, floors, false, false, 0},
        {"empty title and message", "", "", {"确定"}, false, false, 0},
        {"title only", "记录成功", std::nullopt, {}, true, false, 16 + 21 + 16},
        {"message only", std::nullopt, "网络不可用", {}, false, true, 16 + 16 + 16},
        {"title and message", "提示", "网络不可用", {}, true, true, 16 + 21 + 4 + 16 + 16},
    };
    const ui::Size screen{320, 568};
    for (const auto& c : cases) {
        auto alert = ui::AlertView::create(c.title, c.message, nullptr, "取消", c.others);
        auto g = ui::raster::panelGeometry(*alert, screen);
        EXPECT_EQ(g.title.has_value(), c.titleShown) << c.name;
        EXPECT_EQ(g.message.has_value(), c.messageShown) << c.name;
        ASSERT_EQ(g.buttons.size(), alert->buttonTitles().size()) << c.name;
        EXPECT_EQ(g.buttons.front().y(), c.firstButtonY) << c.name;
        if (g.message) {
            EXPECT_EQ(g.message->y(), g.title ? g.title->maxY() + 4 : 16) << c.name;
        }
        EXPECT_EQ(g.box.height(), g.buttons.back().maxY()) << c.name << ": the box ends with the buttons";
        EXPECT_EQ(g.box.y(), (screen.height - g.box.height()) / 2) << c.name;
    }
    // Sheets: a title band of 44 only for a title with text.
    for (const Text& title : {Text{}, Text{""}, Text{"请选择车系"}}) {
        auto sheet = ui::ActionSheet::create(title, nullptr, "取消", std::nullopt, {"一", "二"});
        auto g = ui::raster::panelGeometry(*sheet, screen);
        bool shown = title && !title->empty();
        EXPECT_EQ(g.title.has_value(), shown) << title.value_or("none");
        EXPECT_EQ(g.buttons.front().y(), shown ? 44 : 0) << title.value_or("none");
        EXPECT_EQ(g.box.maxY(), screen.height - 8);
        EXPECT_EQ(g.box.height(), (shown ? 44 : 0) + 3 * 44.0);
    }
}

// What a person sees of the floor choice: the first button's title right under the box's top
// edge, no empty band above it.
TEST_F(RasterizerTest, AlertOfButtonsOnlyShowsItsFirstButtonAtTheTop) {
    auto alert = ui::AlertView::create(std::nullopt, std::nullopt, nullptr, "取消",
                                       {"地下二层", "地下一层", "地面", "地面一层", "地面二层", "其他"});
    alert->show();
    d.settle();
    auto p = ui::raster::renderScreen();
    const int cx = p.width / 2;
    int top = 0;  // the box's top edge in the middle column: the first light row
    while (top < p.height && p.at(cx - 100, top)[0] < 230) ++top;
    ASSERT_LT(top, p.height / 2);
    // The tint's blue ink within the box's top 32 points, where the first button's title stands.
    int ink = 0;
    for (int y = top; y < top + 64; ++y)
        for (int x = cx - 100; x < cx + 100; ++x) {
            auto c = p.at(x, y);
            if (c[2] > 180 && c[0] < 120) ++ink;
        }
    EXPECT_GT(ink, 50);
    ASSERT_TRUE(alert->tapButton(0));
}

}  // namespace
