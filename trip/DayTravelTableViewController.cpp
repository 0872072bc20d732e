/*
 * Supplies the rows, heights and headers of the day page and lays out its two own cell types.
 * Section 0 has two fixed rows fed by record(), section 1 follows the list of row identifiers, and
 * section 2 has one row per trip. The page hands a cell its dictionary, and the cell writes the
 * values into its labels at its next layout. A tap matters only on a behaviour row, where it is
 * passed to cellClick.
 */
#include "trip/DayTravelTableViewController.h"

#include "foundation/Format.h"
#include "ui/Layer.h"

namespace {

// Indexed by section number, so the order must follow the sections.
const char* const kHeaders[] = {"本日行驶", "本日统计", "本日行驶轨迹"};

using trip::addCellLabel;

// The cells hold their labels weakly; a label that no longer exists is skipped.
void place(const std::weak_ptr<ui::Label>& label, ui::Rect frame) {
    if (auto l = label.lock()) l->setFrame(frame);
}

// An empty value leaves the label's present text, such as the "--" from setUp(). With the pattern
// "%@km" a value of 12 shows as 12km; a null pattern shows the value as it is.
void show(const std::weak_ptr<ui::Label>& label, const fnd::Value& dic, const char* key,
          const char* pattern) {
    const std::string value = trip::textAt(dic, key);
    if (value.empty()) return;
    if (auto l = label.lock()) l->setText(pattern ? fnd::format(pattern, value) : value);
}

}  // namespace

// ---- cells ----

void DayTableViewCell::setUp() {
    TravelyBaseTableViewCell::setUp();
    setSelectionStyle(ui::CellSelectionStyle::None);
    milesLabel = addCellLabel(*this, "milesLabel", "--km", 22);
    timeLabel = addCellLabel(*this, "timeLabel", "--", 22);
}

void DayTableViewCell::layoutSubviews() {
    TravelyBaseTableViewCell::layoutSubviews();
    // At a width of 320 half is 160: the left label spans 15 to 155 and the right one 165 to 305,
    // leaving equal margins and a gap of 10.
    const double half = contentView()->bounds().width() / 2;
    place(milesLabel, {15, 16, half - 20, 40});
    place(timeLabel, {half + 5, 16, half - 20, 40});
    // Without data the frames are still set, and the placeholders stay.
    if (!dic.is_object() || dic.empty()) return;
    show(milesLabel, dic, "runningMileTotal", "%@km");
    show(timeLabel, dic, "steertimeTotal", nullptr);
}

void SectionTwoTableViewCell::setUp() {
    TableViewCell::setUp();
    driveTimeLabel = addCellLabel(*this, "driveTimeLabel", "--:--", 14);
    mileLabel = addCellLabel(*this, "mileLabel", "里程--km", 13);
    speedLabel = addCellLabel(*this, "speedLabel", "--km/h", 13);
    oilLabel = addCellLabel(*this, "oilLabel", "--L", 13);
    moneyLabel = addCellLabel(*this, "moneyLabel", "--元", 13);
    // The local pointer is used for the alignment call because the member is only a weak
    // reference.
    auto score = addCellLabel(*this, "driveScoreLabel", "--", 14);
    score->setTextAlignment(ui::TextAlignment::Center);
    driveScoreLabel = score;
}

void SectionTwoTableViewCell::awakeFromNib() {
    TableViewCell::awakeFromNib();
    // Needs setUp() to have run; before that the weak pointer is empty and the badge gets no
    // styling.
    if (auto score = driveScoreLabel.lock()) {
        // Half of the 45 point side given in layoutSubviews(). Change both together or the badge
        // is no longer a circle.
        score->layer()->setCornerRadius(22.5);
        score->setClipsToBounds(true);
        score->layer()->setBorderWidth(1);
        score->layer()->setBorderColor(ui::Color::lightGrayColor());
    }
}

void SectionTwoTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const double w = contentView()->bounds().width();
    place(driveTimeLabel, {15, 6, 110, 22});
    place(mileLabel, {15, 32, 90, 22});
    place(speedLabel, {105, 32, 80, 22});
    place(oilLabel, {185, 32, 50, 22});
    place(moneyLabel, {130, 6, 100, 22});
    // Measured from the right edge to leave a margin of 15. The 7.5 above and below the 45 point
    // badge add up to the row height of 60.
    place(driveScoreLabel, {w - 60, 7.5, 45, 45});
    // Placing comes first, so a cell without a trip is still laid out with its placeholders.
    if (!mydic.is_object() || mydic.empty()) return;
    show(driveTimeLabel, mydic, "driveTime", nullptr);
    show(mileLabel, mydic, "runningMile", "里程%@km");
    show(speedLabel, mydic, "averageSpeed", "%@km/h");
    show(oilLabel, mydic, "totoilwear", "%@L");
    show(moneyLabel, mydic, "oilPrice", "%@元");
    show(driveScoreLabel, mydic, "driveScore", "%@分");
}

// ---- page ----

int DayTravelTableViewController::numberOfRows(ui::TableView&, int section) {
    if (section == 0) return 2;
    // Read from the live list, so the list must already hold the new state when rows are inserted
    // into or deleted from the table.
    if (section == 1) return static_cast<int>(sectionTwoDatasource.size());
    return static_cast<int>(sectionThreeDatasource.size());
}

// The class of the dequeued cell decides how it is filled; a cell of another class is returned as
// it came. A row outside the lists of sections 1 and 2 gives a null cell.
ui::TableViewCellPtr DayTravelTableViewController::cellForRow(ui::TableView& table, const ui::IndexPath& ip) {
    if (ip.section == 0) {
        auto cell = table.dequeueReusableCell(ip.row == 0 ? "CELL_DAY" : "CELL_THREE");
        if (auto row = std::dynamic_pointer_cast<TravelyBaseTableViewCell>(cell)) row->setDic(record());
        // Tells the shared fuel cell that it is being shown on the day page.
        if (auto fuel = std::dynamic_pointer_cast<TravelAnalyThreeTableViewCell>(cell))
            fuel->setComFromDay(true);
        return cell;
    }
    if (ip.section == 1) {
        if (ip.row < 0 || ip.row >= static_cast<int>(sectionTwoDatasource.size())) return nullptr;
        // The row identifier doubles as the reuse identifier, so each entry in the list must be
        // one the table has a cell for.
        auto cell = table.dequeueReusableCell(sectionTwoDatasource[ip.row]);
        if (auto behaviour = std::dynamic_pointer_cast<TravelAnalysisFiveTableViewCell>(cell)) {
            // The page passes itself twice: as the cell's delegate, and through *this as the
            // holders that receive the advice.
            trip::fillBehaviourRow(trip::dayPage(), *behaviour, sectionTwoDatasource, ip.row, record(),
                                   std::static_pointer_cast<TravelAnalysisFiveTableViewCellDelegate>(
                                       self<DayTravelTableViewController>()),
                                   *this);
        } else if (auto advice = std::dynamic_pointer_cast<TravelAnalysisSixTableViewCell>(cell)) {
            // Reads what filling the behaviour row above has stored in this page.
            if (auto label = advice->myLabel.lock())
                label->setText(trip::adviceAt(sectionTwoDatasource, ip.row, *this));
        }
        return cell;
    }
    if (ip.row < 0 || ip.row >= static_cast<int>(sectionThreeDatasource.size())) return nullptr;
    auto cell = table.dequeueReusableCell("CELL_SECTION_TWO");
    // The local name trip hides the namespace inside this if, so namespace calls cannot be written
    // there.
    if (auto trip = std::dynamic_pointer_cast<SectionTwoTableViewCell>(cell))
        trip->setMydic(sectionThreeDatasource[ip.row]);
    return cell;
}

// In section 1 a behaviour row is 44 high and any other row 50, so the height follows the
// identifier and not the position.
std::optional<double> DayTravelTableViewController::heightForRow(ui::TableView&, const ui::IndexPath& ip) {
    if (ip.section == 0) return ip.row == 0 ? 72 : 200;
    if (ip.section == 1)
        return ip.row < static_cast<int>(sectionTwoDatasource.size()) &&
                       sectionTwoDatasource[ip.row] == trip::kBehaviourRowId
                   ? 44
                   : 50;
    return 60;
}

ui::ViewPtr DayTravelTableViewController::viewForHeader(ui::TableView&, int section) {
    // Keeps the index within the three titles.
    if (section < 0 || section > 2) return nullptr;
    return viewforheader(kHeaders[section]);
}

// Builds a new view on each call, as wide as the page is at that moment. The dot is a 10 point
// square whose radius of 5 makes it round.
ui::ViewPtr DayTravelTableViewController::viewforheader(const std::string& title) {
    auto header = ui::View::create({0, 0, view()->bounds().width(), 30});
    header->setBackgroundColor(ui::Color::rgb255(244, 249, 253));
    auto dot = ui::ImageView::create();
    dot->setFrame({10, 10, 10, 10});
    dot->layer()->setCornerRadius(5);
    dot->setClipsToBounds(true);
    dot->layer()->setBorderWidth(1);
    dot->layer()->setBorderColor(ui::Color::rgb255(0, 163, 224));
    header->addSubview(dot);
    auto label = ui::Label::create({30, 0, 200, 30});
    label->setText(title);
    header->addSubview(label);
    return header;
}

// Taps on advice rows, on trips and in the first section fall through without effect.
void DayTravelTableViewController::didSelectRow(ui::TableView&, const ui::IndexPath& ip) {
    // The row stays selected.
    if (ip.section == 1 && ip.row < static_cast<int>(sectionTwoDatasource.size()) &&
        sectionTwoDatasource[ip.row] == trip::kBehaviourRowId)
        cellClick(ip);
}
