#pragma once
// The end of a pull on the dealer services' paged lists (header or footer). A list that heard
// "no more rows" shows it in the control's normal state, not in its no-more-data state, since
// the next pull must ask the service again.

#include "ui/RefreshControl.h"

namespace dealerrefresh {

inline constexpr const char* kAllLoaded = "已全部加载完毕";

// With `finish` set: ends the refreshing, shows the normal state with the arrow hidden and the
// text "已全部加载完毕", and clears `finish`. Otherwise: reloads the control's table, shows the
// arrow and ends the refreshing.
void doneWithView(ui::PullRefreshView& control, bool& finish);

}  // namespace dealerrefresh
