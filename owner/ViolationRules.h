#pragma once
// What the violation pages compute, without views: the form's four rows for a guest or a
// logged-in user, the query's body, what a reply means, and the texts of a details row.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Value.h"

namespace violation {

inline constexpr const char* kSceneId = "违章查询";
inline constexpr const char* kDetailsSegue = "违章查询详情";
inline constexpr const char* kDetailsTitle = "违章查询详情";
inline constexpr const char* kDetailsCellId = "ViolationCell";

inline constexpr const char* kNameKey = "appointName";
inline constexpr const char* kContentKey = "appointContent";
inline constexpr const char* kTypeCaption = "车辆类型";
inline constexpr const char* kDefaultType = "小型汽车";
// The vehicle-type list of the option picker.
inline constexpr int kTypePickerList = 5;

inline constexpr const char* kNoViolationsTitle = "没有违章信息";
inline constexpr const char* kFailedTitle = "查询失败";
inline constexpr const char* kFailedMessage = "请确定输入信息是否有误,网络是否正常";
inline constexpr const char* kEmptyPlate = "车牌号不能为空";
inline constexpr const char* kEmptyVin = "车架号不能为空";
inline constexpr const char* kEmptyEngine = "发动机号不能为空";

// The last six UTF-16 units; a shorter text whole.
std::string lastSix(std::string_view text);

// The four row records {"appointName", "appointContent"}: the profile's values when logged in
// (plate, "小型汽车", the last six of VIN and engine number), the placeholders otherwise.
fnd::Value formRows(bool loggedIn, const fnd::Value& profile);

// The query's body: "userId" only for a logged-in user, then the three texts as typed.
fnd::Value requestBody(const std::optional<std::string>& userId, const std::string& carNo,
                       const std::string& vin, const std::string& engine);

// The red placeholders of the empty fields among plate, VIN and engine number, in that order;
// empty when all three hold text (the request may go).
struct MissingField {
    int field;  // 0 plate, 1 VIN, 2 engine number
    const char* message;
};
std::vector<MissingField> missingFields(const std::string& carNo, const std::string& vin,
                                        const std::string& engine);

enum class Outcome { Details, NoViolations, Failed };
struct Reply {
    Outcome outcome = Outcome::Failed;
    fnd::Value list;  // the "listInfo" of a reply with "errCode" "0" (null when none)
};
Reply readReply(std::string_view body);

// The texts of one details row, per outlet; nothing where the record's value is null or
// absent (the outlet keeps its text), and nothing at all for a record that is no object.
struct DetailTexts {
    std::optional<std::string> addressLabel, dateLabele, trueMoney, deleyMoney, ViolationMoney,
        ViolationState, state, TV;
};
DetailTexts detailTexts(const fnd::Value& record);
// Hundredths of a yuan as yuan with one decimal ("%.1f").
std::string yuanText(const fnd::Value& hundredths);

}  // namespace violation
