#pragma once
// The pages' system alerts: one button "确定", shown now or queued on the main queue so they
// come after the reply handler has returned.

#include <memory>
#include <optional>
#include <string>

#include "ui/AlertView.h"

namespace widgets {

inline constexpr const char* kOkButton = "确定";

std::shared_ptr<ui::AlertView> showAlert(std::optional<std::string> title, std::optional<std::string> message,
                                         std::shared_ptr<ui::AlertViewDelegate> delegate = nullptr);
void queueAlert(std::optional<std::string> title, std::optional<std::string> message,
                std::shared_ptr<ui::AlertViewDelegate> delegate = nullptr);

}  // namespace widgets
