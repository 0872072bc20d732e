/*
 * Lists the user's point records and adds further pages as the footer is pulled. viewDidLoad
 * resets the list and the page counter and asks for page 1; loadMore asks for the next one through
 * the same parameterDic. Replies come back to getData, which appends their records to data. A
 * failed or empty reply calls pages.giveBack(), so that the page number just taken isn't used up.
 */
#include "owner/VQDetailController.h"

#include "connection/Messages.h"
#include "connection/ProfileFile.h"
#include "connection/defaultSocket.h"
#include "foundation/Format.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "owner/OwnerColors.h"
#include "owner/PointsAlerts.h"
#include "owner/PointsRules.h"
#include "ui/Color.h"
#include "ui/PageDispatch.h"
#include "ui/Screen.h"

void VQDetailController::loadView() {
    const auto screen = ui::screen::bounds();
    auto table =
        ui::TableView::create({0, 0, screen.width(), screen.height() - 250}, ui::TableStyle::Grouped);
    table->setName("tableView");
    table->setRowHeight(54);
    table->setBackgroundColor(owner::kBackground);
    setView(table);
}

std::shared_ptr<ui::TableView> VQDetailController::tableView() {
    return std::dynamic_pointer_cast<ui::TableView>(view());
}

void VQDetailController::viewDidLoad() {
    auto self = this->self<VQDetailController>();
    tableView()->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView()->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    // data must be an array before a reply arrives, because getData appends to it and cellForRow
    // indexes it by row. The counter is reset along with it so that both start from the first
    // page.
    data = fnd::Value::array();
    pages = {};
    parameter();
    setupFooter();
}

// The request is kept as a member so that loadMore changes only "pageNum", while the user id and
// page size stay the same. The first page number is written directly; pages.next() supplies the
// later ones.
void VQDetailController::parameter() {
    loginDataDic = ProfileFile::read().value_or(fnd::Value::object());
    parameterDic = fnd::Value::object();
    points::copyUserId(loginDataDic, parameterDic);
    parameterDic["pageNum"] = "1";
    parameterDic["pageRows"] = points::kPageRows;
    sendRequest(parameterDic);
}

void VQDetailController::sendRequest(const fnd::Value& body) {
    auto self = this->self<VQDetailController>();
    defaultSocket::defaultsocket().requestWithMessageType(
        msg::queryPointDetails, 0, body, std::static_pointer_cast<defaultScoketDelegate>(self));
}

// The page holds the footer and the footer holds this callback, so a strong capture would keep
// both alive for good.
void VQDetailController::setupFooter() {
    auto weak = weakSelf<VQDetailController>();
    refreshFooter = ui::PullRefreshView::attachFooter(tableView(), [weak](ui::PullRefreshView&) {
        if (auto page = weak.lock()) page->loadMore();
    });
    refreshFooter->setName("refreshFooter");
}

void VQDetailController::loadMore() {
    parameterDic["pageNum"] = pages.next();
    sendRequest(parameterDic);
}

// A record whose "taskPoint" is the text "5" shows as "+5".
ui::LabelPtr VQDetailController::taskPoint(const fnd::Value& record) const {
    auto label = ui::Label::create({0, 0, 60, 30});
    label->setText(fnd::format("+%@", fnd::stringMember(record, "taskPoint")));
    label->setFont(ui::Font::system(15));
    label->setTextAlignment(ui::TextAlignment::Right);
    label->setTextColor(owner::kBlue);
    return label;
}

ui::TableViewCellPtr VQDetailController::cellForRow(ui::TableView& table, const ui::IndexPath& ip) {
    auto cell = table.dequeueReusableCell(kCellId);
    if (!cell) cell = ui::TableViewCell::create(ui::CellStyle::Subtitle, kCellId);
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    // A row beyond the loaded records gets a cell without new content instead of reading past the
    // array.
    if (ip.row < 0 || static_cast<size_t>(ip.row) >= data.size()) return cell;
    const fnd::Value& record = data[static_cast<size_t>(ip.row)];
    cell->textLabel()->setText(fnd::stringMember(record, "taskName"));
    cell->detailTextLabel()->setText(fnd::stringMember(record, "taskTime"));
    cell->setAccessoryView(taskPoint(record));
    return cell;
}

// The body is parsed here and only the result moves into the closure, which works on the page
// passed to it and not on this.
void VQDetailController::getData(const fnd::Bytes& body, long, long, long) {
    auto reply = points::okReply(body);
    ui::dispatchMainForPage(*this,
                            [reply = std::move(reply)](const std::shared_ptr<VQDetailController>& page) {
                                // Comes before the early returns, so the footer stops refreshing
                                // whatever the reply holds.
                                if (page->refreshFooter) page->refreshFooter->endRefreshing();
                                if (!reply) {
                                    page->pages.giveBack();
                                    points::showFailedAlert();
                                    return;
                                }
                                const fnd::Value list = points::records(*reply);
                                // An empty list means there are no more records: it is logged
                                // without an alert, and a later pull can ask again.
                                if (list.empty()) {
                                    fnd::log("已经无更多数据");
                                    page->pages.giveBack();
                                    return;
                                }
                                // Appending keeps the earlier pages, so the table grows downwards
                                // in reply order.
                                for (const auto& record : list) page->data.push_back(record);
                                page->tableView()->reloadData();
                            });
}

// Treated like a failed reply: the page number is given back and the footer released, but the
// alert speaks of the network. Records already loaded stay on screen.
void VQDetailController::error(const net::SocketError&) {
    ui::dispatchMainForPage(*this, [](const std::shared_ptr<VQDetailController>& page) {
        page->pages.giveBack();
        if (page->refreshFooter) page->refreshFooter->endRefreshing();
        points::showNetworkAlert();
    });
}
