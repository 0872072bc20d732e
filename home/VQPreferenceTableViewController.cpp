/*
 * Provides the table, cells and on/off buttons shared by the favourites pages. viewDidLoad reads
 * the stored menu into dataArray, then a subclass fills interests, and addBtns makes one button
 * per name, set according to dataArray. From then on a button's own selected flag is the state: a
 * tap flips it and posts a notification with the entry's name, while the stored menu is not
 * written here. A page that leaves selectBtns unset gets plain rows.
 */
#include "home/VQPreferenceTableViewController.h"

#include "foundation/Notifications.h"
#include "foundation/UserDefaults.h"
#include "home/HomeRules.h"
#include "ui/NavigationStack.h"
#include "ui/Screen.h"

void VQPreferenceTableViewController::loadView() {
    auto table = ui::TableView::create(ui::screen::bounds(), ui::TableStyle::Grouped);
    table->setName("tableView");
    setView(table);
}

std::shared_ptr<ui::TableView> VQPreferenceTableViewController::tableView() const {
    // The cast gives null for any other kind of view; viewDidLoad uses the result unchecked, so
    // loadView must keep setting a table.
    return std::dynamic_pointer_cast<ui::TableView>(
        const_cast<VQPreferenceTableViewController*>(this)->view());
}

void VQPreferenceTableViewController::viewDidLoad() {
    auto table = tableView();
    table->setBackgroundColor(ui::Color::rgb255(244, 249, 253));
    auto self = this->self<VQPreferenceTableViewController>();
    table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));

    dataArray.clear();
    // A missing or non-array menu leaves dataArray empty, and every entry then starts as not
    // chosen.
    if (auto stored = fnd::defaults().object(appkeys::kMainMenu); stored && stored->is_array()) {
        for (const auto& name : *stored) {
            if (name.is_string()) dataArray.push_back(name.get<std::string>());
        }
    }
    navigationItem().backBarButtonItem = ui::BarButtonItem::withTitle("");
    // The blue title stays on the home tab's bar afterwards.
    if (auto nav = navigationController()) {
        // The current attributes are fetched and only the colour is changed, so the bar keeps its
        // other title settings.
        auto attributes = nav->navigationBar()->titleTextAttributes();
        attributes.color = ui::Color::rgb255(0, 174, 239);
        nav->navigationBar()->setTitleTextAttributes(attributes);
    }
    setbackbutton();
}

void VQPreferenceTableViewController::addBtns() {
    if (!selectBtns) return;
    auto self = this->self<VQPreferenceTableViewController>();
    for (const auto& name : interests) {
        // Names are matched by exact text, so an entry must be spelled as it is in the stored
        // menu.
        const bool chosen = std::find(dataArray.begin(), dataArray.end(), name) != dataArray.end();
        auto button = ui::Button::create(ui::Button::Type::Custom, {0, 0, 30, 30});
        button->setName("selectBtn");
        button->imageView()->setContentMode(ui::ContentMode::AspectFit);
        button->setImage(ui::Image::named(chosen ? kChosenImage : kNotChosenImage));
        button->setSelected(chosen);
        button->addTarget(
            self, "isSelected:",
            [](VQPreferenceTableViewController& page, ui::Control& c) {
                page.isSelected(static_cast<ui::Button&>(c));
            },
            ui::ControlEvent::TouchUpInside);
        // Buttons are appended in the order of interests; cellForRow and isSelected depend on both
        // lists sharing the same index.
        selectBtns->push_back(button);
    }
}

ui::TableViewCellPtr VQPreferenceTableViewController::cellForRow(ui::TableView& table,
                                                                 const ui::IndexPath& ip) {
    auto cell = table.dequeueReusableCell(kCellId);
    if (!cell) cell = ui::TableViewCell::create(ui::CellStyle::Default, kCellId);
    const auto row = static_cast<size_t>(ip.row);
    cell->imageView()->setImage(ui::Image::named("文件夹"));
    cell->textLabel()->setText(row < interests.size() ? interests[row] : std::string());
    // Rows with a button replace the folder image set above with the file image.
    if (selectBtns && row < selectBtns->size()) {
        cell->setAccessoryView((*selectBtns)[row]);
        cell->imageView()->setImage(ui::Image::named("文件名"));
    }
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    cell->textLabel()->setTextColor(ui::Color::rgb255(51, 51, 51));
    cell->textLabel()->setFont(ui::Font::boldSystem(18));
    return cell;
}

void VQPreferenceTableViewController::didSelectRow(ui::TableView&, const ui::IndexPath& ip) {
    if (!selectBtns || ip.row < 0 || static_cast<size_t>(ip.row) >= selectBtns->size()) return;
    // A tap on the row does the same as a tap on its button.
    isSelected(*(*selectBtns)[static_cast<size_t>(ip.row)]);
}

void VQPreferenceTableViewController::isSelected(ui::Button& button) {
    if (!selectBtns) return;
    // The row is found by the button's address, and a button that is not in the list ends the
    // search at size() and is ignored below.
    size_t row = 0;
    while (row < selectBtns->size() && (*selectBtns)[row].get() != &button) ++row;
    if (row >= selectBtns->size() || row >= interests.size()) return;
    const std::string name = interests[row];
    // The flag still holds the state before the tap, so a selected button means removal. Each
    // branch sets the image for the control state the button is about to enter.
    if (button.isSelected()) {
        fnd::notifications().post(home::kDeleteMenuNotification, name);
        button.setImage(ui::Image::named(kNotChosenImage), ui::ControlState::Normal);
        button.setSelected(false);
    } else {
        fnd::notifications().post(home::kAddMenuNotification, name);
        button.setImage(ui::Image::named(kChosenImage), ui::ControlState::Selected);
        button.setSelected(true);
    }
}
