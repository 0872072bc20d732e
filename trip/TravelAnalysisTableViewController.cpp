/*
 * Lays out the driving analysis page in code and fills its table from the vehicle data received
 * last. viewDidLoad puts the rows' reuse identifiers into dataSource, and the row count, the cells
 * and the reaction to a tap all follow from that list. viewWillAppear refreshes dataDic, which the
 * cells and the first row's height read. A tap on a behaviour row and a tap on its button both end
 * in cellClick, which passes the table and the list on to the shared trip::cellClick.
 */
#include "trip/TravelAnalysisTableViewController.h"

#include "connection/JournalEvents.h"
#include "connection/PageHolders.h"
#include "connection/writeJournal.h"
#include "trip/TripSharing.h"
#include "ui/NavigationStack.h"
#include "ui/SceneRegistry.h"

namespace {

constexpr double kButtonHeight = 44;

}  // namespace

void TravelAnalysisTableViewController::loadView() {
    // A design size that the autoresizing masks adapt. If the root grows to 600 points high, the
    // table takes the extra space and becomes 556 high, while the button keeps its 44 points and
    // moves down to 556.
    auto root = ui::View::create({0, 0, 320, 504});
    root->setBackgroundColor(ui::Color::whiteColor());
    table_ = ui::TableView::create({0, 0, 320, 504 - kButtonHeight});
    table_->setName("tableView");
    table_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    root->addSubview(table_);
    statisticsButton_ = ui::Button::create(ui::Button::Type::Custom);
    statisticsButton_->setName("statisticsButton");
    statisticsButton_->setTitle(kStatisticsButton);
    statisticsButton_->setTitleColor(ui::Color::whiteColor());
    statisticsButton_->setBackgroundColor(trip::kNormalColour);
    statisticsButton_->setFrame({0, 504 - kButtonHeight, 320, kButtonHeight});
    statisticsButton_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                           ui::Autoresizing::FlexibleTopMargin);
    root->addSubview(statisticsButton_);
    setView(root);
}

void TravelAnalysisTableViewController::viewDidLoad() {
    VQPage::viewDidLoad();
    setbackbutton();
    writeJournal::writeJournalWithFirstNo(journal::kTravelAnalysis, "");
    setHidesBottomBarWhenPushed(true);
    // Each entry is passed to dequeueReusableCell and so must match a prototype of the scene. The
    // repeated identifier gives three rows of one kind. The list is filled before the table gets
    // its data source, so the first row count is already right.
    dataSource = {"CELL_ONE", "CELL_TWO", "CELL_THREE", "CELL_FOUR", "CELL_FIVE", "CELL_FIVE", "CELL_FIVE"};

    setTitle(kTitle);
    auto me = self<TravelAnalysisTableViewController>();
    table_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    table_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    // A page created without a storyboard still finds its prototypes through the registered "Main"
    // board.
    table_->usePrototypesOf(storyboard() ? storyboard() : ui::SceneRegistry::named("Main"), kSceneId);

    auto share = ui::BarButtonItem::withTitle(kShareTitle);
    share->setName("rightButtonClick");
    share->setTarget(
        me, "rightButtonClick:", [](TravelAnalysisTableViewController& page) { page.rightButtonClick(); });
    navigationItem().setRightBarButtonItem(share);

    statisticsButton_->addTarget(
        me, "openStatistics", [](TravelAnalysisTableViewController& page) { page.openStatistics(); },
        ui::ControlEvent::TouchUpInside);
}

void TravelAnalysisTableViewController::viewWillAppear(bool animated) {
    VQPage::viewWillAppear(animated);
    // Rows on screen keep what they show until the table fills them again.
    data = holders::lastVehicleData();
    // Missing or empty data leaves the previous dictionary in place, at first the empty object, so
    // the cells always have a dictionary to read.
    if (data && !data->empty()) dataDic = trip::dictionaryOf(data);
}

int TravelAnalysisTableViewController::numberOfRows(ui::TableView&, int) {
    return static_cast<int>(dataSource.size());
}

ui::TableViewCellPtr TravelAnalysisTableViewController::cellForRow(ui::TableView& table,
                                                                   const ui::IndexPath& ip) {
    // A row outside the list gets no cell, which also guards the indexing below.
    if (ip.row < 0 || ip.row >= static_cast<int>(dataSource.size())) return nullptr;
    auto cell = table.dequeueReusableCell(dataSource[ip.row]);
    auto row = std::dynamic_pointer_cast<TravelyBaseTableViewCell>(cell);
    // A cell of another class is returned unfilled, as it has no setDic to take the figures.
    if (!row) return cell;
    row->setDic(dataDic);
    // Every row of the base class has its dictionary by now; just the behaviour and advice rows
    // need more. Both get the whole list along with the row number, because an advice row carries
    // nothing in its identifier to say which behaviour it belongs to.
    if (auto behaviour = std::dynamic_pointer_cast<TravelAnalysisFiveTableViewCell>(row)) {
        trip::fillBehaviourRow(trip::drivingBehaviourPage(), *behaviour, dataSource, ip.row, dataDic,
                               self<TravelAnalysisTableViewController>(), *this);
    } else if (auto advice = std::dynamic_pointer_cast<TravelAnalysisSixTableViewCell>(row)) {
        if (auto label = advice->myLabel.lock()) label->setText(trip::adviceAt(dataSource, ip.row, *this));
    }
    return cell;
}

std::optional<double> TravelAnalysisTableViewController::heightForRow(ui::TableView&,
                                                                      const ui::IndexPath& ip) {
    // The first four heights go by position and the rest by identifier, so rows can come and go
    // after row 3 without disturbing the heights, but not before it. From row 4 on, a behaviour
    // row is 44 high and others are 50.
    switch (ip.row) {
        case 0:
            return trip::mileageRowHeight(dataDic);
        case 1:
            return 100;
        case 2:
            return 200;
        case 3:
            return 260;
        default:
            break;
    }
    const bool behaviour =
        ip.row < static_cast<int>(dataSource.size()) && dataSource[ip.row] == trip::kBehaviourRowId;
    return behaviour ? 44 : 50;
}

void TravelAnalysisTableViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& ip) {
    table.deselectRow(ip, true);
    // Taps on the figure and advice rows do nothing beyond clearing the selection.
    if (ip.row < static_cast<int>(dataSource.size()) && dataSource[ip.row] == trip::kBehaviourRowId)
        cellClick(ip);
}

void TravelAnalysisTableViewController::cellButtonClick(TravelAnalysisFiveTableViewCell& cell) {
    // The row is looked up at the time of the tap, since a number stored in the cell would be
    // wrong once rows above it are added or removed. A cell the table cannot place is ignored.
    if (auto ip = table_->indexPathForCell(cell)) cellClick(*ip);
}

void TravelAnalysisTableViewController::cellClick(const ui::IndexPath& ip) {
    trip::cellClick(trip::drivingBehaviourPage(), *table_, dataSource, ip);
}

void TravelAnalysisTableViewController::backTolast() {
    // Recorded before the base class carries out the back step.
    writeJournal::writeJournalWithFirstNo(journal::kTravelBack, "");
    VQPage::backTolast();
}

void TravelAnalysisTableViewController::rightButtonClick() {
    auto me = self<TravelAnalysisTableViewController>();
    // The page passes itself twice, as the page to share and as the receiver whose didFinishShare
    // takes the outcome.
    trip::shareTripPage(me, std::static_pointer_cast<kits::ShareReceiver>(me), journal::kTravelShare,
                        shareTaskReply_);
}

void TravelAnalysisTableViewController::openStatistics() {
    auto board = storyboard() ? storyboard() : ui::SceneRegistry::named("Main");
    auto nav = navigationController();
    // Without a board or a navigation controller the tap has no effect, and the same holds when
    // the board returns no page for the scene.
    if (!board || !nav) return;
    if (auto page = board->instantiateViewControllerWithIdentifier(kStatisticsScene))
        nav->pushViewController(page, true);
}

void TravelAnalysisTableViewController::didFinishShare(const kits::ShareResponse& response) {
    trip::shareFinished(response);
}
