/*
 * Ties scene ids, class names, segues and prototype cells to the code that builds the vehicle
 * pages, so that other code can open them by string. Scenes, segues and cells go into the registry
 * passed in, while class names go through static calls on SceneRegistry. Nothing is built here
 * beyond the entries themselves. The ids come from constants of the page classes, which keeps
 * registration and lookup on the same text.
 */
#include "vehicle/VehicleScenes.h"

#include "ui/SceneRegistry.h"
#include "vehicle/BDMPViewController.h"
#include "vehicle/CarWarnTableViewController.h"
#include "vehicle/InstrumentTableViewController.h"
#include "vehicle/ParentViewController.h"
#include "vehicle/VQFlowQueryController.h"
#include "vehicle/bindingDCMViewController.h"
#include "vehicle/carAddressViewController.h"
#include "vehicle/carStatusSetTableViewController.h"
#include "vehicle/carStatusTabBarViewController.h"
#include "vehicle/dcmSetTableViewController.h"
#include "vehicle/findCarViewController.h"
#include "vehicle/outCarStataViewController.h"
#include "vehicle/parkingViewController.h"
#include "vehicle/remaksViewController.h"
#include "widgets/RootViewController.h"

void registerVehicleScenes(ui::SceneRegistry& storyboard) {
    storyboard.registerScene<ParentViewController>(ParentViewController::kSceneId);
    storyboard.registerScene<outCarStataViewController>(outCarStataViewController::kSceneId);
    storyboard.registerScene<InstrumentTableViewController>(InstrumentTableViewController::kSceneId);
    storyboard.registerScene<CarWarnTableViewController>(CarWarnTableViewController::kSceneId);
    storyboard.registerScene<carStatusSetTableViewController>(carStatusSetTableViewController::kSceneId);
    storyboard.registerScene<findCarViewController>(findCarViewController::kSceneId);
    storyboard.registerScene<remaksViewController>(remaksViewController::kSceneId);
    storyboard.registerScene<parkingViewController>(parkingViewController::kSceneId);
    storyboard.registerScene<BDMPViewController>(BDMPViewController::kSceneId);
    // A segue is filed under the scene it starts from. Its entry then gives the identifier the
    // page performs, the kind of transition and the scene to open.
    storyboard.registerSegue(findCarViewController::kSceneId, {findCarViewController::kRemarksSegue,
                                                               ui::StoryboardSegue::Kind::Push,
                                                               remaksViewController::kSceneId,
                                                               {},
                                                               {}});

    // The Movaro device pages and the data plan.
    storyboard.registerScene<VQFlowQueryController>(VQFlowQueryController::kSceneId);
    // The same page is registered a second time under its class name, because a menu opens it that
    // way and not by its scene id.
    ui::SceneRegistry::registerClass<VQFlowQueryController>(VQFlowQueryController::kClassName);
    storyboard.registerScene<bindingDCMViewController>(bindingDCMViewController::kSceneId);
    storyboard.registerScene<dcmSetTableViewController>(dcmSetTableViewController::kSceneId);
    // A scanner scene that is already registered is kept. RootViewController is filled in only
    // when the id is still free, so the scan segue below has a destination either way.
    if (!storyboard.hasScene(bindingDCMViewController::kScannerSceneId))
        storyboard.registerScene<RootViewController>(bindingDCMViewController::kScannerSceneId);
    // bindingDCMViewController performs this segue by kScanSegue and tests the same identifier in
    // prepareForSegue, so all three places must use the one constant.
    storyboard.registerSegue(bindingDCMViewController::kSceneId, {bindingDCMViewController::kScanSegue,
                                                                  ui::StoryboardSegue::Kind::Modal,
                                                                  bindingDCMViewController::kScannerSceneId,
                                                                  {},
                                                                  {}});
    // The settings page only performs it.
    storyboard.registerSegue(bindingDCMViewController::kSettingsSceneId,
                             {bindingDCMViewController::kFromSettingsSegue,
                              ui::StoryboardSegue::Kind::Push,
                              bindingDCMViewController::kSceneId,
                              {},
                              {}});
    // These two pages get no scene id here. They can be opened through these entries by class name
    // only.
    ui::SceneRegistry::registerClass<carAddressViewController>(carAddressViewController::kClassName);
    ui::SceneRegistry::registerClass<carStatusTabBarViewController>(
        carStatusTabBarViewController::kClassName);

    // The factory gives the cell the same id it is registered under, so both arguments must change
    // together. The cast is there because the factory hands back a plain view.
    storyboard.registerCell(CarWarnTableViewController::kSceneId, CarWarnTableViewController::kCellId, [] {
        return std::static_pointer_cast<ui::View>(
            ui::make<CarWarnTableViewCell>(ui::CellStyle::Default, CarWarnTableViewController::kCellId));
    });
    // Value1 is the cell style with the title on the left and a detail text on the right, which
    // suits a row made of an instrument name and its reading.
    storyboard.registerCell(
        InstrumentTableViewController::kSceneId, InstrumentTableViewController::kCellId, [] {
            return std::static_pointer_cast<ui::View>(
                ui::TableViewCell::create(ui::CellStyle::Value1, InstrumentTableViewController::kCellId));
        });
}
