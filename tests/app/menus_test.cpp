// The three tab menus: their rows, where each row leads for a guest and for a member, the tab
// bar hidden under an opened page, the flat row index and the journal events.
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "app/VQCarController.h"
#include "app/VQMyController.h"
#include "app/VQQueryController.h"
#include "connection/SessionKeys.h"

namespace {

using menutest::MenuTest;

struct Row {
    const char* menu;
    int section, row;
    const char* title;
    const char* subtitle;
    const char* icon;
    const char* guest;   // what opens for a user who is not logged in
    const char* member;  // what opens for a logged-in member
};

const Row kRows[] = {
    {"VQCarController", 0, 0, "行程分析", "这里有你的里程、油耗、油费、评分可查看", "行程分析tq", "登录",
     "行程分析"},
    {"VQCarController", 0, 1, "车辆状态", "随时查看车况:门、灯、发动机、里程", "车辆状态tq", "登录",
     "车辆状态"},
    {"VQCarController", 0, 2, "车辆位置", "随时查看车辆位置，降低被盗率", "车辆位置tq", "登录", "车辆位置"},
    {"VQCarController", 1, 0, "导航", "有了它，不再迷茫", "导航tq.png", "导航", "导航"},
    {"VQCarController", 1, 1, "泊车指引", "轻松寻找附近停车场", "泊车指引tq.png", "登录", "泊车指引"},
    {"VQCarController", 1, 2, "紧急救援", "紧急呼叫4S店、保险理赔等", "紧急救援tq.png", "VQRescueController",
     "RescueViewController"},
    {"VQQueryController", 0, 0, "代办预约", "专营店会员专属，可代办车险等", "代办预约tq", "登录",
     "VQScheduleController"},
    {"VQQueryController", 0, 1, "保养维修预约", "动动手指，轻松在线预约保养和维修", "保养维修预约tq", "登录",
     "VQMaintainQueryController"},
    {"VQQueryController", 1, 0, "违章查询", "随时查看违章信息，再不担心错过了", "违章查询tq", "违章查询",
     "违章查询"},
    {"VQQueryController", 1, 1, "4S店查询", "一键查询附近的4S店", "4S店查询tq", "CarStoreQueryViewController",
     "CarStoreQueryViewController"},
    {"VQQueryController", 1, 2, "流量查询", "监控wifi流量，流量充值，再不担心超了", "流量查询tq", "登录",
     "VQFlowQueryController"},
    {"VQMyController", 0, 0, "个人中心", "你的个人中心，全面展示个性", "个人中心tq", "登录",
     "VQPersonInfoController"},
    {"VQMyController", 0, 1, "我的蓝币", "做任务、玩游戏赢Movaro专属蓝币", "我的蓝币tq", "登录",
     "VQMyMoneyController"},
    {"VQMyController", 0, 2, "我的预约", "查询预约过的项目信息", "我的预约tq", "登录",
     "VQMyAppointController"},
    {"VQMyController", 1, 0, "活动查看", "精彩活动都在这", "活动查看tq", "登录", "VQActivitController"},
    {"VQMyController", 1, 1, "消息中心", "重要的通知别错过了哦", "消息中心tq", "登录",
     "VQNewsCenterController"},
    {"VQMyController", 2, 0, "意见反馈", "欢迎拍砖，欢迎提建议", "意见反馈tq", "登录", "意见反馈"},
    {"VQMyController", 2, 1, "系统设置", "个性化设置功能，修改密码", "系统设置tq", "系统设置", "系统设置"},
};

std::string describeRow(const Row& r) {
    return std::string(r.menu) + " " + r.title;
}

TEST_F(MenuTest, EveryRowShowsItsTitleSubtitleAndIcon) {
    for (const char* scene : {"VQCarController", "VQQueryController", "VQMyController"}) {
        show(scene);
        int rows = 0;
        for (const auto& r : kRows) {
            if (std::string(r.menu) != scene) continue;
            ++rows;
            auto cell = menu->tableView()->cellForRow({r.section, r.row});
            ASSERT_TRUE(cell) << describeRow(r);
            EXPECT_EQ(cell->textLabel()->text(), r.title);
            EXPECT_EQ(cell->textLabel()->lineSpacing(), 6);
            EXPECT_EQ(cell->detailTextLabel()->text(), r.subtitle);
            EXPECT_EQ(menu->imgNames[r.section][r.row], r.icon);
            EXPECT_EQ(cell->accessoryType(), ui::CellAccessory::DisclosureIndicator);
        }
        int shown = 0;
        for (int s = 0; s < menu->tableView()->numberOfSections(); ++s)
            shown += menu->tableView()->numberOfRows(s);
        EXPECT_EQ(shown, rows) << scene;
        EXPECT_EQ(menu->tableView()->rowHeight(), 60);
    }
}

TEST_F(MenuTest, AGuestOpensOnlyTheOpenRowsAndALoggedInMemberOpensEveryTarget) {
    for (bool loggedIn : {false, true}) {
        if (loggedIn) logIn();
        for (const auto& r : kRows) {
            show(r.menu);
            EXPECT_EQ(tapRow(r.section, r.row), loggedIn ? r.member : r.guest)
                << describeRow(r) << (loggedIn ? " (member)" : " (guest)");
            if (nav->topViewController() != menu) {
                // Opened with the tab bar hidden; the menu's own flag is back off.
                EXPECT_TRUE(nav->hidesBottomBarNow()) << describeRow(r);
                EXPECT_FALSE(menu->hidesBottomBarWhenPushed());
                EXPECT_TRUE(nav->entries().back().animated);
            }
        }
    }
}

TEST_F(MenuTest, FlatRowIndexCountsTheRowsOfTheSectionsBefore) {
    show("VQMyController");
    struct Case {
        int section, row, flat;
    };
    for (auto c : {Case{0, 0, 0}, Case{0, 2, 2}, Case{1, 0, 3}, Case{1, 1, 4}, Case{2, 0, 5}, Case{2, 1, 6}})
        EXPECT_EQ(menu->row({c.section, c.row}), c.flat) << c.section << "-" << c.row;
    EXPECT_EQ(menu->controllers.size(), 5u);
}

TEST_F(MenuTest, TabIdentityAndJournalOfEachAppearanceAndRow) {
    struct Tab {
        const char* scene;
        const char* title;
        const char* image;
        std::vector<std::string> appear;
    };
    fnd::defaults().set(session::kLoggedInKey, "1");  // the journal takes events of a logged-in user only
    for (const auto& t : {Tab{"VQCarController", "爱车", "爱车.png", {"sy26", "ac01"}},
                          Tab{"VQQueryController", "预约查询", "预约查询.png", {"sy27", "yy01"}},
                          Tab{"VQMyController", "我的", "我的.png", {"sy28", "wd01"}}}) {
        newJournalEvents();
        show(t.scene);
        EXPECT_EQ(menu->title(), t.title);
        EXPECT_EQ(newJournalEvents(), t.appear) << t.scene;
    }

    // 行程分析 writes its event before its gate, the page its own; coming back writes the tab's two
    // again.
    show("VQCarController");
    newJournalEvents();
    tapRow(0, 0);
    backToMenu();
    EXPECT_EQ(tapRow(1, 2), "RescueViewController");  // logged in: the member's rescue page
    // The rescue row writes nothing itself; "ac08" is the rescue page's own.
    EXPECT_EQ(newJournalEvents(), (std::vector<std::string>{"ac03", "xc01", "sy26", "ac01", "ac08"}));

    show("VQQueryController");
    newJournalEvents();
    tapRow(1, 0);
    // The violation row writes nothing itself; "yy04" is the opened page's own.
    EXPECT_EQ(newJournalEvents(), std::vector<std::string>{"yy04"});
}

TEST_F(MenuTest, RescueWritesItsEventAndOpensByLoginState) {
    auto car = std::dynamic_pointer_cast<VQCarController>(show("VQCarController"));
    ASSERT_TRUE(car);
    car->rescue();
    driver.settle();
    EXPECT_EQ(nav->topViewController()->className(), "VQRescueController");
    EXPECT_TRUE(newJournalEvents().empty());  // a guest's use is not journalled

    backToMenu();
    fnd::defaults().set(session::kLoggedInKey, "1");
    car->rescue();
    driver.settle();
    EXPECT_EQ(nav->topViewController()->className(), "RescueViewController");
    // The menu's event, then the page's own.
    EXPECT_EQ(newJournalEvents(), (std::vector<std::string>{"ac02", "ac08"}));
}

}  // namespace
