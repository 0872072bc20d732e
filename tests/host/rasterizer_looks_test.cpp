// What a person notices on a screenshot: a table row's accessory marks, the wheel picker's
// selection band, the navigation bar's back arrow and its plain buttons' tinted images, a scroll
// view's content kept inside it, text taller than its label, characters only a further
// installed font has, and the list popover's scroll bar. Each case reads a small region of pixels.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kits/MapView.h"
#include "support/TestRuntime.h"
#include "ui/Label.h"
#include "ui/ListPopover.h"
#include "ui/NavigationStack.h"
#include "ui/Picker.h"
#include "ui/Rasterizer.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"

namespace {

using Rgba = std::array<uint8_t, 4>;

// Pixels in the box that differ clearly from the colour.
int differing(const ui::Pixels& p, int x0, int y0, int x1, int y1, Rgba from, int tolerance = 40) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(p.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(p.width, x1); ++x) {
            auto c = p.at(x, y);
            int d = 0;
            for (int i = 0; i < 3; ++i) d = std::max(d, std::abs(int(c[i]) - int(from[i])));
            if (d > tolerance) ++n;
        }
    return n;
}

const Rgba kWhite{255, 255, 255, 255};

class RasterLooks : public ::testing::Test {
  protected:
    vtest::TestRuntime rt;
};

TEST_F(RasterLooks, TableRowsShowTheirAccessoryMarks) {
    struct Case {
        ui::CellAccessory accessory;
        bool marked;  // ink in the accessory's place at the right edge
        bool blue;    // in the tint (checkmark, detail button) rather than grey
    };
    const Case cases[] = {
        {ui::CellAccessory::None, false, false},
        {ui::CellAccessory::DisclosureIndicator, true, false},
        {ui::CellAccessory::Checkmark, true, true},
        {ui::CellAccessory::DetailDisclosureButton, true, true},
    };
    for (const auto& c : cases) {
        auto cell = ui::TableViewCell::create(ui::CellStyle::Default, "row");
        cell->setFrame({0, 0, 320, 44});
        cell->setBackgroundColor(ui::Color::whiteColor());
        cell->setAccessoryType(c.accessory);
        auto p = ui::raster::renderView(*cell, 2);
        // The accessory's place: the last 35 points, on the row's middle.
        int ink = differing(p, 2 * 270, 2 * 10, 2 * 310, 2 * 34, kWhite);
        EXPECT_EQ(ink > 20, c.marked) << static_cast<int>(c.accessory) << " ink " << ink;
        int blue = 0;
        for (int y = 20; y < 68; ++y)
            for (int x = 540; x < 620; ++x) {
                auto px = p.at(x, y);
                if (px[2] > 180 && px[0] < 120) ++blue;
            }
        EXPECT_EQ(blue > 5, c.blue) << static_cast<int>(c.accessory) << " blue " << blue;
    }
}

class Rows : public ui::WheelPickerDataSource, public ui::WheelPickerDelegate {
  public:
    int numberOfRows(ui::WheelPicker&, int) override { return 20; }
    std::optional<std::string> titleForRow(ui::WheelPicker&, int row, int) override {
        return "第" + std::to_string(row) + "行";
    }
};

TEST_F(RasterLooks, WheelPickerDrawsItsSelectionBandAndFadesTheOtherRows) {
    auto rows = std::make_shared<Rows>();
    auto picker = ui::WheelPicker::create({0, 0, 320, 216});
    picker->setBackgroundColor(ui::Color::whiteColor());
    picker->setDataSource(rows);
    picker->setDelegate(rows);
    picker->selectRow(5, 0);
    picker->layoutIfNeeded();
    auto p = ui::raster::renderView(*picker, 2);
    const double h = picker->rowHeight(0), top = (216 - h) / 2;
    // Hairlines on both edges of the band, across the whole width (where no text is).
    for (double y : {top, top + h}) {
        auto line = p.at(10, static_cast<int>(y * 2));
        EXPECT_LT(line[0], 235) << "no line at " << y;
        EXPECT_GT(line[0], 150) << "the line is a light grey at " << y;
    }
    EXPECT_EQ(p.at(10, static_cast<int>((top + h / 2) * 2)), kWhite);  // inside the band: the page's white
    // The selected row's text is dark; the outermost row's text is veiled towards white.
    auto darkest = [&](double y0, double y1) {
        int best = 255;
        for (int y = static_cast<int>(y0 * 2); y < static_cast<int>(y1 * 2); ++y)
            for (int x = 0; x < 640; ++x) best = std::min(best, int(p.at(x, y)[0]));
        return best;
    };
    EXPECT_LT(darkest(top, top + h), 80);
    EXPECT_GT(darkest(0, h - 8), 110);
}

TEST_F(RasterLooks, BackButtonIsAnArrowBeforeItsTitle) {
    auto bar = ui::make<ui::NavigationBar>(ui::Rect{0, 0, 320, 44});
    bar->show(ui::NavigationItem{}, std::string("返回"));
    auto p = ui::raster::renderView(*bar, 2);
    // The arrow's tip at x 8 on the middle line, its arms up and back to x 14.5.
    auto tinted = [&](int x, int y) {
        auto c = p.at(x, y);
        return c[2] > 200 && c[0] < 120;
    };
    EXPECT_TRUE(tinted(18, 44)) << "tip";
    EXPECT_TRUE(tinted(27, 32) || tinted(26, 32) || tinted(28, 32)) << "upper arm";
    EXPECT_TRUE(tinted(27, 56) || tinted(26, 56) || tinted(28, 56)) << "lower arm";
    EXPECT_FALSE(tinted(18, 30)) << "an arrow, not a box";
    // No angle-quote glyph: the title starts past the arrow.
    EXPECT_GT(differing(p, 2 * 26, 20, 2 * 70, 68, {248, 248, 248, 255}), 50);
}

// A red square image, 20 points at scale 2.
ui::ImagePtr redSquare() {
    auto image = std::make_shared<ui::Image>(ui::Image::Source::Memory, "red", ui::Size{20, 20}, 2);
    image->setPixels(std::make_shared<const ui::Pixels>(ui::Pixels::filled(40, 40, {255, 0, 0, 255})));
    return image;
}

TEST_F(RasterLooks, PlainBarButtonImagesTakeTheBarsTint) {
    struct Case {
        ui::BarButtonItem::Style style;
        std::optional<ui::Color> barTint;
        Rgba ink;  // the item's colour on the bar
    };
    const Case cases[] = {
        {ui::BarButtonItem::Style::Plain, std::nullopt, {0, 122, 255, 255}},
        {ui::BarButtonItem::Style::Plain, ui::Color::rgb255(0, 174, 239), {0, 174, 239, 255}},
        {ui::BarButtonItem::Style::Bordered, std::nullopt, {255, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        auto bar = ui::make<ui::NavigationBar>(ui::Rect{0, 0, 320, 44});
        if (c.barTint) bar->setTintColor(c.barTint);
        ui::NavigationItem item;
        item.setLeftBarButtonItem(ui::BarButtonItem::withImage(redSquare(), c.style));
        bar->show(item, std::nullopt);
        auto p = ui::raster::renderView(*bar, 2);
        // The image's middle: 8 points in from the left, centred on the bar.
        auto middle = p.at(2 * 18, 2 * 22);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(middle[i], c.ink[i], 3) << static_cast<int>(c.style) << " channel " << i;
    }
}

// Content scrolled under the navigation bar does not show through the status strip above it:
// the bar's background reaches up to the screen's top, in the bar's colour or picture.
TEST_F(RasterLooks, TheNavigationBarsBackgroundCoversTheStatusStrip) {
    struct Case {
        std::optional<ui::Color> barTint;
        bool picture;
        Rgba strip;
    };
    const Case cases[] = {
        {std::nullopt, false, {248, 248, 248, 255}},
        {ui::Color::blackColor(), false, {0, 0, 0, 255}},
        {std::nullopt, true, {0, 0, 255, 255}},
    };
    for (const auto& c : cases) {
        auto page = std::make_shared<ui::Page>();
        auto nav = ui::NavigationStack::create(page);
        nav->navigationBar()->setBarTintColor(c.barTint);
        if (c.picture) {
            auto blue = std::make_shared<ui::Image>(ui::Image::Source::Memory, "bar", ui::Size{320, 64}, 2);
            blue->setPixels(
                std::make_shared<const ui::Pixels>(ui::Pixels::filled(640, 128, {0, 0, 255, 255})));
            nav->navigationBar()->setBackgroundImage(blue);
        }
        // A list scrolled up under the bars: red from the screen's top.
        const auto& root = nav->view();
        auto rows = ui::View::create(page->view()->bounds());
        rows->setBackgroundColor(ui::Color::redColor());
        page->view()->addSubview(rows);
        ASSERT_EQ(page->view()->frame().minY(), 0) << "the page lies under the bars";
        ASSERT_EQ(nav->navigationBar()->frame().minY(), 20);
        auto p = ui::raster::renderView(*root, 2);
        EXPECT_EQ(differing(p, 0, 0, p.width, 2 * 20, c.strip, 3), 0) << "the status strip is the bar's";
        EXPECT_EQ(differing(p, 0, 2 * 70, p.width, 2 * 80, {255, 0, 0, 255}, 3), 0)
            << "the list below the bar";
    }
}

// A map has no tiles here: it shows land with streets, and a pin's picture stands on it.
TEST_F(RasterLooks, MapShowsLandStreetsAndPinPictures) {
    auto map = kits::MapView::create({0, 0, 200, 200});
    map->setRegion({{31.2, 121.4}, {0.01, 0.01}}, false);
    auto pin = ui::make<kits::AnnotationView>();
    pin->setImage(redSquare());
    pin->setFrame({90, 80, 20, 20});
    map->addSubview(pin);
    map->layoutIfNeeded();
    auto p = ui::raster::renderView(*map, 2);
    EXPECT_EQ(p.at(200, 180), (Rgba{255, 0, 0, 255})) << "the pin's picture";
    int land = 0, street = 0;
    for (int y = 0; y < 400; y += 4)
        for (int x = 0; x < 400; x += 4) {
            auto c = p.at(x, y);
            if (c == Rgba{241, 238, 231, 255}) ++land;
            if (c == kWhite) ++street;
        }
    EXPECT_GT(land, 5000) << "mostly land";
    EXPECT_GT(street, 200) << "crossed by streets";
}

// A table's pull header sits above its first row, outside the table's bounds: a control above
// the table covers that place and must stay visible.
TEST_F(RasterLooks, ScrollViewContentStaysInsideItsBounds) {
    auto page = ui::View::create({0, 0, 100, 200});
    page->setBackgroundColor(ui::Color::whiteColor());
    auto scroll = ui::ScrollView::create({0, 100, 100, 100});
    scroll->setContentSize({100, 300});
    page->addSubview(scroll);
    auto header = ui::View::create({0, -60, 100, 60});
    header->setBackgroundColor(ui::Color::redColor());
    scroll->addSubview(header);
    auto row = ui::View::create({0, 0, 100, 40});
    row->setBackgroundColor(ui::Color::blueColor());
    scroll->addSubview(row);
    auto p = ui::raster::renderView(*page, 2);
    EXPECT_EQ(differing(p, 0, 0, 200, 200, kWhite), 0) << "nothing of the header above the table";
    EXPECT_GT(differing(p, 0, 200, 200, 280, kWhite), 10000) << "the first row inside it";
    // Scrolled down by 20 points, the row's lower half shows at the table's top edge.
    scroll->setContentOffset({0, 20});
    p = ui::raster::renderView(*page, 2);
    EXPECT_EQ(differing(p, 0, 0, 200, 200, kWhite), 0);
    EXPECT_EQ(p.at(100, 201), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(p.at(100, 241), kWhite);
}

TEST_F(RasterLooks, TextTallerThanItsLabelStandsCentredOnIt) {
    // A 10-point bar holding a 17-point character, as the password-strength bar does.
    auto holder = ui::View::create({0, 0, 60, 60});
    holder->setBackgroundColor(ui::Color::whiteColor());
    auto label = ui::Label::create({0, 25, 60, 10});
    label->setText("强");
    label->setFont(ui::Font::system(17));
    label->setTextAlignment(ui::TextAlignment::Center);
    holder->addSubview(label);
    auto p = ui::raster::renderView(*holder, 2);
    int above = differing(p, 0, 0, 120, 50, kWhite), inside = differing(p, 0, 50, 120, 70, kWhite),
        below = differing(p, 0, 70, 120, 120, kWhite);
    EXPECT_GT(inside, 10);
    EXPECT_GT(above, 10) << "the glyph's upper part spills above the bar";
    EXPECT_GT(below, 10) << "and its lower part below it";
    EXPECT_LT(std::abs(above - below), (above + below) / 2) << "about evenly";
}

TEST_F(RasterLooks, CharactersTheMainFontsLackComeFromAFurtherFont) {
    auto draw = [](const std::string& s) {
        auto label = ui::Label::create({0, 0, 40, 40});
        label->setBackgroundColor(ui::Color::whiteColor());
        label->setText(s);
        label->setFont(ui::Font::system(24));
        return ui::raster::renderView(*label, 2);
    };
    auto car = draw("🚗"), nothing = draw("\xF3\xBF\xBF\xBD");  // U+FFFFD: no font has it
    EXPECT_GT(differing(car, 0, 0, 80, 80, kWhite), 60) << "the emoji leaves ink (fonts-symbola installed?)";
    EXPECT_NE(car, nothing) << "the emoji is drawn, not the empty box of a missing glyph";
}

class Services : public ui::ListPopoverDataSource {
  public:
    std::vector<std::string> rows;
    int numberOfRows(ui::ListPopover&) override { return static_cast<int>(rows.size()); }
    ui::TableViewCellPtr cellForRow(ui::ListPopover& p, const ui::IndexPath& ip) override {
        auto cell = p.dequeueReusableCell("cell");
        cell->textLabel()->setText(rows[static_cast<size_t>(ip.row)]);
        return cell;
    }
};

// Five 44-point rows in the 168 points under the title: the fifth lies below the box, and a bar
// at the right edge says so, standing where the list stands. Rows that fit show no bar.
TEST_F(RasterLooks, ListPopoverShowsAScrollBarWhileItsRowsRunPastTheBox) {
    auto services = std::make_shared<Services>();
    services->rows = {"年检代办", "违章代办", "保险代办", "过户代办", "上牌代办"};
    auto page = ui::View::create({0, 0, 200, 200});
    auto popover = ui::ListPopover::create("请选择");
    popover->setDataSource(services);
    popover->show(page);
    auto table = popover->tableView();
    // Ink in the strip along the right edge (the box's border left out), near the list's top
    // and near its bottom, away from the rows' separators.
    auto barAt = [&] {
        ui::runPendingPasses();
        page->layoutIfNeeded();
        auto p = ui::raster::renderView(*popover, 2);
        return std::pair{differing(p, 2 * 193, 2 * 36, 2 * 198, 2 * 50, kWhite) > 10,
                         differing(p, 2 * 193, 2 * 186, 2 * 198, 2 * 196, kWhite) > 10};
    };
    EXPECT_EQ(popover->frame().size, (ui::Size{200, 200})) << "the box keeps its size";
    EXPECT_EQ(barAt(), std::pair(true, false)) << "at the top of the list";
    table->setContentOffset(table->maximumContentOffset());
    EXPECT_EQ(barAt(), std::pair(false, true)) << "scrolled to the end: the bar stands at the bottom";
    // The bar takes no touches: a finger on it taps the row under it.
    auto hit = popover->hitTest({196, 180});
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->isDescendantOf(table->cellForRow({0, 4}).get()) || hit == table->cellForRow({0, 4}));

    services->rows.resize(3);
    popover->reloadData();
    EXPECT_EQ(barAt(), std::pair(false, false)) << "three rows fit: no bar";
}

}  // namespace
