#include "owner/OwnerScenes.h"

#include "owner/OpinionBackViewController.h"
#include "owner/RescueViewController.h"
#include "owner/SetTableViewController.h"
#include "owner/SettingsRules.h"
#include "owner/VQActivitController.h"
#include "owner/VQMyMoneyController.h"
#include "owner/VQNewsCenterController.h"
#include "owner/VQRescueController.h"
#include "owner/VQViolationQueryController.h"
#include "owner/ViolationInfomationTableViewController.h"
#include "owner/ViolationRules.h"
#include "owner/WarnningSetTableViewController.h"
#include "owner/aboutUSViewController.h"
#include "owner/addValueViewController.h"
#include "ui/SceneRegistry.h"

void registerOwnerScenes(ui::SceneRegistry& storyboard) {
    storyboard.registerScene<VQViolationQueryController>(violation::kSceneId);
    storyboard.registerScene<ViolationInfomationTableViewController>(
        ViolationInfomationTableViewController::kSceneId);
    storyboard.registerSegue(violation::kSceneId, {violation::kDetailsSegue,
                                                   ui::StoryboardSegue::Kind::Push,
                                                   ViolationInfomationTableViewController::kSceneId,
                                                   {},
                                                   {}});
    storyboard.registerCell(violation::kSceneId, violation::kDetailsCellId, [] {
        return std::static_pointer_cast<ui::View>(
            ui::make<ViolationInfomationTableViewCell>(ui::CellStyle::Default, violation::kDetailsCellId));
    });
    storyboard.registerScene<addValueViewController>(addValueViewController::kSceneId);
    // The home page's rescue tile opens the guest page by scene.
    storyboard.registerScene<VQRescueController>("紧急救援");

    // The mine menu opens the points page by class, the home tile by scene.
    storyboard.registerScene<VQMyMoneyController>("我的蓝币");
    ui::SceneRegistry::registerClass<VQMyMoneyController>("VQMyMoneyController");
    ui::SceneRegistry::registerClass<RescueViewController>("RescueViewController");
    ui::SceneRegistry::registerClass<VQRescueController>("VQRescueController");

    // Messages: the mine menu opens them by class, the home tiles and reminders by scene.
    storyboard.registerScene<VQNewsCenterController>("消息中心");
    ui::SceneRegistry::registerClass<VQNewsCenterController>("VQNewsCenterController");
    storyboard.registerScene<VQActivitController>("活动查看");
    ui::SceneRegistry::registerClass<VQActivitController>("VQActivitController");
    // Settings; the binding segue from "系统设置" belongs to the device pages and stays.
    storyboard.registerScene<SetTableViewController>(settings::kSceneId);
    storyboard.registerScene<WarnningSetTableViewController>(settings::kRemindersScene);
    storyboard.registerScene<aboutUSViewController>(settings::kAboutScene);
    storyboard.registerScene<OpinionBackViewController>(settings::kFeedbackScene);
}
