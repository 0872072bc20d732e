/*
 * Lists a fixed set of message kinds, one row each, and fills them from a single summary reply.
 * The rows begin as placeholders, so the table has its full length before the server answers; the
 * reply is then merged into dataAry and the table reloaded. Icons come from imgTitle and texts
 * from dataAry, both looked up by row, so the two must keep the same order. A tap opens the kind's
 * page and clears the badge on the cell alone, leaving dataAry unchanged.
 */
#include "owner/VQNewsCenterController.h"

#include "connection/JournalEvents.h"
#include "connection/Messages.h"
#include "connection/PageHolders.h"
#include "connection/ProfileFile.h"
#include "connection/defaultSocket.h"
#include "connection/writeJournal.h"
#include "owner/MessageRules.h"
#include "owner/OwnerColors.h"
#include "owner/PointsAlerts.h"
#include "owner/VQActivitController.h"
#include "ui/Color.h"
#include "ui/Constraints.h"
#include "ui/NavigationStack.h"
#include "ui/PageDispatch.h"
#include "ui/Screen.h"
#include "widgets/Labels.h"

// ---- VQNewsCenterCell ----

void VQNewsCenterCell::setUp() {
    TableViewCell::setUp();
    addSubviews();
    // Needs the views made by addSubviews, as the constraints are set on them directly.
    defineLayout();
}

void VQNewsCenterCell::addSubviews() {
    const auto& cell = contentView();
    // Black text, the labels' own colour, unless set.
    newsTitle = widgets::addLabel(cell, "newsTitle", {}, "", ui::Font::system(18));
    newsContent = widgets::addLabel(cell, "newsContent", {}, "", ui::Font::system(15));
    newsContent->setTextColor(ui::Color::lightGrayColor());
    newsContent->setNumberOfLines(0);
    timeLab = widgets::addLabel(cell, "timeLab", {}, "", ui::Font::system(13));
    timeLab->setTextColor(ui::Color::lightGrayColor());
    logoImgView = ui::ImageView::create();
    logoImgView->setName("logoImgView");
    logoImgView->setContentMode(ui::ContentMode::AspectFit);
    cell->addSubview(logoImgView);
    tipImgView = ui::ImageView::create();
    tipImgView->setName("tipImgView");
    tipImgView->setImage(ui::Image::named(messages::kDotImage));
    tipImgView->setContentMode(ui::ContentMode::AspectFit);
    tipImgView->setHidden(true);
    // The dot is a child of the icon, not of the cell, so its constraints in defineLayout count
    // from the icon's corner and it moves with the icon.
    logoImgView->addSubview(tipImgView);
    // Added after the dot within the same parent, so the number is drawn on top of it.
    numLab = widgets::addLabel(logoImgView, "numLab", {}, "", ui::Font::system(11));
    numLab->setTextAlignment(ui::TextAlignment::Center);
    numLab->setHidden(true);
}

// The icon takes 20 to 50 from the left, and title and content both start at 70. Downwards the
// title spans 5 to 30 and the content 35 to 56, which fits the row height of 60 set in loadView.
void VQNewsCenterCell::defineLayout() {
    ui::ViewPtr logo = logoImgView, title = newsTitle, content = newsContent, time = timeLab;
    logo->makeConstraints([](ui::ConstraintMaker& make) {
        make.width().height().equalTo(30);
        make.top().equalTo(20);
        make.left().equalTo(20);
    });
    title->makeConstraints([&](ui::ConstraintMaker& make) {
        make.width().equalTo(200);
        make.height().equalTo(25);
        make.top().equalTo(5);
        make.left().equalTo(ui::rightOf(logo)).offset(20);
    });
    content->makeConstraints([&](ui::ConstraintMaker& make) {
        make.width().equalTo(250);
        make.height().equalTo(21);
        make.top().equalTo(ui::bottomOf(title)).offset(5);
        make.left().equalTo(ui::rightOf(logo)).offset(20);
    });
    time->makeConstraints([](ui::ConstraintMaker& make) {
        make.width().equalTo(40);
        make.height().equalTo(11);
        make.top().equalTo(10);
        make.right().equalTo(-10);
    });
    for (const ui::ViewPtr& v : std::initializer_list<ui::ViewPtr>{tipImgView, numLab})
        v->makeConstraints([](ui::ConstraintMaker& make) {
            // Dot and number share one 15-point square, 15 from the left of the 30-point icon, so
            // together they cover the upper part of its right half.
            make.width().height().equalTo(15);
            make.top().equalTo(3);
            make.left().equalTo(15);
        });
}

void VQNewsCenterCell::setDataDictionary(const fnd::Value& dic) {
    dataDictionary = dic;
    newsTitle->setText(fnd::stringMember(dic, "msgTitle"));
    newsContent->setText(fnd::stringMember(dic, "msgContent"));
    newsContent->setNumberOfLines(0);
    // A count of 0 leaves the dot as it was.
    if (auto unread = messages::unreadText(dic)) {
        tipImgView->setHidden(false);
        numLab->setHidden(false);
        numLab->setText(*unread);
    }
    timeLab->setText(fnd::stringMember(dic, "msgIssueDate"));
}

// ---- VQNewsCenterController ----

void VQNewsCenterController::loadView() {
    auto table = ui::TableView::create(ui::screen::bounds(), ui::TableStyle::Grouped);
    table->setName("tableView");
    table->setBackgroundColor(owner::kBackground);
    table->setRowHeight(60);
    // The table is the page's whole view; tableView() relies on this when it casts view() back.
    setView(table);
}

// Gives null if the view is not a table. Callers use the result untested, which holds as long as
// loadView installs one.
std::shared_ptr<ui::TableView> VQNewsCenterController::tableView() {
    return std::dynamic_pointer_cast<ui::TableView>(view());
}

void VQNewsCenterController::viewDidLoad() {
    setTitle(messages::kCentreTitle);
    writeJournal::writeJournalWithFirstNo(journal::kNewsCenter, "");
    navigationItem().backBarButtonItem = ui::BarButtonItem::withTitle("");
    auto self = this->self<VQNewsCenterController>();
    tableView()->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView()->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    dataAry = fnd::Value::array();
    // Fills the rows before the request goes out, so that the reply has entries to be merged into.
    initData();
    sendRequest();
    setbackbutton();
}

void VQNewsCenterController::initData() {
    // The kind names serve as image names too: cellForRow loads each row's icon by them.
    imgTitle.assign(std::begin(messages::kKinds), std::end(messages::kKinds));
    dataAry = messages::placeholders();
}

void VQNewsCenterController::sendRequest() {
    const fnd::Value profile = ProfileFile::read().value_or(fnd::Value::object());
    // Kept in the field as well as sent, because didSelectRow passes the same city on to the page
    // it opens.
    currentCity = messages::city(holders::currentCity(), profile);
    auto self = this->self<VQNewsCenterController>();
    defaultSocket::defaultsocket().requestWithMessageType(
        msg::queryMessageSummary, 0, messages::summaryBody(currentCity, profile),
        std::static_pointer_cast<defaultScoketDelegate>(self));
}

void VQNewsCenterController::backTolast() {
    // Journalled before the base class leaves the page.
    writeJournal::writeJournalWithFirstNo(journal::kNewsCenterBack, "");
    VQPage::backTolast();
}

ui::TableViewCellPtr VQNewsCenterController::cellForRow(ui::TableView& table, const ui::IndexPath& ip) {
    auto cell =
        std::dynamic_pointer_cast<VQNewsCenterCell>(table.dequeueReusableCell(VQNewsCenterCell::kReuseId));
    if (!cell) cell = ui::make<VQNewsCenterCell>(ui::CellStyle::Default, VQNewsCenterCell::kReuseId);
    // A negative row turns into a huge size_t, so the two size tests below reject it along with
    // rows past the end.
    const auto row = static_cast<size_t>(ip.row);
    if (row < imgTitle.size()) cell->logoImgView->setImage(ui::Image::named(imgTitle[row]));
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    if (row < dataAry.size()) cell->setDataDictionary(dataAry[row]);
    return cell;
}

// Row index and message type differ by one: row 0 opens type 1, row 2 opens type 3. The range test
// comes first because the row also selects the journal event.
void VQNewsCenterController::didSelectRow(ui::TableView& table, const ui::IndexPath& ip) {
    if (ip.row < 0 || ip.row >= messages::kKindCount) return;
    writeJournal::writeJournalWithFirstNo(journal::newsCenterRow(ip.row), "");
    auto page = std::make_shared<VQActivitController>();
    page->msgType = ip.row + 1;
    // With no known city the opened page gets an empty string.
    page->currentCity = currentCity.value_or("");
    page->setHidesBottomBarWhenPushed(true);
    if (auto nav = navigationController()) nav->pushViewController(page, true);
    // Local only: the next summary decides again.
    if (auto cell = std::dynamic_pointer_cast<VQNewsCenterCell>(table.cellForRow(ip))) {
        cell->tipImgView->setHidden(true);
        cell->numLab->setHidden(true);
    }
}

void VQNewsCenterController::getData(const fnd::Bytes& body, long, long, long) {
    // Changes dataAry in place and reports whether it took the reply; a refused one causes neither
    // a reload nor an alert.
    if (!messages::applyReply(dataAry, body)) return;
    ui::dispatchMainForPage(*this, [](VQNewsCenterController& page) { page.tableView()->reloadData(); });
}

void VQNewsCenterController::error(const net::SocketError&) {
    // The alert captures nothing of the page, so it does not depend on the page still being open.
    // The rows stay as they are.
    fnd::dispatchMain([] { points::showNetworkAlert(); });
}
