/*
 * Shows the warnings of the parent's latest reply as numbered rows. Loading the view connects the
 * table to the page, registers for reloads and reads the parent's data once. Each reload takes the
 * same path: fetch the body, decode it, derive the texts under the stored switches, then have the
 * table refreshed on the main thread. The warnings vector links the two halves: reloadDCMWithData
 * replaces it and the row callbacks read it.
 */
#include "vehicle/CarWarnTableViewController.h"

#include "foundation/Format.h"
#include "foundation/Notifications.h"
#include "foundation/RunLoop.h"
#include "ui/PageDispatch.h"
#include "vehicle/ParentViewController.h"
#include "vehicle/VehicleStatusRules.h"

void CarWarnTableViewCell::setUp() {
    TableViewCell::setUp();
    auto number = ui::Label::create();
    number->setName("titleLabel");
    number->setTextAlignment(ui::TextAlignment::Center);
    number->setTextColor(ui::Color::whiteColor());
    number->setBackgroundColor(ui::Color::redColor());
    // Half of the 20-point side set in layoutSubviews, so the badge is a circle; change the two
    // together.
    number->layer()->setCornerRadius(10);
    number->setClipsToBounds(true);
    contentView()->addSubview(number);
    titleLabel = number;
    auto text = ui::Label::create();
    text->setName("typelabel");
    text->setFont(ui::Font::system(15));
    contentView()->addSubview(text);
    typelabel = text;
}

void CarWarnTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const auto bounds = contentView()->bounds();
    if (auto number = titleLabel.lock()) number->setFrame({15, (bounds.height() - 20) / 2, 20, 20});
    // The text starts 10 points after the badge ends at 35 and stops 15 before the right edge: a
    // width of 320 gives 45 + 260 = 305.
    if (auto text = typelabel.lock()) text->setFrame({45, 0, bounds.width() - 60, bounds.height()});
}

void CarWarnTableViewController::loadView() {
    auto table = ui::TableView::create({0, 0, 320, 400});
    // The table is itself the page's view, which is why tableView() can get it by a cast.
    table->setName("tableView");
    setView(table);
}

std::shared_ptr<ui::TableView> CarWarnTableViewController::tableView() {
    return std::dynamic_pointer_cast<ui::TableView>(view());
}

void CarWarnTableViewController::viewDidLoad() {
    auto table = tableView();
    auto self = this->self<CarWarnTableViewController>();
    table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    // cellForRow dequeues by kCellId and depends on these prototypes; a page without a storyboard
    // takes them from "Main".
    table->usePrototypesOf(storyboard() ? storyboard() : ui::SceneRegistry::named("Main"), kSceneId);

    observeReload(self, &CarWarnTableViewController::refeshDcmData);
    // Registering only covers later reloads, so this call picks up a reply the parent already
    // holds.
    reloadDCMWithData(dcmdataOfParent(*this));
}

void CarWarnTableViewController::refeshDcmData() {
    reloadDCMWithData(dcmdataOfParent(*this));
}

void CarWarnTableViewController::reloadDCMWithData(const std::optional<fnd::Bytes>& body) {
    // Without a body the earlier rows stay as they are.
    if (!body) return;
    warnings = vehiclestatus::warningTexts(vehiclestatus::decodeReply(*body),
                                           vehiclestatus::WarningSwitches::stored());
    // The table reads the list only after it is whole.
    ui::dispatchMainForPage(*this, [](CarWarnTableViewController& page) {
        if (auto table = page.tableView()) table->reloadData();
    });
}

bool CarWarnTableViewController::lightIsOn(const fnd::Value& reply) const {
    return vehiclestatus::lightIsOn(reply);
}

int CarWarnTableViewController::numberOfRows(ui::TableView&, int) {
    return static_cast<int>(warnings.size());
}

ui::TableViewCellPtr CarWarnTableViewController::cellForRow(ui::TableView& table, const ui::IndexPath& ip) {
    auto cell = std::dynamic_pointer_cast<CarWarnTableViewCell>(table.dequeueReusableCell(kCellId));
    // The list is replaced before the table reloads, so a row may be asked for by the old count;
    // its cell goes back unfilled instead of reading past the end.
    if (!cell || ip.row < 0 || ip.row >= static_cast<int>(warnings.size())) return cell;
    if (auto number = cell->titleLabel.lock())
        number->setText(fnd::format("%ld", static_cast<long>(ip.row + 1)));
    if (auto text = cell->typelabel.lock()) text->setText(warnings[ip.row]);
    return cell;
}
