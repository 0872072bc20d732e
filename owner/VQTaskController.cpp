/*
 * Loads the task list, draws it and handles the daily sign-in. requestData sends the query,
 * getData stores the records in data, and the table draws its rows from there; signIn changes the
 * first record locally and redraws that row without waiting for the reply. Replies to the query
 * and to the sign-in arrive in the same getData, which moves to the main thread before it touches
 * the page. The page's view is the table itself, so loadView must have run before tableView is
 * used.
 */
#include "owner/VQTaskController.h"

#include "connection/JournalEvents.h"
#include "connection/Messages.h"
#include "connection/ProfileFile.h"
#include "connection/completeTask.h"
#include "connection/defaultSocket.h"
#include "connection/writeJournal.h"
#include "foundation/Notifications.h"
#include "foundation/RunLoop.h"
#include "owner/OwnerColors.h"
#include "owner/PointsAlerts.h"
#include "owner/PointsRules.h"
#include "ui/Color.h"
#include "ui/PageDispatch.h"
#include "ui/Text.h"
#include "widgets/Alerts.h"

namespace {

// {"userId": the profile's, when it has one} plus the given pairs.
fnd::Value withUser(const fnd::Value& profile, fnd::Value body) {
    fnd::Value out = fnd::Value::object();
    points::copyUserId(profile, out);
    // The given pairs are written after the user id, so on an equal key the given pair wins.
    for (auto& [k, v] : body.items()) out[k] = v;
    return out;
}

}  // namespace

// ---- VQTaskCell ----

void VQTaskCell::setUp() {
    TableViewCell::setUp();
    addSubviews();
}

void VQTaskCell::addSubviews() {
    nameLab = ui::Label::create();
    nameLab->setName("nameLab");
    nameLab->setFont(ui::Font::system(16));
    nameLab->setTextColor(ui::Color::blackColor());
    nameLab->setTextAlignment(ui::TextAlignment::Center);
    contentView()->addSubview(nameLab);
    tickImage = ui::ImageView::create();
    tickImage->setName("tickImage");
    tickImage->setContentMode(ui::ContentMode::AspectFit);
    contentView()->addSubview(tickImage);
    pointLab = ui::Label::create();
    pointLab->setName("pointLab");
    pointLab->setFont(ui::Font::system(15));
    pointLab->setTextAlignment(ui::TextAlignment::Right);
    pointLab->setTextColor(owner::kBlue);
    contentView()->addSubview(pointLab);
}

void VQTaskCell::setDataDictionary(const fnd::Value& dic) {
    dataDictionary = dic;
    nameLab->setText(fnd::stringMember(dic, "taskName"));
    // A null image clears the tick. Cells are reused, so without this an open task could show the
    // tick of a finished one.
    tickImage->setImage(points::isComplete(dic) ? ui::Image::named(kTickImage) : nullptr);
    pointLab->setText(points::taskPointText(dic));
    // Measured at size 18 although the label draws at 16, which leaves some spare width round the
    // name. layoutSubviews needs this width to place the tick, hence the new layout pass.
    lebelwidth = ui::text::measure(nameLab->text(), ui::Font::system(18), {200, 44}).width;
    setNeedsLayout();
}

void VQTaskCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const double width = bounds().width();
    nameLab->setFrame({10, 7, lebelwidth, 30});
    // The tick follows the name: for a name width of 64 it starts at 10 + 64 + 10 = 84. The points
    // label is tied to the right edge instead, and in a row 320 wide it runs from 225 to 305.
    tickImage->setFrame({10 + lebelwidth + 10, 12, 20, 20});
    pointLab->setFrame({width - 15 - 80, 7, 80, 30});
}

// ---- VQTaskController ----

void VQTaskController::loadView() {
    // The base class goes first because the table takes its size from the view made there; setView
    // then puts the table in that view's place.
    VQPage::loadView();
    auto table = ui::TableView::create(view()->bounds(), ui::TableStyle::Grouped);
    table->setName("tableView");
    table->setBackgroundColor(owner::kBackground);
    setView(table);
}

std::shared_ptr<ui::TableView> VQTaskController::tableView() {
    // Gives null if the view is not a table. The callers here use the result unchecked and rely on
    // loadView.
    return std::dynamic_pointer_cast<ui::TableView>(view());
}

void VQTaskController::viewDidLoad() {
    auto self = this->self<VQTaskController>();
    tableView()->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView()->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    data = fnd::Value::array();
    requestData();
}

void VQTaskController::requestData() {
    // The profile is read again for each request. Without one, an empty object stands in, and the
    // body then has no user id to copy.
    loginDataDic = ProfileFile::read().value_or(fnd::Value::object());
    auto self = this->self<VQTaskController>();
    defaultSocket::defaultsocket().requestWithMessageType(
        msg::queryTasks, 0, withUser(loginDataDic, {{"typeFlag", "0"}}),
        std::static_pointer_cast<defaultScoketDelegate>(self));
}

void VQTaskController::signIn() {
    writeJournal::writeJournalWithFirstNo(journal::kTaskSignIn, "");
    // Until a list has arrived there is no first record to test or mark, so the tap ends here.
    if (data.empty()) return;
    // The first record is taken to be the sign-in task. Since a sign-in sets this flag to "1"
    // below, a second tap on the same list gets the alert and sends no second request.
    if (fnd::stringMember(data[0], "isComplete") == "1") {
        widgets::showAlert(std::nullopt, std::string(points::kAlreadySigned));
        return;
    }
    const fnd::Value profile = ProfileFile::read().value_or(fnd::Value::object());
    auto self = this->self<VQTaskController>();
    completeTask(fnd::stringMember(profile, "userId"), tasks::kSignIn,
                 std::static_pointer_cast<defaultScoketDelegate>(self));
    // The head counts up and the row ticks now; the service's answer does not undo them.
    fnd::notifications().post(points::kSignInNotification);
    // Set before the reload, because cellForRow draws the row from data.
    data[0]["isComplete"] = "1";
    tableView()->reloadRows({ui::IndexPath{0, 0}}, ui::RowAnimation::None);
}

void VQTaskController::backTolast() {
    writeJournal::writeJournalWithFirstNo(journal::kTaskBack, "");
    VQPage::backTolast();
}

ui::TableViewCellPtr VQTaskController::cellForRow(ui::TableView& table, const ui::IndexPath& ip) {
    auto cell = std::dynamic_pointer_cast<VQTaskCell>(table.dequeueReusableCell(VQTaskCell::kReuseId));
    if (!cell) cell = ui::make<VQTaskCell>(ui::CellStyle::Default, VQTaskCell::kReuseId);
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    // An index outside data yields a cell that is not filled, instead of a read past the end.
    if (ip.row >= 0 && static_cast<size_t>(ip.row) < data.size())
        cell->setDataDictionary(data[static_cast<size_t>(ip.row)]);
    return cell;
}

void VQTaskController::getData(const fnd::Bytes& body, long, long, long) {
    // One handler for both messages: a sign-in reply that carries a list replaces it too.
    auto reply = points::okReply(body);
    // The body is already parsed at this point; the result moves into the closure, and data and
    // the table are touched only inside it.
    ui::dispatchMainForPage(*this, [reply = std::move(reply)](const std::shared_ptr<VQTaskController>& page) {
        if (!reply) {
            points::showFailedAlert();
            return;
        }
        fnd::Value list = points::records(*reply);
        // An answer without records keeps the rows on screen, as with a sign-in reply that carries
        // no list.
        if (list.empty()) return;
        page->data = std::move(list);
        page->tableView()->reloadData();
    });
}

void VQTaskController::error(const net::SocketError&) {
    // The alert uses nothing from the page, so the closure captures nothing.
    fnd::dispatchMain([] { points::showNetworkAlert(); });
}
