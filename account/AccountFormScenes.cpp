/*
 * Binds each form page type to the key it is registered under. The keys are constants of the page
 * classes themselves, so an id is changed there and not here.
 */
#include "account/AccountFormScenes.h"

#include "account/FindbackPassWordMailTableViewController.h"
#include "account/FindbackPasswordTableViewController.h"
#include "account/UserRegistrationTableViewController.h"
#include "account/VQEditEmailViewController.h"
#include "account/VQEditPersonInfoController.h"
#include "account/VQEditPhoneViewController.h"
#include "ui/SceneRegistry.h"

void registerAccountFormScenes(ui::SceneRegistry& storyboard) {
    storyboard.registerScene<UserRegistrationTableViewController>(
        UserRegistrationTableViewController::kSceneId);
    storyboard.registerScene<FindbackPasswordTableViewController>(
        FindbackPasswordTableViewController::kSceneId);
    storyboard.registerScene<FindbackPassWordMailTableViewController>(
        FindbackPassWordMailTableViewController::kSceneId);
    storyboard.registerScene<VQEditPhoneViewController>(VQEditPhoneViewController::kSceneId);
    storyboard.registerScene<VQEditEmailViewController>(VQEditEmailViewController::kSceneId);
    // registerClass is static: this entry does not pass through the storyboard argument, so a call
    // with a second registry would register the same class name again.
    ui::SceneRegistry::registerClass<VQEditPersonInfoController>(VQEditPersonInfoController::kClassName);
}
