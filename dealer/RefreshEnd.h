#pragma once
// The end of a pull on the dealer services' paged lists (header or footer). A list that heard
// "no more rows" shows it in the control's normal state, not in its no-more-data state, since
// the next pull must ask the service again. Also the agency lists' pull down and what it asks by.

#include <memory>
#include <optional>
#include <utility>

#include "dealer/DealerRequests.h"
#include "foundation/RunLoop.h"
#include "ui/PageDispatch.h"
#include "ui/RefreshControl.h"

namespace dealerrefresh {

inline constexpr const char* kAllLoaded = "已全部加载完毕";

// With `finish` set: ends the refreshing, shows the normal state with the arrow hidden and the
// text "已全部加载完毕", and clears `finish`. Otherwise: reloads the control's table, shows the
// arrow and ends the refreshing.
void doneWithView(ui::PullRefreshView& control, bool& finish);

// The rows a pull down on an agency list brings: those of a list (none for a reply without
// "result"), taking earlier tips off `view`. A text or any other "result" lays the tip
// "没有查询到相关数据" over `view`, no reply the network tip; then nothing, and the list keeps its
// rows.
std::optional<fnd::Value> agencyRefreshRows(const DealerRequests::Reply& reply, const ui::ViewPtr& view);

// The member card the agency lists ask by, as the login stored it.
DealerRequests::Field agencyCard();
// Logs the message of an agency bookings reply.
void logAgencyReply(const DealerRequests::Reply& reply);

// A pull down on an agency list: the card's bookings are asked on the background queue and
// handed to `show` on the main thread while the page lives; the control ends on the next turn,
// before the reply.
template <class P>
void refreshAgencyList(const std::shared_ptr<P>& page, ui::PullRefreshView& control,
                       void (P::*show)(const DealerRequests::Reply&)) {
    std::weak_ptr<P> weak = page;
    const auto card = agencyCard();
    fnd::dispatchBackground([weak, card, show] {
        auto reply = DealerRequests::queryAgentBookings(card, DealerRequests::AgentPaging::Refresh);
        auto alive = weak.lock();
        if (!alive) return;
        ui::dispatchMainForPage(*alive, [reply = std::move(reply), show](P& p) { (p.*show)(reply); });
    });
    auto kept = std::static_pointer_cast<ui::PullRefreshView>(control.shared_from_this());
    ui::dispatchMainForPage(*page, [kept](P& p) { p.doneWithView(*kept); });
}

}  // namespace dealerrefresh
