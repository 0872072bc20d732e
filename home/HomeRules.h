#pragma once
// What the home page decides without views: the 18 menu names, the driving-score panel's texts
// from a 105/1 reply, the badges of a 104/9 reply, where a tile stands in the paged grid, what
// a tap on a tile opens, and a tile's skin image. The pages only render these.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "connection/AppKeys.h"
#include "foundation/Value.h"
#include "ui/Geometry.h"

namespace home {

// Texts and notification names of the home page.
inline constexpr const char* kAddMenuNotification = "ADD_MENU_BUTTON";
inline constexpr const char* kDeleteMenuNotification = "DELETE_MENU_BUTTON";
inline constexpr const char* kLoginScene = "登录";
inline constexpr const char* kPersonalScene = "个人中心";
inline constexpr const char* kMessagesScene = "消息中心";
inline constexpr const char* kTripScene = "行程分析";
inline constexpr const char* kUnboundTitle = "您还没有绑定Movaro";
inline constexpr const char* kUnboundMessage = "请到系统设置里面绑定Movaro";
inline constexpr const char* kMemberOnlyTitle = "对不起,此功能仅对会员开放";
inline constexpr const char* kOk = "确定";
inline constexpr const char* kGridFullLog = "不能创建更多页面";
inline constexpr const char* kHotImage = "hot.png";
inline constexpr const char* kNewImage = "NEW.png";
inline constexpr const char* kAddTileImage = "加号.png";

// The menu entries in their fixed order: tile title, bundle image name (with ".png"), stored
// value, scene id; the position gives the journal code and the skin image.
inline constexpr std::array<const char*, 18> kMenuNames = {
    "行程分析", "车辆状态",     "车辆位置", "导航",     "泊车指引", "紧急救援",
    "代办预约", "保养维修预约", "违章查询", "4S店查询", "流量查询", "个人中心",
    "我的蓝币", "我的预约",     "活动查看", "消息中心", "意见反馈", "系统设置"};
// The position of a menu name, -1 for a name that is none of them.
int menuIndex(std::string_view name);
// "sy07" … "sy24"; nothing for a name outside the 18.
std::optional<std::string> tileJournalCode(std::string_view name);
// The skin package's file for a tile image name ("车辆状态.png" → "sy08.png"); nothing for an
// image of no menu entry.
std::optional<std::string> storeImagePath(std::string_view imageName);

// ---- the driving-score panel ----
enum class RatingColour { Red, Green, Blue };
struct PanelFill {
    bool redDotHidden = false;
    std::string rank;                          // "打败全国72％的车主"
    std::string oilWear;                       // "7.9L"
    std::string mileage;                       // "总里程:12345km"
    std::string accelerations, turns, brakes;  // as received
    std::string change;                        // "6.0％" or "100%"
    std::optional<std::string> arrow;          // nothing: the arrow keeps its image
    int stars = 0;
    RatingColour colour = RatingColour::Blue;
    std::string description;
};
// What the panel shows before any report, and again once the user has logged out: the
// scene's texts, empty stars, the up arrow, the blue rating and no message mark.
PanelFill initialPanel();
// The panel of one successful reply. Numbers are read leniently in 32-bit float as the
// phone does; the change is computed from the consumption as shown (one decimal).
PanelFill panelFill(const fnd::Value& reply);
// Backdrop file in the skin folder, gauge image, and plain backdrop colour (r, g, b) per rating.
const char* skinBackdropFile(RatingColour c);
const char* gaugeImage(RatingColour c);
std::array<int, 3> backdropColour(RatingColour c);

// ---- badges ----
// "listInfo" of a 104/9 reply: only a JSON object with "errCode" "0" and a list of objects;
// anything else changes nothing.
std::optional<fnd::Value> badgeList(std::string_view body);
// The first entry naming that menu, or null.
const fnd::Value* badgeEntryFor(const fnd::Value& list, std::string_view menuName);
// The image a listed flag shows: "1" NEW, "2" hot; nothing keeps the image the badge holds.
std::optional<std::string> badgeImageForFlag(const fnd::Value& entry);
// The image of a badge kind as the grid builds tiles: 1 hot, 2 NEW, 0 none (hidden).
const char* badgeImageForKind(int kind);

// ---- the grid ----
inline constexpr int kTilesPerPage = 6;
inline constexpr int kColumns = 3;
inline constexpr int kMaxPositions = 36;
// The frame of a position: three columns, two rows a page, pages side by side.
ui::Rect tileFrame(int position, ui::Size tile, double areaWidth);
int columnOf(int position);
int rowOf(int position);
int pageOf(int position);
// ⌈tiles / 6⌉.
int pageCountFor(int tiles);
// The dot of a horizontal offset: offset ÷ page width, halves away from zero.
int pageForOffset(double offsetX, double pageWidth);

// ---- what a tap opens ----
enum class TapAction {
    AddInterests,  // the favourites page
    Scene,         // the scene named `scene`
    Rescue,        // the rescue page by class
    UnboundAlert,  // no unit bound
    MemberLogin,   // the background member login starts; nothing opens
    MemberAlert,   // not a member
};
struct TapState {
    bool loggedIn = false;
    bool unitUnbound = false;  // the profile's "dcmNo" is the empty text
    bool memberLoggedIn = false;
    bool member = false;
};
struct TapDecision {
    std::optional<std::string> journal;
    TapAction action = TapAction::Scene;
    std::string scene;
};
// `menuName` nothing: the add tile.
TapDecision decideTap(const std::optional<std::string>& menuName, const TapState& state);

}  // namespace home
