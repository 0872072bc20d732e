#pragma once
// The two alerts of the points pages: a refused or unreadable reply, and a failed exchange.

namespace points {
void showFailedAlert();
void showNetworkAlert();
}  // namespace points
