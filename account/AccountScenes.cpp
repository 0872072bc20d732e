/*
 * Registers three account page types under their scene ids; VQPersonInfoController gets a second
 * entry under its class name through a static call that does not use the storyboard argument.
 */
#include "account/AccountScenes.h"

#include "account/VQPersonInfoController.h"
#include "account/passwordChangeViewController.h"
#include "account/userLoginViewController.h"
#include "ui/SceneRegistry.h"

void registerAccountScenes(ui::SceneRegistry& storyboard) {
    storyboard.registerScene<userLoginViewController>(userLoginViewController::kSceneId);
    storyboard.registerScene<passwordChangeViewController>(passwordChangeViewController::kSceneId);
    storyboard.registerScene<VQPersonInfoController>(VQPersonInfoController::kSceneId);
    ui::SceneRegistry::registerClass<VQPersonInfoController>(VQPersonInfoController::kClassName);
}
