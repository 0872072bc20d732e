#pragma once
// The forced logout after a reply with status 10: the alert "账号已退出,请重新登录" with the one
// button "确定"; tapping it ends the session, returns the page's navigation stack to its root and
// lets the home page stop its refresh indicator. The answer handler keeps only what it needs
// (the page, weakly), so it outlives the exchange that raised it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class defaultScoketDelegate;

inline constexpr const char* kForcedLogoutTitle = "账号已退出,请重新登录";
inline constexpr const char* kForcedLogoutButton = "确定";

// Raises one alert for one status-10 reply.
void presentForcedLogout(std::weak_ptr<defaultScoketDelegate> page);

// The sequence the button runs; public so the app host's own alert can call it.
void runForcedLogout(const std::shared_ptr<defaultScoketDelegate>& page);

// The alert as shown. Until the UI toolkit has its modal alert the alert is recorded here; the
// app host and tests find it and tap its button.
struct ForcedLogoutAlert {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    bool answered = false;
};
std::vector<ForcedLogoutAlert> shownForcedLogoutAlerts();
// Taps the button of the alert at `index`; false when there is none or it was answered.
bool tapForcedLogoutAlert(size_t index);
