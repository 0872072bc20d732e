#include "dealer/RefreshEnd.h"

#include "ui/TableView.h"

namespace dealerrefresh {

void doneWithView(ui::PullRefreshView& control, bool& finish) {
    if (finish) {
        control.endRefreshing();
        control.setState(ui::PullRefreshView::State::Normal);
        control.setArrowHidden(true);
        control.setStatusText(kAllLoaded);
        finish = false;
        return;
    }
    if (auto table = std::dynamic_pointer_cast<ui::TableView>(control.scrollView())) table->reloadData();
    control.setArrowHidden(false);
    control.endRefreshing();
}

}  // namespace dealerrefresh
