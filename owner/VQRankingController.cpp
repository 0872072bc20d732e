/*
 * Shows the points ranking in a table that can be pulled down to refresh, with the user's own rank
 * in a bar below it. The request body is built once from the stored profile, and each pull sends
 * that same body again. A good reply replaces the list as a whole, but one without records leaves
 * the earlier rows standing. The number in front of a row is its position in the list, not a value
 * from the record.
 */
#include "owner/VQRankingController.h"

#include "connection/Messages.h"
#include "connection/ProfileFile.h"
#include "connection/defaultSocket.h"
#include "foundation/Format.h"
#include "foundation/RunLoop.h"
#include "owner/OwnerColors.h"
#include "owner/PointsAlerts.h"
#include "owner/PointsRules.h"
#include "ui/Color.h"
#include "ui/Constraints.h"
#include "ui/Layer.h"
#include "ui/PageDispatch.h"
#include "ui/Screen.h"
#include "widgets/Labels.h"

// ---- VQRankCell ----

void VQRankCell::setUp() {
    TableViewCell::setUp();
    addSubviews();
    defineLayout();
}

void VQRankCell::addSubviews() {
    // Black text, the labels' own colour, unless set.
    numberLab = widgets::addLabel(contentView(), "numberLab", {}, "", ui::Font::system(15));
    numberLab->setTextAlignment(ui::TextAlignment::Center);
    headImage = ui::ImageView::create();
    headImage->setName("headImage");
    headImage->setContentMode(ui::ContentMode::AspectFill);
    // Half of the 30-point side given in defineLayout, so the clipped picture is a circle.
    headImage->layer()->setCornerRadius(15);
    headImage->setClipsToBounds(true);
    contentView()->addSubview(headImage);
    nameLab = widgets::addLabel(contentView(), "nameLab", {}, "", ui::Font::system(18));
    pointLab = widgets::addLabel(contentView(), "pointLab", {}, "", ui::Font::system(15));
    pointLab->setTextAlignment(ui::TextAlignment::Right);
    pointLab->setTextColor(owner::kBlue);
    coinImage = ui::ImageView::create();
    coinImage->setContentMode(ui::ContentMode::AspectFit);
    coinImage->setImage(ui::Image::named("蓝币"));
    contentView()->addSubview(coinImage);
}

// Two chains, one from each edge. From the left the number spans 0 to 30, the picture 40 to 70 and
// the name 80 to 140. From the right, in a row 375 wide, the points span 325 to 365 and the coin
// 305 to 325. The coin is 20 high and starts at 10, the others are 30 high and start at 5, so all
// are centred on 20.
void VQRankCell::defineLayout() {
    ui::ViewPtr number = numberLab, head = headImage, name = nameLab, point = pointLab;
    number->makeConstraints([](ui::ConstraintMaker& make) {
        make.width().height().equalTo(30);
        make.top().equalTo(5);
        make.left().equalTo(0);
    });
    head->makeConstraints([&](ui::ConstraintMaker& make) {
        make.width().height().equalTo(30);
        make.top().equalTo(5);
        make.left().equalTo(ui::rightOf(number)).offset(10);
    });
    name->makeConstraints([&](ui::ConstraintMaker& make) {
        make.width().equalTo(60);
        make.height().equalTo(30);
        make.top().equalTo(5);
        make.left().equalTo(ui::rightOf(head)).offset(10);
    });
    point->makeConstraints([](ui::ConstraintMaker& make) {
        make.width().equalTo(40);
        make.height().equalTo(30);
        make.top().equalTo(5);
        make.right().equalTo(-10);
    });
    coinImage->makeConstraints([&](ui::ConstraintMaker& make) {
        make.width().height().equalTo(20);
        make.top().equalTo(10);
        make.right().equalTo(ui::leftOf(point));
    });
}

// Fills everything but the number, which cellForRow sets because it depends on the row and not on
// the record.
void VQRankCell::setDataDictionary(const fnd::Value& dic) {
    dataDictionary = dic;
    headImage->setImage(ui::Image::named(points::avatarName(dic)));
    nameLab->setText(points::rankName(dic));
    pointLab->setText(fnd::stringMember(dic, "userPoint"));
}

// ---- VQRankingController ----

void VQRankingController::viewDidLoad() {
    const auto screen = ui::screen::bounds();
    // The same 320 gives viewForFooter its top edge, so the bar starts where the table ends. On a
    // screen 667 high the table spans 0 to 347 and the bar 347 to 399, inside the 462 points that
    // VQMyMoneyController's container has there.
    table = ui::TableView::create({0, 0, screen.width(), screen.height() - 320}, ui::TableStyle::Grouped);
    table->setName("table");
    auto self = this->self<VQRankingController>();
    table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    table->setBackgroundColor(owner::kBackground);
    view()->addSubview(table);
    view()->addSubview(viewForFooter());
    // Sends the first request before setupHeader has made the header, which is why getData and
    // error test refreshHeader before they use it.
    parameter();
    setupHeader();
}

// The bar is a sibling of the table and not its footer, so it stays put while the rows scroll. It
// has no text until getData sets the rank.
ui::LabelPtr VQRankingController::viewForFooter() {
    const auto screen = ui::screen::bounds();
    rankLabel = ui::Label::create({0, screen.height() - 320, screen.width(), 52});
    rankLabel->setName("rankLabel");
    rankLabel->setTextAlignment(ui::TextAlignment::Center);
    rankLabel->setFont(ui::Font::boldSystem(18));
    rankLabel->setTextColor(ui::Color::whiteColor());
    rankLabel->setBackgroundColor(owner::kBlue);
    return rankLabel;
}

void VQRankingController::parameter() {
    // A missing profile becomes an empty object, and the request is sent all the same.
    loginDataDic = ProfileFile::read().value_or(fnd::Value::object());
    parameterDic = fnd::Value::object();
    points::copyUserId(loginDataDic, parameterDic);
    sendRequest(parameterDic);
}

void VQRankingController::sendRequest(const fnd::Value& body) {
    auto self = this->self<VQRankingController>();
    defaultSocket::defaultsocket().requestWithMessageType(
        msg::queryPointRanking, 0, body, std::static_pointer_cast<defaultScoketDelegate>(self));
}

void VQRankingController::setupHeader() {
    // The page owns the header and the header keeps this closure, so a strong capture would form a
    // cycle and neither would be freed.
    auto weak = weakSelf<VQRankingController>();
    refreshHeader = ui::PullRefreshView::attachHeader(table, [weak](ui::PullRefreshView&) {
        // Reuses the stored body without reading the profile again. The header goes on spinning
        // until getData or error ends it.
        if (auto page = weak.lock()) page->sendRequest(page->parameterDic);
    });
    refreshHeader->setName("refreshHeader");
}

ui::TableViewCellPtr VQRankingController::cellForRow(ui::TableView& tableView, const ui::IndexPath& ip) {
    auto cell = std::dynamic_pointer_cast<VQRankCell>(tableView.dequeueReusableCell(VQRankCell::kReuseId));
    if (!cell) cell = ui::make<VQRankCell>(ui::CellStyle::Default, VQRankCell::kReuseId);
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    if (ip.row >= 0 && static_cast<size_t>(ip.row) < data.size())
        cell->setDataDictionary(data[static_cast<size_t>(ip.row)]);
    // Set outside the range test and on each use, since a recycled cell still carries the number
    // of its former row. Row 0 shows 1.
    cell->numberLab->setText(fnd::format("%d", ip.row + 1));
    return cell;
}

// Each outcome has to end the refresh: a refused reply does so at once and raises the alert, an
// accepted one after the list has been handled, whether or not it held records.
void VQRankingController::getData(const fnd::Bytes& body, long, long, long) {
    auto reply = points::okReply(body);
    if (!reply) {
        if (refreshHeader) refreshHeader->endRefreshing();
        fnd::dispatchMain([] { points::showFailedAlert(); });  // shown even after the page closed
        return;
    }
    rankNum = points::ownRank(*reply);
    if (rankLabel) rankLabel->setText(points::rankText(*reply));
    ui::dispatchMainForPage(
        *this, [list = points::records(*reply)](const std::shared_ptr<VQRankingController>& page) {
            if (!list.empty()) {
                // Replaced before reloadData, which makes the table ask for its rows anew.
                page->data = list;
                page->table->reloadData();
            }
            if (page->refreshHeader) page->refreshHeader->endRefreshing();
        });
}

void VQRankingController::error(const net::SocketError&) {
    // Without this a pull that meets a network error would leave the header spinning; the rows
    // already loaded are kept.
    if (refreshHeader) refreshHeader->endRefreshing();
    fnd::dispatchMain([] { points::showNetworkAlert(); });  // shown even after the page closed
}
