#pragma once
// The system alerts of the account pages: one button "确定", shown now or queued on the main
// queue so they come after the reply handler has returned.

#include <memory>
#include <optional>
#include <string>

#include "foundation/Value.h"
#include "ui/AlertView.h"

namespace account {

inline constexpr const char* kOkButton = "确定";

std::shared_ptr<ui::AlertView> showAlert(std::optional<std::string> title, std::optional<std::string> message,
                                         std::shared_ptr<ui::AlertViewDelegate> delegate = nullptr);
void queueAlert(std::optional<std::string> title, std::optional<std::string> message,
                std::shared_ptr<ui::AlertViewDelegate> delegate = nullptr);

// "errCode" of a reply body as text; "" when the body is no JSON object or has none.
std::string errCodeOf(const std::optional<fnd::Value>& reply);

}  // namespace account
