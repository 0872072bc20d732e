#include "dealer/DealerScenes.h"

#include "dealer/AppointmentTimeViewController.h"
#include "dealer/CitySelectViewController.h"
#include "dealer/PriceBoardViewController.h"
#include "ui/SceneRegistry.h"

void registerDealerScenes() {
    ui::SceneRegistry::registerClass<AppointmentTimeViewController>("AppointmentTimeViewController");
    ui::SceneRegistry::registerClass<PriceBoardViewController>("PriceBoardViewController");
    ui::SceneRegistry::registerClass<CitySelectViewController>("CitySelectViewController");
}
