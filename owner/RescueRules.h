#pragma once
// What the rescue page computes, without views: the request and its cache key, which replies
// are kept, the two sections of a reply and each row's texts and number to dial.

#include <optional>
#include <string>
#include <vector>

#include "foundation/Value.h"

namespace rescue {

inline constexpr const char* kTitle = "紧急救援";
inline constexpr const char* kCellId = "VQRescueCellView";
inline constexpr const char* kHotlineHeader = "  400 (点击拨打救援电话)";
inline constexpr const char* kInsurerHeader = "  保险公司 (点击拨打救援电话)";
inline constexpr const char* kHeaderFont = "Arial Rounded MT Bold";
inline constexpr double kHeaderFontSize = 20;
inline constexpr const char* kNameFormat = "名称：%@";
inline constexpr const char* kPhoneFormat = "联系电话：%@";
inline constexpr const char* kNoDealerPhone = "该专营店暂无紧急救援电话";
inline constexpr const char* kDealerQuery = "4S店查询";
inline constexpr const char* kDealerQueryIdentifier = "fromRescue";
inline constexpr const char* kNoVin = "#";

// The cache key of a VIN ("<VIN>_rescue", "_rescue" for an empty one); nothing without a stored
// VIN, so nothing is cached then.
std::optional<std::string> cacheKey(const std::optional<std::string>& vin);
// {"VIN": vin}, or {"VIN": "#"} without one.
fnd::Value requestParams(const std::optional<std::string>& vin);

// A reply is shown unless there is none or its "result" is a text.
bool isShown(const std::optional<fnd::Value>& reply);
// Only a successful reply that lists at least one record is kept for good.
bool isStored(const std::optional<fnd::Value>& reply);

// Section 0 holds the "insurer_dlr" and "800" records, section 1 the "insurer" records, each
// in reply order; other kinds and non-objects are left out.
struct Sections {
    std::vector<fnd::Value> insurerArr;  // section 0
    std::vector<fnd::Value> tableArr;    // section 1
};
Sections split(const fnd::Value& result);

// One row: its two label texts and the number a tap dials (nothing: no call).
struct Row {
    std::string name;
    std::string phone;
    std::optional<std::string> dial;
};
Row rowFor(const fnd::Value& record, const std::string& serviceHotline);
// The single row of the guest page.
Row hotlineRow(const std::string& rescueHotline);

}  // namespace rescue
