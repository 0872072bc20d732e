/*
 * Builds a table row that pages sideways through bar charts, one per page of its table, and keeps
 * the title, legend and message in step with the page shown. setUp creates the subviews and must
 * come before awakeFromNib, which constrains them and adds the charts. The record setters store
 * their value and ask for layout; layoutSubviews then rebuilds columns_ and reloads the charts,
 * which read their columns back through the data source methods. Scrolling takes a shorter path
 * that moves the page indicator and changes the labels but leaves the columns alone.
 */
#include "trip/StatisticsChartCells.h"

#include <string>

#include "connection/writeJournal.h"
#include "foundation/Format.h"
#include "trip/TravelCells.h"
#include "ui/Constraints.h"
#include "ui/Layer.h"

namespace {

// The origin is provisional, since initView's constraints place the mark. The callers store the
// result in weak fields, so it is the content view that keeps the mark alive.
std::shared_ptr<ui::ImageView> addMark(ui::TableViewCell& cell, const std::string& name, ui::Color fill) {
    auto mark = ui::ImageView::create();
    mark->setName(name);
    mark->setFrame({0, 0, 10, 10});
    mark->setBackgroundColor(fill);
    cell.contentView()->addSubview(mark);
    return mark;
}

template <class T>
void hide(const std::weak_ptr<T>& view, bool hidden) {
    if (auto v = view.lock()) v->setHidden(hidden);
}

void setText(const std::weak_ptr<ui::Label>& label, const std::string& text) {
    if (auto l = label.lock()) l->setText(text);
}

// The average's text before any data: its pattern with "--" for the figure.
std::string averagePlaceholder(const char* pattern) {
    std::string out = pattern;
    // Swaps the four characters of "%.1f", so "平均:%.1f元/日" gives "平均:--元/日". A pattern without
    // that figure comes back unchanged.
    if (auto at = out.find("%.1f"); at != std::string::npos) out.replace(at, 4, "--");
    return out;
}

}  // namespace

// The table is kept by reference and must outlive the cell; both subclasses pass a static one.
// columns_ starts with one empty list per page, so the charts can be asked for columns before the
// first layout pass and get none.
StatisticsChartCell::StatisticsChartCell(ui::CellStyle style, std::string reuseIdentifier,
                                         const trip::ChartTable& table)
    : ui::TableViewCell(style, std::move(reuseIdentifier)), table_(table), columns_(table.pages.size()) {}

// What the prototype holds: the views with their texts before any data.
void StatisticsChartCell::setUp() {
    TableViewCell::setUp();
    setSelectionStyle(ui::CellSelectionStyle::None);
    setFrame({0, 0, 320, 350});
    contentView()->setFrame(bounds());
    const double w = bounds().width();
    // front() needs a table with at least one page.
    titleLabel = trip::addCellLabel(*this, "titleLabel", {5, 5, 150, 21}, table_.pages.front().title, 16);
    titleLabelTwo = trip::addCellLabel(*this, "titleLabelTwo", {w - 155, 5, 150, 21}, "--", 16);
    if (auto two = titleLabelTwo.lock()) two->setTextAlignment(ui::TextAlignment::Right);
    messageLabel = trip::addCellLabel(*this, "messageLabel", {5, 31, w, 30}, "", 13);
    roundImageLeft = addMark(*this, "roundImageLeft", ui::BarChartView::kBarColor);
    AverageLabel = trip::addCellLabel(*this, "AverageLabel", averagePlaceholder(table_.averagePattern), 12);
    roundImageRight = addMark(*this, "roundImageRight", ui::Color::rgb255(255, 160, 0));
    totalMoneyLabel =
        trip::addCellLabel(*this, "totalMoneyLabel", fnd::format(trip::kTotalPattern, "--"), 12);

    auto strip = ui::ScrollView::create({0, 88, w, 230});
    strip->setName("myScrollView");
    // Paging stops the strip at multiples of its own width, which is why chartFrame gives each
    // chart exactly one strip width.
    strip->setPagingEnabled(true);
    strip->setShowsHorizontalScrollIndicator(false);
    strip->setShowsVerticalScrollIndicator(false);
    contentView()->addSubview(strip);
    myScrollView = strip;

    auto dots = ui::PageControl::create();
    dots->setName("myPageControl");
    dots->setNumberOfPages(static_cast<int>(table_.pages.size()));
    dots->setPageIndicatorTintColor(ui::Color::lightGrayColor());
    dots->setCurrentPageIndicatorTintColor(ui::BarChartView::kBarColor);
    contentView()->addSubview(dots);
    myPageControl = dots;
}

// Needs the views of setUp: without the strip no chart is made. The charts are created once here;
// later width changes just move them, in placeCharts.
void StatisticsChartCell::awakeFromNib() {
    TableViewCell::awakeFromNib();
    initView();
    auto strip = myScrollView.lock();
    if (!strip) return;
    const double w = strip->bounds().width();
    // Remembers the width the charts are laid out for, so placeCharts does nothing until the width
    // really changes.
    chartsWidth_ = w;
    auto me = self<StatisticsChartCell>();
    for (size_t page = 0; page < table_.pages.size(); ++page) {
        auto chart = ui::BarChartView::create(trip::chartFrame(static_cast<int>(page), w));
        chart->setName("eColumnChart" + std::to_string(page));
        eColumnCharts.push_back(chart);
        // The tag is how a chart is matched to its page: page 2 gets kFirstChartTag + 2, and
        // listOf subtracts the base again. It is set before the data source so that the chart can
        // be identified from its first question.
        chart->setTag(trip::kFirstChartTag + static_cast<int>(page));
        chart->setColumnsFromLeft(true);
        chart->setDelegate(std::static_pointer_cast<ui::BarChartDelegate>(me));
        chart->setDataSource(std::static_pointer_cast<ui::BarChartDataSource>(me));
        strip->addSubview(chart);
    }
    // Four pages at a width of 320 give a content width of 1280. The height of 0 leaves nothing to
    // scroll vertically.
    strip->setContentSize({static_cast<double>(table_.pages.size()) * w, 0});
}

void StatisticsChartCell::initView() {
    auto strip = myScrollView.lock();
    auto title = titleLabel.lock();
    auto message = messageLabel.lock();
    auto left = roundImageLeft.lock();
    auto right = roundImageRight.lock();
    auto average = AverageLabel.lock();
    auto total = totalMoneyLabel.lock();
    auto dots = myPageControl.lock();
    // The constraints below refer to one another's views, so it is all or nothing: if one view is
    // missing, no constraint is made and the strip gets no delegate.
    if (!strip || !title || !message || !left || !right || !average || !total || !dots) return;
    strip->setDelegate(self<StatisticsChartCell>());
    for (const auto& mark : {left, right}) {
        // Half of the 10-point side, which turns the square mark into a round dot.
        mark->layer()->setCornerRadius(5);
        mark->setClipsToBounds(true);
        mark->layer()->setBorderWidth(1);
        mark->layer()->setBorderColor(ui::Color::rgb255(0, 0, 255));
    }
    message->setAdjustsFontSizeToFitWidth(true);

    // The constraints form one vertical chain, so changing a height moves everything below it. The
    // title spans 5 to 26, the message 31 to 61, the marks 71 to 81, the legend texts 68.5 to
    // 83.5, the strip 88.5 to 318.5 and the dots 318.5 to 338.5, inside the 350 points set in
    // setUp.
    const auto cell = contentView();
    title->makeConstraints([](ui::ConstraintMaker& make) {
        make.top().equalTo(5);
        make.left().equalTo(5);
        make.width().equalTo(150);
        make.height().equalTo(21);
    });
    message->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(ui::bottomOf(title)).offset(5);
        make.left().equalTo(ui::leftOf(title));
        make.width().equalToSuperview();
        make.height().equalTo(30);
    });
    left->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(ui::bottomOf(message)).offset(10);
        make.left().equalTo(50);
        make.width().height().equalTo(10);
    });
    average->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(ui::rightOf(left)).offset(2);
        make.centerY().equalTo(ui::centerYOf(left));
        make.width().equalTo(100);
        make.height().equalTo(15);
    });
    right->makeConstraints([&](ui::ConstraintMaker& make) {
        // Measured from the middle of the cell and not from the average label, so the right half
        // of the legend starts at 180 in a 320-point cell whatever the left half holds.
        make.left().equalTo(ui::centerXOf(cell)).offset(20);
        make.centerY().equalTo(ui::centerYOf(left));
        make.width().height().equalTo(10);
    });
    total->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalTo(ui::rightOf(right)).offset(2);
        make.centerY().equalTo(ui::centerYOf(left));
        make.width().equalTo(100);
        make.height().equalTo(15);
    });
    strip->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().right().equalToSuperview();
        make.top().equalTo(ui::bottomOf(average)).offset(5);
        make.height().equalTo(230);
    });
    dots->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(ui::bottomOf(strip));
        make.centerX().equalToSuperview();
        make.width().equalTo(100);
        make.height().equalTo(20);
    });
}

// Builds no columns itself; the next layoutSubviews does. Assigning the public field directly
// would skip the layout request and leave the old charts standing. Passing none empties the charts
// in that pass.
void StatisticsChartCell::setMyArray(std::optional<std::vector<fnd::Value>> records) {
    myArray = std::move(records);
    setNeedsLayout();
}

void StatisticsChartCell::setMyDic(std::optional<fnd::Value> record) {
    myDic = std::move(record);
    setNeedsLayout();
}

// The order matters: the charts are placed for the current width, the labels and columns are
// renewed, and the reload comes last because the charts read columns_ while reloading.
void StatisticsChartCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    // The strip spans the content view; its constraints are solved after this pass.
    placeCharts(contentView()->bounds().width());
    // Clears the lists but keeps one per page, as listOf and columnsOf check their range against
    // columns_.size(). Without records the charts then reload as empty.
    for (auto& list : columns_) list.clear();
    // A new reply can arrive without any scrolling, so the page already shown is labelled again
    // here.
    if (auto dots = myPageControl.lock()) labelPage(dots->currentPage());
    if (myArray) columns_ = trip::chartColumns(table_, *myArray);
    for (const auto& chart : eColumnCharts) chart->reloadData();
}

void StatisticsChartCell::placeCharts(double width) {
    auto strip = myScrollView.lock();
    // Leaving early on an unchanged width also keeps ordinary layout passes from resetting the
    // offset while the strip is being dragged.
    if (!strip || width <= 0 || width == chartsWidth_) return;
    chartsWidth_ = width;
    for (size_t page = 0; page < eColumnCharts.size(); ++page)
        eColumnCharts[page]->setFrame(trip::chartFrame(static_cast<int>(page), width));
    strip->setContentSize({static_cast<double>(table_.pages.size()) * width, 0});
    // The page comes from the indicator because the old offset is measured in old widths: page 1
    // at 320 rests at offset 320, which at a new width of 700 would round to page 0.
    const int shown = myPageControl.lock() ? myPageControl.lock()->currentPage() : 0;
    // Not the user's scroll: no journal event, no relabelling.
    placing_ = true;
    // Not animated, so that the resulting scroll callback falls inside the call while placing_ is
    // set; an animated move would go on reporting after the flag is cleared.
    strip->setContentOffset({shown * width, 0}, false);
    placing_ = false;
}

void StatisticsChartCell::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (placing_) return;
    writeJournal::writeJournalWithFirstNo(table_.scrollJournalCode, "");
    auto dots = myPageControl.lock();
    if (!dots) return;
    // The page changes halfway: at a width of 320, offset 150 is still page 0 and offset 170 is
    // page 1. The labels use the value read back from the indicator, so the two agree even when
    // the strip is pulled past an end.
    dots->setCurrentPage(trip::pageFromOffset(scrollView.contentOffset().x, bounds().width()));
    labelPage(dots->currentPage());
}

// Applies the texts worked out by chartPageTexts. Before a reply, or for a page outside the table,
// the labels stay as they are. An unset total, average or message likewise keeps the label's
// earlier text, while visibility is set on each run.
void StatisticsChartCell::labelPage(int page) {
    if (!myDic) return;
    const auto texts = trip::chartPageTexts(table_, page, *myDic);
    if (!texts) return;
    setText(titleLabel, texts->title);
    hide(titleLabelTwo, !texts->secondTitle);
    if (texts->secondTitle) setText(titleLabelTwo, *texts->secondTitle);
    for (const auto& mark : {roundImageLeft, roundImageRight}) hide(mark, !texts->legendShown);
    hide(AverageLabel, !texts->legendShown);
    hide(totalMoneyLabel, !texts->legendShown);
    if (texts->total) setText(totalMoneyLabel, *texts->total);
    if (texts->average) setText(AverageLabel, *texts->average);
    hide(messageLabel, !texts->messageShown);
    if (texts->message) setText(messageLabel, *texts->message);
}

// The static empty list gives an out-of-range page something valid to refer to. A reference to a
// real page's list should not be held across a layout pass, which replaces the lists.
const std::vector<ui::ChartColumn>& StatisticsChartCell::columnsOf(int page) const {
    static const std::vector<ui::ChartColumn> kNone;
    return page >= 0 && page < static_cast<int>(columns_.size()) ? columns_[page] : kNone;
}

// Null means the tag belongs to no page, while a page without records gives an empty list. The
// pointer goes stale when layoutSubviews rebuilds columns_, so callers use it at once.
const std::vector<ui::ChartColumn>* StatisticsChartCell::listOf(const ui::BarChartView& chart) const {
    const int page = chart.tag() - trip::kFirstChartTag;
    if (page < 0 || page >= static_cast<int>(columns_.size())) return nullptr;
    return &columns_[page];
}

int StatisticsChartCell::numberOfColumns(ui::BarChartView& chart) {
    const auto* list = listOf(chart);
    return list ? static_cast<int>(list->size()) : 0;
}

int StatisticsChartCell::numberOfColumnsShown(ui::BarChartView&) {
    return table_.columnsShown;
}

std::optional<ui::ChartColumn> StatisticsChartCell::highestColumn(ui::BarChartView& chart) {
    std::lock_guard guard(searchLock_);
    const auto* list = listOf(chart);
    return list ? trip::highestColumn(*list) : std::nullopt;
}

// Returns a copy, so a chart may keep the column after the lists are rebuilt. A position outside
// the list gives none.
std::optional<ui::ChartColumn> StatisticsChartCell::columnAt(ui::BarChartView& chart, int position) {
    const auto* list = listOf(chart);
    if (!list || position < 0 || position >= static_cast<int>(list->size())) return std::nullopt;
    return (*list)[position];
}

std::optional<ui::ChartColumn> StatisticsChartCell::lastColumn(ui::BarChartView& chart) {
    const auto* list = listOf(chart);
    // back() on an empty vector is undefined, hence the check before it.
    if (!list || list->empty()) return std::nullopt;
    return list->back();
}

WeekAndMonthTableViewCell::WeekAndMonthTableViewCell(ui::CellStyle style, std::string reuseIdentifier)
    : StatisticsChartCell(style, std::move(reuseIdentifier), trip::weekCharts()) {}

void WeekAndMonthTableViewCell::awakeFromNib() {
    StatisticsChartCell::awakeFromNib();
    // The week's total sits in the legend until a later page is shown.
    if (auto two = titleLabelTwo.lock()) two->setHidden(true);
}

// Unlike the week cell, nothing here hides the second title, so its "--" from setUp stands until
// labelPage first runs with a reply.
MonthTableViewCell::MonthTableViewCell(ui::CellStyle style, std::string reuseIdentifier)
    : StatisticsChartCell(style, std::move(reuseIdentifier), trip::monthCharts()) {}
