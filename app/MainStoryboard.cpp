#include "app/MainStoryboard.h"

#include <string>

#include "account/AccountFormScenes.h"
#include "account/AccountScenes.h"
#include "app/MenuScenes.h"
#include "app/OpenViewController.h"
#include "app/VQRootViewController.h"
#include "dealer/DealerScenes.h"
#include "home/HomePageViewController.h"
#include "owner/OwnerScenes.h"
#include "trip/TripScenes.h"
#include "ui/Image.h"
#include "ui/NavigationStack.h"
#include "ui/SceneRegistry.h"
#include "ui/TabBarController.h"
#include "vehicle/VehicleScenes.h"

namespace {

ui::PagePtr makeMainTabBar(const ui::SceneRegistryPtr& storyboard) {
    auto tbc = ui::TabBarController::create();
    std::vector<ui::PagePtr> stacks;
    for (const auto& tab : VQRootViewController::tabs()) {
        auto page = storyboard->instantiateViewControllerWithIdentifier(tab.sceneId);
        if (!page) page = std::make_shared<ui::Page>();
        page->setTitle(tab.title);
        auto nav = ui::NavigationStack::create(page);
        ui::TabBarItem item;
        item.title = tab.title;
        // The icons each tab's page puts on its item when it loads ("爱车.png", "爱车-点击.png"),
        // so a tab not opened yet does not show its title alone.
        item.setImage(ui::Image::named(std::string(tab.title) + ".png"));
        item.setSelectedImage(ui::Image::named(std::string(tab.title) + "-点击.png"));
        nav->setTabBarItem(item);
        stacks.push_back(nav);
    }
    tbc->setViewControllers(std::move(stacks));
    return tbc;
}

}  // namespace

void registerMainStoryboard() {
    auto storyboard = ui::SceneRegistry::named("Main");
    std::weak_ptr<ui::SceneRegistry> weakBoard = storyboard;

    // The shell's own scene.
    storyboard->registerScene(scenes::kMainTabBar, [weakBoard]() -> ui::PagePtr {
        auto board = weakBoard.lock();
        return board ? makeMainTabBar(board) : nullptr;
    });

    // The launch page is the first scene.
    storyboard->registerScene<::OpenViewController>(scenes::kLaunch);
    storyboard->setInitialScene(scenes::kLaunch);

    // The login page's segue to the registration page.
    storyboard->registerSegue(
        scenes::kLogin,
        {scenes::kRegistrationSegue, ui::StoryboardSegue::Kind::Push, scenes::kRegistration, {}, {}});

    // Each module registers its own scenes and classes.
    registerHomeScenes();
    registerMenuScenes();
    registerDealerScenes();
    registerAccountScenes(*storyboard);
    registerAccountFormScenes(*storyboard);
    registerVehicleScenes(*storyboard);
    registerTripScenes(*storyboard);
    registerOwnerScenes(*storyboard);
}
