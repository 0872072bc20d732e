/*
 * Makes the route page's views, the suggestion rows and the map pins, and hands them back for the
 * page to wire. Stacking depends on the order of calls: a view added later covers the earlier
 * ones, so mapUnder() lifts the views it is given back over the map. The bottom bar is placed by
 * constraints, while the traffic switch, search field, list and map get frames from the bounds at
 * creation.
 */
#include "vehicle/RouteScene.h"

#include <typeinfo>

#include "ui/Color.h"
#include "ui/Constraints.h"
#include "ui/Screen.h"
#include "vehicle/MyBMKAnnotation.h"
#include "vehicle/PlaceSuggestions.h"

namespace routescene {

std::shared_ptr<ui::Button> trafficSwitch(ui::View& root, const char* offImage) {
    // Leaves 15 points at the right: on a width of 320 the button runs from 275 to 305.
    auto button = ui::Button::create({root.bounds().width() - 45, 70, 30, 30});
    button->setName("trafficButton");
    button->setBackgroundColor(ui::Color::lightGrayColor());
    button->setImage(ui::Image::named(offImage));
    root.addSubview(button);
    return button;
}

std::shared_ptr<ui::SearchBar> searchField(const char* placeholder) {
    auto bar = ui::SearchBar::create({0, 0, ui::screen::bounds().width() - 100, ui::SearchBar::kHeight});
    bar->setName("searchBar");
    bar->setPlaceholder(placeholder);
    return bar;
}

std::shared_ptr<ui::TableView> suggestionList(ui::View& root,
                                              const std::shared_ptr<ui::TableViewDataSource>& source,
                                              const std::shared_ptr<ui::TableViewDelegate>& delegate) {
    auto table = ui::TableView::create(root.bounds(), ui::TableStyle::Plain);
    table->setName("myTableView");
    table->setDataSource(source);
    table->setDelegate(delegate);
    // Starts hidden because it fills the whole root and would otherwise cover what lies beneath
    // it.
    table->setHidden(true);
    root.addSubview(table);
    return table;
}

std::shared_ptr<kits::MapView> mapUnder(ui::View& root, const std::vector<ui::ViewPtr>& above) {
    auto map = kits::MapView::create(root.bounds());
    map->setName("mapView");
    root.addSubview(map);
    // Each view goes to the very front in turn, so the last one in the list ends up topmost. They
    // must already be subviews of the root.
    for (const auto& view : above) root.bringSubviewToFront(view);
    return map;
}

BottomBar bottomBar(ui::View& root, double height, const char* callTitle, const char* startTitle) {
    BottomBar bar;
    bar.view = ui::View::create();
    bar.view->setName("bottomView");
    // Added before its constraints are made, since these refer to the superview.
    root.addSubview(bar.view);
    bar.view->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().right().bottom().equalToSuperview();
        make.height().equalTo(height);
    });
    // Both buttons come from this helper so that they look alike; it adds them to the bar, which
    // the constraints below rely on.
    auto button = [&](const char* title, const char* name) {
        auto b = ui::Button::create(ui::Button::Type::Custom);
        b->setName(name);
        b->setTitle(title);
        b->setTitleColor(ui::Color::whiteColor());
        b->setBackgroundColor(ui::Color::rgb255(0, 163, 224));
        bar.view->addSubview(b);
        return b;
    };
    bar.call = button(callTitle, "right");
    bar.start = button(startTitle, "begin");
    // The buttons meet around the bar's centre with 20 points between them. On a bar 320 wide and
    // 60 high, this one spans 10 to 150, the other 170 to 310, and both are 40 high.
    bar.call->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(ui::leftOf(bar.view)).offset(10);
        make.right().equalTo(ui::centerXOf(bar.view)).offset(-10);
        make.top().equalTo(ui::topOf(bar.view)).offset(10);
        make.bottom().equalTo(ui::bottomOf(bar.view)).offset(-10);
    });
    bar.start->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(ui::centerXOf(bar.view)).offset(10);
        make.right().equalTo(ui::rightOf(bar.view)).offset(-10);
        make.top().equalTo(ui::topOf(bar.view)).offset(10);
        make.bottom().equalTo(ui::bottomOf(bar.view)).offset(-10);
    });
    bar.view->setHidden(false);
    return bar;
}

ui::TableViewCellPtr placeRow(ui::TableView& table, const char* reuseId, const SearchAddModel& place) {
    auto cell = table.dequeueReusableCell(reuseId);
    // The style is set once, when the cell is made; the texts are set for every row, as a reused
    // cell still shows its former place.
    if (!cell) {
        cell = ui::TableViewCell::create(ui::CellStyle::Subtitle, reuseId);
        cell->setSelectionStyle(ui::CellSelectionStyle::None);
    }
    cell->textLabel()->setText(place.name);
    cell->detailTextLabel()->setText(placesuggestions::subtitleOf(place));
    return cell;
}

std::shared_ptr<kits::AnnotationView> pinViewFor(const kits::AnnotationPtr& annotation, const char* reuseId) {
    // Must come before typeid, which throws on a dereferenced null pointer.
    if (!annotation) return nullptr;
    // Compares the exact dynamic type, so an annotation of a class derived from either of the two
    // gets no pin until it has a branch of its own.
    const auto& type = typeid(*annotation);
    int colour;
    if (type == typeid(kits::PointAnnotation))
        colour = kits::PinAnnotationView::Purple;
    else if (type == typeid(MyBMKAnnotation))
        colour = kits::PinAnnotationView::Red;
    else
        return nullptr;
    auto pin = ui::make<kits::PinAnnotationView>(annotation, reuseId);
    pin->setPinColor(colour);
    pin->setAnimatesDrop(true);
    return pin;
}

}  // namespace routescene
