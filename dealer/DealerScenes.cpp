#include "dealer/DealerScenes.h"

#include "dealer/AgencyRules.h"
#include "dealer/AppointmentTimeViewController.h"
#include "dealer/CarStoreQueryViewController.h"
#include "dealer/ChargeInfoViewController.h"
#include "dealer/ChargeViewController.h"
#include "dealer/CitySelectViewController.h"
#include "dealer/PriceBoardViewController.h"
#include "dealer/UpkeepRepairInfoViewController.h"
#include "dealer/UpkeepRepairViewController.h"
#include "dealer/VQMaintainQueryController.h"
#include "dealer/VQMyAppointController.h"
#include "dealer/VQMyMaintainAppointController.h"
#include "dealer/VQMyScheduleController.h"
#include "dealer/VQScheduleController.h"
#include "ui/SceneRegistry.h"

void registerDealerScenes() {
    ui::SceneRegistry::registerClass<AppointmentTimeViewController>("AppointmentTimeViewController");
    ui::SceneRegistry::registerClass<PriceBoardViewController>("PriceBoardViewController");
    ui::SceneRegistry::registerClass<CitySelectViewController>("CitySelectViewController");
    // The query page starts its first load while it is made: every road to it goes through create().
    auto makeQueryPage = []() -> ui::PagePtr { return CarStoreQueryViewController::create(); };
    ui::SceneRegistry::registerClass(CarStoreQueryViewController::kClassName, makeQueryPage);
    ui::SceneRegistry::named("Main")->registerScene(CarStoreQueryViewController::kSceneId, makeQueryPage);

    // The booking container: the booking tab's row opens it by class, the home tile by scene.
    ui::SceneRegistry::registerClass<VQMaintainQueryController>(VQMaintainQueryController::kClassName);
    ui::SceneRegistry::named("Main")->registerScene<VQMaintainQueryController>(
        VQMaintainQueryController::kSceneId);
    ui::SceneRegistry::registerClass<VQMyMaintainAppointController>(
        VQMyMaintainAppointController::kClassName);

    // The older booking page: only the older booking list opens it, by class name.
    ui::SceneRegistry::registerClass<UpkeepRepairViewController>(UpkeepRepairViewController::kClassName);
    // The older booking list: only the older booking page opens it, by class name.
    ui::SceneRegistry::registerClass<UpkeepRepairInfoViewController>(
        UpkeepRepairInfoViewController::kClassName);

    // The agency booking form: the booking tab's row by class, the home tile by scene.
    ui::SceneRegistry::registerClass<VQScheduleController>(VQScheduleController::kClassName);
    ui::SceneRegistry::named("Main")->registerScene<VQScheduleController>(agency::kFormTitle);
    ui::SceneRegistry::registerClass<VQMyScheduleController>(VQMyScheduleController::kClassName);
    // "我的预约": the mine tab's row by class, the home tile by scene.
    ui::SceneRegistry::registerClass<VQMyAppointController>(VQMyAppointController::kClassName);
    ui::SceneRegistry::named("Main")->registerScene<VQMyAppointController>(VQMyAppointController::kSceneId);

    // The older agency pages: no menu reaches them; they open each other.
    ui::SceneRegistry::registerClass<ChargeViewController>(ChargeViewController::kClassName);
    ui::SceneRegistry::registerClass<ChargeInfoViewController>(ChargeInfoViewController::kClassName);
}
