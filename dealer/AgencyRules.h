#pragma once
// The agency pages' model: the booking form's rows, fees, first completion date, checks and
// answers, and the agency list's rows and paging key. Lengths count UTF-16 units.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "dealer/DealerRequests.h"
#include "foundation/Value.h"

namespace agency {

// The booking form "代办预约".
inline constexpr const char* kFormTitle = "代办预约";
inline constexpr const char* kChooseService = "请选择服务类型";
inline constexpr const char* kListTitle = "请选择";
inline constexpr const char* kSelectedImage = "fs_main_login_selected.png";
inline constexpr const char* kNormalImage = "fs_main_login_normal.png";
inline constexpr const char* kRemarkPrompt = "   备注:";
inline constexpr const char* kSubmit = "提交";
inline constexpr const char* kRemarkTitle = "温馨提示";
inline constexpr const char* kRemarkTooLong = "最多只能输入50个字";
inline constexpr const char* kBooked = "预约成功!";
inline constexpr const char* kNoAnswer = "您已超过预约次数限制";
inline constexpr int kRemarkLimit = 50;
inline constexpr int kBookedTag = 1001;
inline constexpr double kDay = 86400;

// The form's rows, in order; only the phone row is editable.
enum Row { Name, Phone, Dealer, Service, Charge, Business, Date, kRowCount };
inline constexpr std::array<const char*, kRowCount> kRowTitles = {
    "客户姓名", "联系电话", "专营店", "服务类型", "代办手续费", "代办业务费", "期望完成时间"};

// The first completion date: the UTC calendar day of the moment a day after set-up.
std::string firstCompletionDate(double setUpTime);
// The seven rows {"appointName", "appointContent"}; absent name or phone show empty.
fnd::Value formRows(const std::optional<std::string>& name, const std::optional<std::string>& phone,
                    double setUpTime);

// The service rows of a reply's "result" (rows that are no objects are left out).
fnd::Value serviceRows(const fnd::Value& result);
// A fee as "<value>元"; numbers give their decimal text, a missing fee nothing before "元".
std::string feeText(const fnd::Value& fee);
// The code of the last service row named `name`; nothing when no row is.
DealerRequests::Field serviceCodeFor(const fnd::Value& rows, const std::string& name);

// What stops a submit before it is sent: no service chosen, a remark over 50 units.
struct Alert {
    std::optional<std::string> title;
    std::string message;
    bool operator==(const Alert&) const = default;
};
std::optional<Alert> submitFailure(const std::string& serviceText, const std::string& remark);
// The alert of a submit's answer; `booked` for `msg::kHttpSuccess`.
struct Answer {
    std::string message;
    bool booked = false;
    bool operator==(const Answer&) const = default;
};
Answer answerFor(const DealerRequests::Reply& reply);

// The agency list "我的代办预约": one section per booking, seven rows each.
inline constexpr const char* kBookingsTitle = "我的代办预约";
inline constexpr const char* kNoDataTip = "没有查询到相关数据";
inline constexpr const char* kNoNetworkTip = "暂时未能加载数据,请检查网络后重试";
inline constexpr std::array<const char*, 7> kBookingLabels = {
    "处理状态", "服务类型", "代办专营店", "代办业务费", "代办手续费", "备注", "期望完成时间"};
inline constexpr std::array<const char*, 7> kBookingKeys = {
    "STATUS_NAME",         "AGENT_NAME", "DLR_NAME",          "AGENT_BU_FEE",
    "AGENT_FORMALITE_FEE", "REMARK",     "EXPECT_FINISH_DATE"};

// The booking rows of a reply: a list's objects in order; a missing "result" is an empty page;
// nothing for a text, another form or no reply.
std::optional<fnd::Value> bookingRows(const DealerRequests::Reply& reply);
// The paging key of a load-more: the last row's "AGENT_SE_ID" as text, "" for an empty list.
std::string lastIdOf(const fnd::Value& rows);

}  // namespace agency
