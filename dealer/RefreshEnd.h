#pragma once
// The end of a pull on the dealer services' paged lists (header or footer). A list that heard
// "no more rows" shows it in the control's normal state, not in its no-more-data state, since
// the next pull must ask the service again.

#include <optional>

#include "dealer/DealerRequests.h"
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

}  // namespace dealerrefresh
