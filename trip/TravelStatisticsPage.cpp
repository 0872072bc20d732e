/*
 * Runs a statistics page from its request to the filled table. viewDidLoad builds the table, an
 * overlaid message for an empty period and a spinner, and sends the query with the ids from the
 * profile. getData stores the parsed reply and then schedules updateViews, which hides or shows
 * the message and reloads the rows. Errors and timeouts only stop the spinner, leaving the
 * displayed data alone. What differs between periods, such as the cycle flag, the message text and
 * the behaviour section, comes from separate methods like cycleFlag and emptyPeriodText.
 */
#include "trip/TravelStatisticsPage.h"

#include "connection/Messages.h"
#include "connection/ProfileFile.h"
#include "connection/defaultSocket.h"
#include "connection/writeJournal.h"
#include "ui/Image.h"
#include "ui/Layer.h"
#include "ui/PageDispatch.h"
#include "ui/SceneRegistry.h"

namespace trip {

// Separates the outcomes: no record when the body is missing or is no JSON object, a record
// without data when "data" is no array, and an engaged but possibly empty list otherwise.
StatisticsReply readStatisticsReply(const std::optional<fnd::Bytes>& body) {
    StatisticsReply out;
    if (!body) return out;
    auto parsed = fnd::parseJson(*body);
    if (!parsed || !parsed->is_object()) return out;
    out.record = *parsed;
    const auto& data = fnd::member(*parsed, "data");
    if (data.is_array()) {
        out.data.emplace();
        // Entries that are not objects are skipped, so positions in the list can differ from those
        // in the reply: an object, a number and an object become two items.
        for (const auto& item : data)
            if (item.is_object()) out.data->push_back(item);
    }
    return out;
}

// A missing record and a total mileage below 1 count alike as an empty period.
bool showsEmptyPeriod(const std::optional<fnd::Value>& record) {
    return !record || fnd::intValue(textAt(*record, "runningMileTotal")) < 1;
}

}  // namespace trip

void TravelStatisticsPage::loadView() {
    table_ = ui::TableView::create({0, 0, 320, 400});
    table_->setName("tableView");
    setView(table_);
}

// Lets callers read keys without testing for a reply first. The reference may point into dataDic,
// so do not hold it across a call to getData, which replaces that value.
const fnd::Value& TravelStatisticsPage::record() const {
    static const fnd::Value kEmpty = fnd::Value::object();
    return dataDic ? *dataDic : kEmpty;
}

void TravelStatisticsPage::viewDidLoad() {
    ui::Page::viewDidLoad();
    auto self = this->self<TravelStatisticsPage>();
    table_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    table_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    // Cells come from the page's own storyboard, or from the scene registered as "Main" when it
    // has none.
    table_->usePrototypesOf(storyboard() ? storyboard() : ui::SceneRegistry::named("Main"), sceneId());

    auto label = ui::Label::create(view()->bounds());
    label->setName("mainlabel");
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::whiteColor());
    label->setText(emptyPeriodText());
    label->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    // The page's view is the table itself, so the label lies among the table's subviews; bringing
    // it to the front and raising its z position keep it above the rows.
    view()->addSubview(label);
    view()->bringSubviewToFront(label);
    label->layer()->setZPosition(1);
    mainlabel = label;

    table_->setShowsHorizontalScrollIndicator(false);
    table_->setShowsVerticalScrollIndicator(false);
    // A null code means that opening this page writes no journal entry.
    if (const char* code = setUpJournalCode()) writeJournal::writeJournalWithFirstNo(code, "");
    // Must come before the spinner is started below, because that step depends on the request
    // count raised here.
    queryTravelStatistics();
    // Starts with the three behaviour rows only, in the order of the Behaviour enum. The same list
    // is later handed to trip::cellClick.
    behaviourRows = {trip::kBehaviourRowId, trip::kBehaviourRowId, trip::kBehaviourRowId};

    auto spinner = ui::ActivityIndicator::create(ui::ActivityIndicator::Style::Gray);
    spinner->setName("MYactivity");
    spinner->setImages(ui::Image::named("background.png"), ui::Image::named("spinner.png"));
    const auto b = view()->bounds();
    // Half the spinner's size of 20 is subtracted to centre it: bounds of 320 by 400 put it at
    // 150, 190.
    spinner->setFrame({b.width() / 2 - 10, b.height() / 2 - 10, 20, 20});
    spinner->setHidesWhenStopped(true);
    view()->addSubview(spinner);
    spinner->setHidden(true);
    MYactivity = spinner;
    // Only while the request is out: a page whose request never left does not spin.
    if (requestsSent_ > 0) spinner->startAnimating();
}

void TravelStatisticsPage::queryTravelStatistics() {
    auto profile = ProfileFile::read();
    // The conditional yields a value of its own, and binding it to the const reference keeps it
    // alive until the function ends, even when there is no profile.
    const auto& userId = profile ? fnd::member(*profile, "userId") : fnd::Value();
    const auto& dcmNo = profile ? fnd::member(*profile, "dcmNo") : fnd::Value();
    // Both values are needed; without them nothing is asked and the message stays.
    if (!userId.is_string() || !dcmNo.is_string()) return;
    // Counted only after both ids passed the check, which is how viewDidLoad can tell that a
    // request went out.
    ++requestsSent_;
    defaultSocket::defaultsocket().requestWithMessageType(
        msg::queryTravelStatistics, 0, {{"userId", userId}, {"dcmNo", dcmNo}, {"cycleFlag", cycleFlag()}},
        self<TravelStatisticsPage>());
}

void TravelStatisticsPage::stopIndicator() {
    if (auto spinner = MYactivity.lock()) spinner->stopAnimating();
}

// The new state is stored before the view update is dispatched, so updateViews sees this reply. An
// unreadable body clears dataDic and the list, which brings the empty-period message back.
void TravelStatisticsPage::getData(const fnd::Bytes& body, long, long, long) {
    mydata = body;
    auto reply = trip::readStatisticsReply(mydata);
    dataDic = reply.record;
    dataArray = reply.data.value_or(std::vector<fnd::Value>{});
    ui::dispatchMainForPage(*this, [](TravelStatisticsPage& page) { page.updateViews(); });
    stopIndicator();
}

void TravelStatisticsPage::updateViews() {
    if (auto label = mainlabel.lock()) {
        const bool empty = trip::showsEmptyPeriod(dataDic);
        label->setHidden(!empty);
        // Order and z position are both restored, since the message has to cover the table again
        // after a period with data.
        if (empty) view()->bringSubviewToFront(label);
        label->layer()->setZPosition(empty ? 1 : 0);
    }
    // Reloaded even when the message is shown, so the rows beneath do not keep figures from an
    // earlier reply.
    table_->reloadData();
}

// dataDic and the message label stay untouched, so a failed request leaves the last shown state in
// place.
void TravelStatisticsPage::error(const net::SocketError&) {
    stopIndicator();
}

void TravelStatisticsPage::readTimeOut() {
    stopIndicator();
}

void TravelStatisticsPage::writeTimeOut() {
    stopIndicator();
}

// Translates the tapped cell into its current index path; a cell the table cannot place is
// ignored.
void TravelStatisticsPage::cellButtonClick(TravelAnalysisFiveTableViewCell& cell) {
    if (auto ip = table_->indexPathForCell(cell)) cellClick(*ip);
}

void TravelStatisticsPage::cellClick(const ui::IndexPath& ip) {
    // Rows in other sections have no advice to open, and behaviourRows describes this section
    // only, so other taps end here.
    if (ip.section != behaviourSection()) return;
    trip::cellClick(behaviourPage(), *table_, behaviourRows, ip);
}
