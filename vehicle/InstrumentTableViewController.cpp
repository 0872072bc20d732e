/*
 * Shows the parent page's latest reply as a table. viewDidLoad subscribes to the reload
 * notification, takes the body from the parent, decodes it into dcmDic and prepares the icons once
 * in imgAry. On each later notification refeshDcmData fetches and decodes the body again and
 * reloads the table, and cellForRow then builds its texts from dcmDic. The row texts and warnings
 * themselves are worked out in vehiclestatus.
 */
#include "vehicle/InstrumentTableViewController.h"

#include "foundation/Notifications.h"
#include "ui/ImageCodec.h"
#include "ui/Screen.h"
#include "vehicle/ParentViewController.h"
#include "vehicle/VehicleStatusRules.h"

void InstrumentTableViewController::loadView() {
    // This frame is provisional: ParentViewController::attachChild fits the view to its container.
    auto table = ui::TableView::create({0, 0, 320, 400});
    table->setName("tableView");
    setView(table);
}

std::shared_ptr<ui::TableView> InstrumentTableViewController::tableView() {
    return std::dynamic_pointer_cast<ui::TableView>(view());
}

void InstrumentTableViewController::viewDidLoad() {
    auto table = tableView();
    auto self = this->self<InstrumentTableViewController>();
    table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    table->usePrototypesOf(storyboard() ? storyboard() : ui::SceneRegistry::named("Main"), kSceneId);

    observeReload(self, &InstrumentTableViewController::refeshDcmData);
    data = dcmdataOfParent(*this);
    if (data) dcmDic = vehiclestatus::decodeReply(*data);
    // An empty object is enough here, since only the icon names are used. cellForRow looks the
    // icons up by row index, so the order must stay that of the rows.
    for (const auto& row : vehiclestatus::instrumentRows(fnd::Value::object()))
        imgAry.push_back(reSizeImage(ui::Image::named(row.icon), kIconSize));
}

void InstrumentTableViewController::refeshDcmData() {
    data = dcmdataOfParent(*this);
    // Without a reply the table keeps the rows it already shows.
    if (!data) return;
    dcmDic = vehiclestatus::decodeReply(*data);
    if (auto table = tableView()) table->reloadData();
}

void InstrumentTableViewController::reloadDCMWithData(const std::optional<fnd::Bytes>& body) {
    if (!body) return;
    auto table = tableView();
    if (!table) return;
    // The body is neither stored in data nor in dcmDic, so the next table reload writes the values
    // from dcmDic over these.
    const auto rows = vehiclestatus::instrumentRows(vehiclestatus::decodeReply(*body),
                                                    vehiclestatus::InstrumentForm::Direct);
    for (int i = 0; i < kRows; ++i) {
        auto cell = table->cellForRow({0, i});
        if (cell && cell->detailTextLabel()) cell->detailTextLabel()->setText(rows[i].value);
    }
}

bool InstrumentTableViewController::carIsWarning(const fnd::Bytes& body) const {
    // Applies the same stored switches and red-dot form as the parent's carIsWarning, but speaks
    // nothing.
    return !vehiclestatus::warningsFor(vehiclestatus::decodeReply(body),
                                       vehiclestatus::WarningSwitches::stored(),
                                       vehiclestatus::WarningForm::RedDot)
                .empty();
}

bool InstrumentTableViewController::lightIsOn(const fnd::Value& reply) const {
    return vehiclestatus::lightIsOn(reply);
}

ui::ImagePtr InstrumentTableViewController::reSizeImage(const ui::ImagePtr& image, ui::Size toSize) {
    const double scale = ui::screen::scale() == 2 ? 2 : 1;
    // Redrawn at the row's icon size; only a picture that does not decode stays a named record.
    if (image)
        if (auto redrawn = ui::images::resized(image, toSize, scale)) return redrawn;
    // A null image ends here too and gives a nameless one, so imgAry still gets one entry for each
    // row and the indexes stay aligned.
    return ui::Image::make(image ? image->name() : std::string(), toSize, scale);
}

int InstrumentTableViewController::numberOfRows(ui::TableView&, int) {
    return kRows;
}

ui::TableViewCellPtr InstrumentTableViewController::cellForRow(ui::TableView& table,
                                                               const ui::IndexPath& ip) {
    auto cell = table.dequeueReusableCell(kCellId);
    if (!cell || ip.row < 0 || ip.row >= kRows) return cell;
    // Before the first reply dcmDic is empty and the rows come from the no-report variant. Both
    // variants must give at least kRows rows, because the index is checked against kRows and not
    // against the size of this list.
    const auto rows =
        dcmDic ? vehiclestatus::instrumentRows(*dcmDic) : vehiclestatus::instrumentRowsWithoutReport();
    const auto& row = rows[ip.row];
    if (ip.row < static_cast<int>(imgAry.size())) cell->imageView()->setImage(imgAry[ip.row]);
    cell->textLabel()->setText(row.title);
    if (cell->detailTextLabel()) cell->detailTextLabel()->setText(row.value);
    return cell;
}
