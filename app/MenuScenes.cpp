/*
 * Ties each page class to the id or class name it declares itself, so that opening a page by that
 * name builds the class listed here.
 */
#include "app/MenuScenes.h"

#include "app/VQCarController.h"
#include "app/VQMyController.h"
#include "app/VQQueryController.h"
#include "app/unLoginViewController.h"
#include "ui/SceneRegistry.h"
#include "widgets/RootViewController.h"

void registerMenuScenes() {
    auto storyboard = ui::SceneRegistry::named("Main");
    storyboard->registerScene<VQCarController>(VQCarController::kSceneId);
    storyboard->registerScene<VQQueryController>(VQQueryController::kSceneId);
    storyboard->registerScene<VQMyController>(VQMyController::kSceneId);
    storyboard->registerScene<unLoginViewController>(unLoginViewController::kSceneId);
    // Goes to the class registry, not to the storyboard, because this page is looked up by class
    // name.
    ui::SceneRegistry::registerClass<RootViewController>(RootViewController::kClassName);
}
