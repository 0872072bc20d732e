#pragma once
// The forced logout after a reply with status 10: the alert "账号已退出,请重新登录" with the one
// button "确定"; tapping it ends the session, returns the navigation stack of the page whose
// request it was (the receiver, or the page a receiver answers for) to its root and lets the home
// page stop its refresh indicator. The alert holds its handler, which keeps only the receiver
// (weakly), so the answer is heard after the exchange that raised it is gone. The alert
// and the return to the root go through the runtime's session presenter (SessionAlerts.h); a
// runtime without one logs the status-10 reply and drops the alert.

#include <memory>

class defaultScoketDelegate;

inline constexpr const char* kForcedLogoutTitle = "账号已退出,请重新登录";
inline constexpr const char* kForcedLogoutButton = "确定";

// Raises one alert for one status-10 reply.
void presentForcedLogout(std::weak_ptr<defaultScoketDelegate> page);

// The sequence the button runs.
void runForcedLogout(const std::shared_ptr<defaultScoketDelegate>& page);
