// The home page's pure rules as tables: the panel's texts from a vehicle report, the badge
// reply, the grid's geometry and the decision behind a tap on a tile.

#include <gtest/gtest.h>

#include "home/HomeRules.h"

namespace {

using home::RatingColour;
using home::TapAction;

// Each row feeds one reply to panelFill and lists all the texts that come back, so a row with one
// key also fixes the fallbacks of the absent ones: rank 0, no stars, "0.0L", "100%", an unchanged
// arrow and 0 km.
TEST(HomePanelFill, RankConsumptionChangeMileageAndStars) {
    struct Case {
        fnd::Value reply;
        const char* rank;
        int stars;
        const char* oil;
        const char* change;
        const char* arrow;  // "" keeps the arrow
        const char* mileage;
    };
    // One star stands for each started fifth of the rank: 20 gives 1, 21 gives 2, 80 gives 4 and
    // 81 gives 5. The change is worked out against last time's wear: 9.0 against 8 is 1 / 8 =
    // 12.5, where 9.04 would give 13.0, and the shown 7.9 against 8.4 gives 6.0. An equal wear
    // counts as up. Mileage is cut, not rounded, so 12345.6 reads 12345. A computed change ends in
    // the full-width percent sign, while the fallback "100%" has the plain one.
    const Case cases[] = {
        {{{"avgOilWearRankPercent", 0.2}}, "打败全国20％的车主", 1, "0.0L", "100%", "", "总里程:0km"},
        {{{"avgOilWearRankPercent", 0.21}}, "打败全国21％的车主", 2, "0.0L", "100%", "", "总里程:0km"},
        // 0.6 is 60.0000038 in 32-bit: four stars.
        {{{"avgOilWearRankPercent", 0.6}}, "打败全国60％的车主", 4, "0.0L", "100%", "", "总里程:0km"},
        {{{"avgOilWearRankPercent", 0.8}}, "打败全国80％的车主", 4, "0.0L", "100%", "", "总里程:0km"},
        {{{"avgOilWearRankPercent", 0.81}}, "打败全国81％的车主", 5, "0.0L", "100%", "", "总里程:0km"},
        {{{"avgOilWearRankPercent", 1}}, "打败全国100％的车主", 5, "0.0L", "100%", "", "总里程:0km"},
        {fnd::Value::object(), "打败全国0％的车主", 0, "0.0L", "100%", "", "总里程:0km"},
        // The change comes from the shown 9.0, not from 9.04.
        {{{"avgOilWear", 9.04}, {"lastAvgOilWear", 8}},
         "打败全国0％的车主",
         0,
         "9.0L",
         "12.5％",
         "上箭头",
         "总里程:0km"},
        {{{"avgOilWear", 8}, {"lastAvgOilWear", 10}},
         "打败全国0％的车主",
         0,
         "8.0L",
         "20.0％",
         "下箭头",
         "总里程:0km"},
        {{{"avgOilWear", 8}, {"lastAvgOilWear", 8}},
         "打败全国0％的车主",
         0,
         "8.0L",
         "0.0％",
         "上箭头",
         "总里程:0km"},
        // Numbers as texts, lenient readers; the demo car.
        {{{"avgOilWearRankPercent", "0.72"},
          {"avgOilWear", "7.86"},
          {"lastAvgOilWear", 8.4},
          {"totalMile", "12345.6"}},
         "打败全国72％的车主",
         4,
         "7.9L",
         "6.0％",
         "下箭头",
         "总里程:12345km"},
        {{{"totalMile", 12345.6}, {"avgOilWear", "abc"}, {"lastAvgOilWear", "x"}},
         "打败全国0％的车主",
         0,
         "0.0L",
         "100%",
         "",
         "总里程:12345km"},
        {{{"totalMile", fnd::Value::array()}, {"avgOilWearRankPercent", fnd::Value::object()}},
         "打败全国0％的车主",
         0,
         "0.0L",
         "100%",
         "",
         "总里程:0km"},
    };
    for (const auto& c : cases) {
        const auto fill = home::panelFill(c.reply);
        SCOPED_TRACE(fnd::toJson(c.reply));
        EXPECT_EQ(fill.rank, c.rank);
        EXPECT_EQ(fill.stars, c.stars);
        EXPECT_EQ(fill.oilWear, c.oil);
        EXPECT_EQ(fill.change, c.change);
        // An absent arrow means that the picture on the panel stays as it is, which the table
        // writes as "".
        EXPECT_EQ(fill.arrow.value_or(""), c.arrow);
        EXPECT_EQ(fill.mileage, c.mileage);
    }
}

TEST(HomePanelFill, TextsDotAndColour) {
    struct Case {
        fnd::Value reply;
        bool dotHidden;
        RatingColour colour;
    };
    // Only a zero hides the dot, whether it comes as text or as number; a missing or empty count
    // leaves it showing. A colour that is unknown or is no text falls back to blue.
    const Case cases[] = {
        {{{"unreadNum", "0"}, {"color", "red"}}, true, RatingColour::Red},
        {{{"unreadNum", "3"}, {"color", "green"}}, false, RatingColour::Green},
        {{{"color", "blue"}}, false, RatingColour::Blue},
        {{{"unreadNum", ""}, {"color", "purple"}}, false, RatingColour::Blue},
        {{{"unreadNum", 0}, {"color", 7}}, true, RatingColour::Blue},
    };
    for (const auto& c : cases) {
        const auto fill = home::panelFill(c.reply);
        SCOPED_TRACE(fnd::toJson(c.reply));
        EXPECT_EQ(fill.redDotHidden, c.dotHidden);
        EXPECT_EQ(fill.colour, c.colour);
    }
    // These two return C strings, so STREQ compares the characters; EXPECT_EQ would compare the
    // pointers.
    EXPECT_STREQ(home::gaugeImage(RatingColour::Red), "红色水滴.png");
    EXPECT_STREQ(home::skinBackdropFile(RatingColour::Blue), "syd01_blue.png");
    // The parentheses around the array keep the preprocessor from splitting the expected value at
    // its commas.
    EXPECT_EQ(home::backdropColour(RatingColour::Green), (std::array<int, 3>{64, 185, 62}));

    // Counts are passed on as texts: "3" stays as it is, the number 1 becomes "1", and null
    // becomes an empty text rather than the word null.
    const auto fill = home::panelFill({{"curStepTimes", "3"},
                                       {"curTurnTimes", 1},
                                       {"colorDesc", "驾驶习惯良好"},
                                       {"curBrakeTimes", nullptr}});
    EXPECT_EQ(fill.accelerations, "3");
    EXPECT_EQ(fill.turns, "1");
    EXPECT_EQ(fill.brakes, "");
    EXPECT_EQ(fill.description, "驾驶习惯良好");
}

TEST(HomeBadges, ReplyEntriesAndImages) {
    const auto list = home::badgeList(
        R"({"errCode":"0","listInfo":[{"functionName":"违章查询","flag":"2"},{"functionName":"违章查询","flag":"1"},)"
        R"({"functionName":"流量查询","flag":"0"}]})");
    // ASSERT ends the test here, because the lines below dereference the list.
    ASSERT_TRUE(list);
    const auto* first = home::badgeEntryFor(*list, "违章查询");
    ASSERT_TRUE(first);
    EXPECT_EQ(home::badgeImageForFlag(*first), "hot.png");  // only the first entry counts
    // Flag "0" is a found entry without a picture, which differs from the null pointer below for a
    // name that is not in the list.
    EXPECT_EQ(home::badgeImageForFlag(*home::badgeEntryFor(*list, "流量查询")), std::nullopt);
    EXPECT_EQ(home::badgeEntryFor(*list, "导航"), nullptr);

    // The code must be the text "0", so the number 0 is refused, and listInfo must be present and
    // an array. An entry followed by a bare text makes the whole list fail; the entry before it is
    // not kept.
    for (const char* bad : {"not json", R"({"errCode":"1","listInfo":[]})", R"({"errCode":0,"listInfo":[]})",
                            R"({"errCode":"0","listInfo":{}})", R"({"errCode":"0"})",
                            R"({"errCode":"0","listInfo":[{"functionName":"导航"},"x"]})", "[]"}) {
        EXPECT_FALSE(home::badgeList(bad)) << bad;
    }
    // Kinds are numbered differently from flags: hot.png is kind 1 here, but flag "2" in the reply
    // above. Passing one for the other would show the wrong badge.
    EXPECT_STREQ(home::badgeImageForKind(1), "hot.png");
    EXPECT_STREQ(home::badgeImageForKind(2), "NEW.png");
    EXPECT_EQ(home::badgeImageForKind(0), nullptr);
}

TEST(HomeGrid, PositionsPagesAndDots) {
    // Three tiles of a third of the width fill a 320 wide page exactly, and two rows make six
    // tiles a page.
    const ui::Size tile{320.0 / 3, 100};
    struct Case {
        int position;
        int page, row, column;
    };
    // Position 35 is on page 35 / 6 = 5 with 5 left over, which is row 1, column 2. Its x is
    // therefore 2 * 106.67 + 5 * 320 = 1813.33, as pages lie side by side in one strip.
    for (const Case& c : {Case{0, 0, 0, 0}, Case{2, 0, 0, 2}, Case{3, 0, 1, 0}, Case{5, 0, 1, 2},
                          Case{6, 1, 0, 0}, Case{18, 3, 0, 0}, Case{35, 5, 1, 2}}) {
        const auto f = home::tileFrame(c.position, tile, 320);
        // A third of 320 has no exact binary form, so the comparison allows the last few bits to
        // differ.
        EXPECT_DOUBLE_EQ(f.x(), c.column * tile.width + c.page * 320) << c.position;
        EXPECT_DOUBLE_EQ(f.y(), c.row * 100.0) << c.position;
        EXPECT_EQ(home::pageOf(c.position), c.page);
    }
    // The count rounds up: 6 tiles still fit one page, 7 need a second, and 19 need a fourth for a
    // single tile.
    EXPECT_EQ(home::pageCountFor(1), 1);
    EXPECT_EQ(home::pageCountFor(6), 1);
    EXPECT_EQ(home::pageCountFor(7), 2);
    EXPECT_EQ(home::pageCountFor(19), 4);
    EXPECT_EQ(home::pageForOffset(159, 320), 0);
    EXPECT_EQ(home::pageForOffset(160, 320), 1);  // halves away from zero
    EXPECT_EQ(home::pageForOffset(640, 320), 2);
}

TEST(HomeMenu, JournalCodesAndSkinImages) {
    EXPECT_EQ(home::tileJournalCode("行程分析"), "sy07");
    EXPECT_EQ(home::tileJournalCode("导航"), "sy10");
    EXPECT_EQ(home::tileJournalCode("系统设置"), "sy24");
    EXPECT_EQ(home::tileJournalCode("别的"), std::nullopt);
    // The part before ".png" is looked up as a tile's name and its journal code names the picture,
    // so a new code also changes the image file. "png" is shorter than the ending itself and must
    // give nothing.
    EXPECT_EQ(home::storeImagePath("车辆状态.png"), "sy08.png");
    EXPECT_EQ(home::storeImagePath("别的.png"), std::nullopt);
    EXPECT_EQ(home::storeImagePath("png"), std::nullopt);
}

// Gates are tried in order: the add tile, the login, the bound unit, the member login, then
// membership. The journal code depends on the name alone, so a tap that a gate stops still has its
// code.
TEST(HomeNavigation, DecisionTable) {
    struct Case {
        std::optional<std::string> name;
        home::TapState state;
        const char* journal;  // "" none
        TapAction action;
        const char* scene;
    };
    const home::TapState out{};
    const home::TapState in{.loggedIn = true, .unitUnbound = false, .memberLoggedIn = true, .member = true};
    const home::TapState unbound{
        .loggedIn = true, .unitUnbound = true, .memberLoggedIn = true, .member = true};
    // The unit is unbound here as well, so these rows also show that the member tiles are not held
    // back by the unit gate.
    const home::TapState noMemberLogin{
        .loggedIn = true, .unitUnbound = true, .memberLoggedIn = false, .member = true};
    const home::TapState notMember{
        .loggedIn = true, .unitUnbound = false, .memberLoggedIn = true, .member = false};
    // Logged out, four names open directly and the others lead to the login scene, even a name
    // nobody knows. The unit gate holds three tiles and the member login four, but membership
    // itself stops only 代办预约. 紧急救援 opens as a plain scene when logged out and becomes Rescue once
    // all gates are passed.
    const Case cases[] = {
        {std::nullopt, out, "sy06", TapAction::AddInterests, ""},
        {std::nullopt, in, "sy06", TapAction::AddInterests, ""},
        {"导航", out, "sy10", TapAction::Scene, "导航"},
        {"违章查询", out, "sy15", TapAction::Scene, "违章查询"},
        {"4S店查询", out, "sy16", TapAction::Scene, "4S店查询"},
        {"紧急救援", out, "sy12", TapAction::Scene, "紧急救援"},
        {"行程分析", out, "sy07", TapAction::Scene, "登录"},
        {"系统设置", out, "sy24", TapAction::Scene, "登录"},
        {"别的", out, "", TapAction::Scene, "登录"},
        {"行程分析", unbound, "sy07", TapAction::UnboundAlert, ""},
        {"车辆状态", unbound, "sy08", TapAction::UnboundAlert, ""},
        {"车辆位置", unbound, "sy09", TapAction::UnboundAlert, ""},
        {"导航", unbound, "sy10", TapAction::Scene, "导航"},
        {"泊车指引", unbound, "sy11", TapAction::Scene, "泊车指引"},
        {"车辆状态", in, "sy08", TapAction::Scene, "车辆状态"},
        {"紧急救援", noMemberLogin, "sy12", TapAction::MemberLogin, ""},
        {"代办预约", noMemberLogin, "sy13", TapAction::MemberLogin, ""},
        {"保养维修预约", noMemberLogin, "sy14", TapAction::MemberLogin, ""},
        {"我的预约", noMemberLogin, "sy20", TapAction::MemberLogin, ""},
        {"流量查询", noMemberLogin, "sy17", TapAction::Scene, "流量查询"},
        {"代办预约", notMember, "sy13", TapAction::MemberAlert, ""},
        {"保养维修预约", notMember, "sy14", TapAction::Scene, "保养维修预约"},
        {"代办预约", in, "sy13", TapAction::Scene, "代办预约"},
        {"紧急救援", in, "sy12", TapAction::Rescue, ""},
        {"别的", in, "", TapAction::Scene, "别的"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.value_or("(add tile)") + (c.state.loggedIn ? " in" : " out"));
        const auto d = home::decideTap(c.name, c.state);
        EXPECT_EQ(d.journal.value_or(""), c.journal);
        EXPECT_EQ(d.action, c.action);
        // The scene has a meaning only for the Scene action; the "" in the other rows is a filler
        // and is not compared.
        if (c.action == TapAction::Scene) {
            EXPECT_EQ(d.scene, c.scene);
        }
    }
}

}  // namespace
