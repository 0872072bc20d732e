/*
 * Turns menu names, replies and tile positions into plain values and keeps no state, so callers
 * only have to apply the results. menuIndex is the root of the journal codes and skin images, so
 * the order of kMenuNames decides both. The panel and badge functions read replies, the grid
 * functions do the arithmetic of positions and pages, and decideTap runs a tap through its checks
 * in a fixed order.
 */
#include "home/HomeRules.h"

#include <cmath>

#include "connection/JournalEvents.h"
#include "connection/writeJournal.h"
#include "foundation/Format.h"

namespace home {

// The comparison is exact: "行程分析" gives 0 and "系统设置" 17, while a name that still carries ".png"
// gives -1.
int menuIndex(std::string_view name) {
    for (size_t i = 0; i < kMenuNames.size(); ++i) {
        if (name == kMenuNames[i]) return static_cast<int>(i);
    }
    return -1;
}

std::optional<std::string> tileJournalCode(std::string_view name) {
    const int i = menuIndex(name);
    if (i < 0) return std::nullopt;
    return journal::homeTile(i);
}

std::optional<std::string> storeImagePath(std::string_view imageName) {
    // The image name is the menu name with ".png"; four characters go.
    if (imageName.size() < 4) return std::nullopt;
    // The size check above keeps this subtraction from wrapping around. The suffix itself is not
    // compared: "加号.png" becomes "加号", which is no menu name, and so yields nothing.
    const int i = menuIndex(imageName.substr(0, imageName.size() - 4));
    if (i < 0) return std::nullopt;
    return journal::homeTile(i) + ".png";
}

// Change, stars, colour and description keep the defaults of PanelFill.
PanelFill initialPanel() {
    PanelFill fill;
    fill.redDotHidden = true;
    fill.rank = "打败全国0％的车主";
    fill.oilWear = "0.0L";
    fill.mileage = "总里程:0km";
    fill.accelerations = fill.turns = fill.brakes = "0";
    fill.arrow = "上箭头";
    return fill;
}

PanelFill panelFill(const fnd::Value& reply) {
    PanelFill fill;
    fill.redDotHidden = fnd::textOf(fnd::member(reply, "unreadNum")) == "0";
    // A share of 0.72 becomes 72. The text rounds it to a whole number, but the stars further down
    // are worked out from the unrounded value.
    const float p = fnd::floatValue(fnd::member(reply, "avgOilWearRankPercent")) * 100.0f;
    fill.rank = fnd::format("打败全国%.0f％的车主", p);
    fill.oilWear = fnd::format("%.1fL", fnd::floatValue(fnd::member(reply, "avgOilWear")));
    fill.mileage = fnd::format("总里程:%dkm", fnd::intValue(fnd::member(reply, "totalMile")));
    fill.accelerations = fnd::stringMember(reply, "curStepTimes");
    fill.turns = fnd::stringMember(reply, "curTurnTimes");
    fill.brakes = fnd::stringMember(reply, "curBrakeTimes");

    // Reads the shown text back, so that the change agrees with what the user sees: 7.94 is shown
    // as "7.9L" and counts as 7.9. Against a last value of 8.4 that is 0.5 / 8.4, shown as "6.0％"
    // with the down arrow.
    const float current = fnd::floatValue(fill.oilWear);
    const float last = fnd::floatValue(fnd::member(reply, "lastAvgOilWear"));
    // Guards the divisions below against zero. The arrow is left unset here, so it keeps its
    // image.
    if (last == 0.0f) {
        fill.change = "100%";
    } else if (current < last) {
        fill.change = fnd::format("%.1f％", (last - current) / last * 100.0f);
        fill.arrow = "下箭头";
    } else {
        // Equal values also end here and show "0.0％" with the up arrow; 9.0 after 8.0 gives
        // "12.5％".
        fill.change = fnd::format("%.1f％", (current - last) / last * 100.0f);
        fill.arrow = "上箭头";
    }

    fill.stars = writeJournal::starLevel(static_cast<double>(p));
    const std::string colour = fnd::stringMember(reply, "color");
    // Any text other than "red" and "green" counts as blue.
    fill.colour = colour == "red"     ? RatingColour::Red
                  : colour == "green" ? RatingColour::Green
                                      : RatingColour::Blue;
    fill.description = fnd::stringMember(reply, "colorDesc");
    return fill;
}

const char* skinBackdropFile(RatingColour c) {
    switch (c) {
        case RatingColour::Red:
            return "syd01_red.png";
        case RatingColour::Green:
            return "syd01_green.png";
        default:
            return "syd01_blue.png";
    }
}

const char* gaugeImage(RatingColour c) {
    switch (c) {
        case RatingColour::Red:
            return "红色水滴.png";
        case RatingColour::Green:
            return "绿色水滴.png";
        default:
            return "quan.png";
    }
}

std::array<int, 3> backdropColour(RatingColour c) {
    switch (c) {
        case RatingColour::Red:
            return {248, 97, 97};
        case RatingColour::Green:
            return {64, 185, 62};
        default:
            // The same blue as the current-page dot in HomeTileGrid::addPageController.
            return {0, 163, 224};
    }
}

std::optional<fnd::Value> badgeList(std::string_view body) {
    auto reply = fnd::parseJson(body);
    // The code must be the text "0"; a number 0 does not match.
    if (!reply || !reply->is_object() || fnd::member(*reply, "errCode") != "0") return std::nullopt;
    const auto& list = fnd::member(*reply, "listInfo");
    if (!list.is_array()) return std::nullopt;
    // One entry that is no object rejects the whole list, so badgeEntryFor can look up members
    // without checking. An empty list passes, and applying it hides the badges.
    for (const auto& entry : list) {
        if (!entry.is_object()) return std::nullopt;
    }
    return list;
}

// The pointer leads into `list`, so it is valid only while that list lives unchanged.
const fnd::Value* badgeEntryFor(const fnd::Value& list, std::string_view menuName) {
    if (!list.is_array()) return nullptr;
    for (const auto& entry : list) {
        const auto& name = fnd::member(entry, "functionName");
        if (name.is_string() && name.get_ref<const std::string&>() == menuName) return &entry;
    }
    return nullptr;
}

std::optional<std::string> badgeImageForFlag(const fnd::Value& entry) {
    const auto& flag = fnd::member(entry, "flag");
    if (flag == "1") return std::string(kNewImage);
    if (flag == "2") return std::string(kHotImage);
    return std::nullopt;
}

// The numbering runs opposite to the reply's flags: kind 1 is hot, whereas flag "1" is NEW. The
// two must not be interchanged.
const char* badgeImageForKind(int kind) {
    if (kind == 1) return kHotImage;
    if (kind == 2) return kNewImage;
    return nullptr;
}

int columnOf(int position) {
    return position % kColumns;
}
// The 2 is kTilesPerPage / kColumns and has to change with them.
int rowOf(int position) {
    return (position / kColumns) % 2;
}
int pageOf(int position) {
    return position / kTilesPerPage;
}

// Position 10 is column 1, row 1, page 1; with tiles of 100 x 90 and an area 320 wide it stands at
// x = 100 + 320 = 420, y = 90.
ui::Rect tileFrame(int position, ui::Size tile, double areaWidth) {
    return {columnOf(position) * tile.width + pageOf(position) * areaWidth, rowOf(position) * tile.height,
            tile.width, tile.height};
}

int pageCountFor(int tiles) {
    // Rounds up in whole numbers: 6 tiles give 11 / 6 = 1 page, 7 give 12 / 6 = 2.
    return tiles <= 0 ? 0 : (tiles + kTilesPerPage - 1) / kTilesPerPage;
}

int pageForOffset(double offsetX, double pageWidth) {
    // Converting a non-finite value to int is undefined, and a width of zero would produce one.
    // The result is not clamped: -200 over 320 gives -1.
    if (pageWidth <= 0 || !std::isfinite(offsetX)) return 0;
    return static_cast<int>(std::round(offsetX / pageWidth));
}

// The first check that fails decides: login, then a bound unit, then the member login, then
// membership. The journal code stays that of the tapped tile whatever the outcome.
TapDecision decideTap(const std::optional<std::string>& menuName, const TapState& state) {
    TapDecision d;
    if (!menuName) {
        d.journal = journal::kHomeTileAdded;
        d.action = TapAction::AddInterests;
        return d;
    }
    const std::string& name = *menuName;
    d.journal = tileJournalCode(name);
    d.scene = name;
    if (!state.loggedIn) {
        // These four open without a login, by scene name; the rescue tile too, since this branch
        // returns before the Rescue action is set.
        const bool open = name == "导航" || name == "违章查询" || name == "4S店查询" || name == "紧急救援";
        if (!open) d.scene = kLoginScene;
        return d;
    }
    if ((name == "行程分析" || name == "车辆状态" || name == "车辆位置") && state.unitUnbound) {
        d.action = TapAction::UnboundAlert;
        return d;
    }
    // Comes before the membership check, so "代办预约" without a member login starts that login even
    // when `member` is false.
    if ((name == "紧急救援" || name == "代办预约" || name == "保养维修预约" || name == "我的预约") &&
        !state.memberLoggedIn) {
        d.action = TapAction::MemberLogin;
        return d;
    }
    if (name == "代办预约" && !state.member) {
        d.action = TapAction::MemberAlert;
        return d;
    }
    if (name == "紧急救援") d.action = TapAction::Rescue;
    return d;
}

}  // namespace home
