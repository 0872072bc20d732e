/*
 * Ends a pull on a paged list and turns an agency reply into rows or a tip. A paging page sets its
 * finish flag, and doneWithView later reads and clears it; agencyRefreshRows gives nothing once it
 * has laid a tip, so its caller can tell that case from an empty list.
 */
#include "dealer/RefreshEnd.h"

#include "connection/MemberProfileKeys.h"
#include "dealer/AgencyRules.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "ui/TableView.h"
#include "widgets/MyHttpRequestFailed.h"

namespace dealerrefresh {

void doneWithView(ui::PullRefreshView& control, bool& finish) {
    // No reload on this path: a page that sets finish must have reloaded its table already.
    if (finish) {
        control.endRefreshing();
        control.setState(ui::PullRefreshView::State::Normal);
        control.setArrowHidden(true);
        control.setStatusText(kAllLoaded);
        finish = false;
        return;
    }
    // A control on another kind of scroll view just skips the reload.
    if (auto table = std::dynamic_pointer_cast<ui::TableView>(control.scrollView())) table->reloadData();
    control.setArrowHidden(false);
    control.endRefreshing();
}

std::optional<fnd::Value> agencyRefreshRows(const DealerRequests::Reply& reply, const ui::ViewPtr& view) {
    if (!reply) {
        MyHttpRequestFailed::failedWithTip(agency::kNoNetworkTip, view);
        return std::nullopt;
    }
    auto rows = agency::bookingRows(reply);
    if (!rows) {
        MyHttpRequestFailed::failedWithTip(agency::kNoDataTip, view);
        return std::nullopt;
    }
    // A filled list must not stay hidden under an earlier tip.
    MyHttpRequestFailed::removeTips(view);
    return rows;
}

DealerRequests::Field agencyCard() {
    return fnd::defaults().object(member::kMemberCard);
}

void logAgencyReply(const DealerRequests::Reply& reply) {
    fnd::log("queryAgentBookings: " + DealerRequests::errorMessageOf(reply));
}

}  // namespace dealerrefresh
