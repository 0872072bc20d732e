/*
 * Supplies the car menu's rows and replaces the base's tap handling with its own table, kRows, so
 * controllers stays empty here. initData fills the displayed groups, and didSelectRow turns a tap
 * into a flat index into kRows, whose title doubles as the scene identifier. The two lists must
 * therefore keep the same order.
 */
#include "app/VQCarController.h"

#include "ui/NavigationStack.h"
#include "ui/SceneRegistry.h"

namespace {

constexpr MenuTab kTab{"爱车", "爱车.png", "爱车-点击.png", "sy26", "ac01"};

struct CarRow {
    const char* title;
    const char* journal;  // "" : none
};
// In flat row order.
constexpr CarRow kRows[] = {
    {"行程分析", "ac03"}, {"车辆状态", "ac04"}, {"车辆位置", "ac05"},
    {"导航", "ac06"},     {"泊车指引", "ac07"}, {"紧急救援", ""},
};
constexpr const char* kNavigation = "导航";
constexpr const char* kRescueRow = "紧急救援";

}  // namespace

const MenuTab* VQCarController::menuTab() const {
    return &kTab;
}

void VQCarController::viewWillAppear(bool animated) {
    if (auto nav = navigationController(); nav && nav.get() != static_cast<ui::Page*>(this))
        nav->setToolbarHidden(true);
    VQBaseTableViewController::viewWillAppear(animated);
}

void VQCarController::initData() {
    textGroupOne = {"行程分析", "车辆状态", "车辆位置"};
    imgGroupOne = {"行程分析tq", "车辆状态tq", "车辆位置tq"};
    detailTextGroupOne = {"这里有你的里程、油耗、油费、评分可查看", "随时查看车况:门、灯、发动机、里程",
                          "随时查看车辆位置，降低被盗率"};
    textGroupTwo = {"导航", "泊车指引", "紧急救援"};
    imgGroupTwo = {"导航tq.png", "泊车指引tq.png", "紧急救援tq.png"};
    detailTextGroupTwo = {"有了它，不再迷茫", "轻松寻找附近停车场", "紧急呼叫4S店、保险理赔等"};
    buildArrays();
}

void VQCarController::didSelectRow(ui::TableView& /*table*/, const ui::IndexPath& ip) {
    // For example, section 1 row 2 gives 3 + 2 = 5, the last entry of kRows.
    const int index = row(ip);
    if (index < 0 || index >= static_cast<int>(std::size(kRows))) return;
    const CarRow& r = kRows[index];
    // Made a std::string so that the text is compared, not the pointers.
    if (std::string(r.title) == kRescueRow) {
        openRescue();
        return;
    }
    // Written before the login check in pushVC, so the tap is journalled even when the login scene
    // opens instead.
    menuJournal(r.journal);
    pushVC(r.title);
}

void VQCarController::pushVC(const std::string& title) {
    if (title != kNavigation && !isLoggedIn()) {
        openHidingTabBar(instantiateScene(menutext::kLoginScene));
        return;
    }
    openHidingTabBar(instantiateScene(title));
}

void VQCarController::rescue() {
    menuJournal("ac02");
    openRescue();
}

void VQCarController::openRescue() {
    openHidingTabBar(
        ui::SceneRegistry::createPage(isLoggedIn() ? "RescueViewController" : "VQRescueController"));
}
