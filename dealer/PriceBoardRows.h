#pragma once
// The price board's model: the decision on the two replies, the items to check and to
// replace, their numbered lines, the fees of one combination letter and the board's frames.
// The page computes no prices: every amount is a value of the service's reply.

#include <array>
#include <string>
#include <vector>

#include "dealer/DealerRequests.h"
#include "foundation/Value.h"
#include "ui/Geometry.h"

namespace priceboard {

inline constexpr const char* kTitle = "预约价格";
inline constexpr std::array<const char*, 3> kRowTitles = {"车系:", "里程:", "定期保养主要服务项目:"};
inline constexpr const char* kCheck = "检查";
inline constexpr const char* kReplace = "更换";
inline constexpr std::array<const char*, 3> kFeeCaptions = {
    "零件费用(RMB):", "工时费用(RMB):", "合计总费用(RMB):"};
inline constexpr const char* kNote = "注:此保养价格显示的是最低价,具体费用请咨询专营店客户服务代表";
inline constexpr const char* kNetworkAlert = "网络差，请稍后再试";
inline constexpr const char* kNoSeriesAlert = "无此类车的保养信息";
inline constexpr const char* kOkButton = "确定";
inline constexpr const char* kIconImage = "标题小元素";

// What the page shows for its two replies.
enum class Decision { Board, NetworkAlert, NoSeriesAlert };
Decision decide(const DealerRequests::Reply& prices, const DealerRequests::Reply& series);

// The contents of the items to check and to replace, in the order of the rows.
struct Items {
    std::vector<std::string> check, replace;
};
Items itemsFrom(const fnd::Value& queryArr1);

// One scroll view's numbered lines ("1. 更换机油") and its content size: 20 points a line, at
// least 260 wide, 12 points a character of the longest line.
struct ItemLines {
    std::vector<std::string> lines;
    ui::Size contentSize;
};
ItemLines linesFor(const std::vector<std::string>& items);
// Line i of a list whose labels are `width` wide.
ui::Rect lineFrame(int index, double width);
inline constexpr double kCheckLineWidth = 260;
inline constexpr double kReplaceLineWidth = 450;

// The car series and the three fees of a combination letter, from the first series row;
// numbers as their decimal text, a missing field as "".
struct Fees {
    std::string series;
    std::array<std::string, 3> amounts;  // part fee, labour fee, total
};
std::array<std::string, 3> feeKeys(const std::string& letter);
Fees feesFrom(const fnd::Value& queryArr2, const std::string& letter);

// The board's vertical gap: 15 points, 5 on screens less than 568 points high.
inline constexpr double kSpace = 15;
inline constexpr double kShortSpace = 5;

// Every frame of the board for a gap `space` on a screen `screenWidth` wide.
struct Block {
    ui::Rect separator, icon, heading, scroll;
};
struct Layout {
    std::array<ui::Rect, 3> rowTitles;
    ui::Rect carSeries, distance;
    std::array<Block, 2> blocks;  // to check, to replace
    ui::Rect feeSeparator;
    std::array<ui::Rect, 3> captions, values;
    ui::Rect closingLine, note;
};
Layout layoutFor(double space, double screenWidth, double viewWidth);

}  // namespace priceboard
