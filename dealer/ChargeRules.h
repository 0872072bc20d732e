#pragma once
// The older agency pages' model: what a services query leaves on the booking page, what stops
// an order and what it carries, and the booking list's row boxes (remark size, row height, the
// shown date). The checks, fees, answers and paging keys are the agency pages' shared rules.

#include <array>
#include <optional>
#include <string>

#include "dealer/AgencyRules.h"
#include "dealer/DealerRequests.h"
#include "foundation/Value.h"
#include "ui/Geometry.h"

namespace charge {

// ---- the booking page ----

inline constexpr std::array<const char*, 8> kTitles = {
    "客户姓名:", "联系电话:", "专营店:", "服务类型:", "代办手续费:", "代办业务费:", "期望完成时间:", "备注:"};
inline constexpr const char* kHint = "(内容限定在50字以内)";
inline constexpr const char* kBackTitle = "返回";
inline constexpr int kNameTag = 101;
inline constexpr int kPhoneTag = 102;
inline constexpr double kKeyboardLift = 110;

// The service rows a query leaves on the page: those of a successful reply (`msg::kHttpSuccess`; its
// objects in order, possibly none). Nothing for a refusal or no reply: the rows held stay, so a
// filled form still has its dealer and service codes.
std::optional<fnd::Value> servicesAfterQuery(const DealerRequests::Reply& reply);
// The dealer name the box shows for these rows: the first row's; nothing without rows.
std::optional<std::string> dealerNameOf(const fnd::Value& rows);

// The form's texts at the moment of the order.
struct Form {
    std::string name, phone, date, remark, service;
};
// What stops an order, in this order: no service, a remark over 50 units, a service that no
// held row is named (it would go without dealer or service code).
std::optional<agency::Alert> orderRefusal(const Form& form, const fnd::Value& rows);
// The order: the stored card and member flag, the form's texts, the first row's dealer code
// and the code of the last row named like the chosen service.
DealerRequests::AgentOrder orderFor(const Form& form, const fnd::Value& rows,
                                    const DealerRequests::Field& card,
                                    const DealerRequests::Field& memberFlag);

// ---- the booking list ----

inline constexpr std::array<const char*, 7> kCaptions = {
    "处理状态:", "服务类型:", "代办专营店:", "代办业务费:", "代办手续费:", "备注:", "期望完成时间:"};
inline constexpr double kFontSize = 16;
inline constexpr double kValueWidth = 175;
inline constexpr double kRemarkTop = 128;
inline constexpr double kLineHeight = 25;

// The size the remark takes in the 16-point system font wrapped at characters within 175 × 300
// points; an absent or empty remark takes none. Numbers show as their decimal text.
ui::Size remarkSize(const fnd::Value& remark);
// A booking's box: 153 points plus its remark; the row 7 points more.
double boxHeight(const fnd::Value& booking);
double rowHeight(const fnd::Value& booking);
// The expected date as shown: the text up to its first blank, the whole text without one.
std::string shownDate(const fnd::Value& date);

}  // namespace charge
