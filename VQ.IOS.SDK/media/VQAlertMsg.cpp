/*
 * Shows alerts on the main thread and runs work behind a waiting overlay. The public alert calls
 * pack their arguments into a dictionary and block until showAlert has built a record and handed
 * it to VQAlertViews with this page as receiver. The pressed button and the overlay's end come
 * back here and go on to the delegate, which is held weakly. HUD_ holds the current overlay until
 * hudWasHidden drops it.
 */
#include "VQ.IOS.SDK/media/VQAlertMsg.h"

#include "VQ.IOS.SDK/media/VQAlertViews.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"

namespace {

fnd::Value messageDictionary(const std::string& msg, long tag) {
    // The tag travels as text, so 7 becomes "7" here and showAlert reads it back as a number.
    return fnd::Value{{"msg", msg}, {"tag", std::to_string(tag)}};
}

}  // namespace

std::shared_ptr<VQAlertMsg> VQAlertMsg::self() {
    return ui::Page::self<VQAlertMsg>();
}

void VQAlertMsg::showMsg(const std::string& msg, long tag) {
    auto me = self();
    fnd::dispatchMainSync(
        [me, message = messageDictionary(msg, tag)] { me->shouWithMessageOnMainThread(message); });
}

void VQAlertMsg::alertMsg(const std::string& msg, long tag) {
    auto me = self();
    fnd::dispatchMainSync(
        [me, message = messageDictionary(msg, tag)] { me->alertWithMessageOnMainThread(message); });
}

void VQAlertMsg::showAlert(const fnd::Value& message, bool withCancel) {
    auto& bundle = fnd::mainBundle();
    VQAlertRecord alert;
    alert.title = bundle.localizedString("Alert");
    alert.message = fnd::stringMember(message, "msg");
    // Cancel must go in first, because firstIsCancel makes showView take the front button as the
    // cancel button.
    if (withCancel) alert.buttons.push_back(bundle.localizedString("Cancel"));
    alert.buttons.push_back(bundle.localizedString("Confirm"));
    alert.firstIsCancel = withCancel;
    alert.tag = fnd::intValue(fnd::member(message, "tag"));
    VQAlertViews::show(std::move(alert), self());
}

void VQAlertMsg::shouWithMessageOnMainThread(const fnd::Value& message) {
    showAlert(message, false);
    fnd::sdkLog("VQAlertMsg", "shouWithMessageOnMainThread", "提示对话框:弹出提示");
}

void VQAlertMsg::alertWithMessageOnMainThread(const fnd::Value& message) {
    showAlert(message, true);
    fnd::sdkLog("VQAlertMsg", "alertWithMessageOnMainThread", "确认对话框:弹出提示");
}

void VQAlertMsg::alertView(ui::AlertView& alertView, int buttonIndex) {
    if (auto d = delegate_.lock()) d->VQAlertMsgView(alertView, buttonIndex);
    fnd::sdkLog(
        "VQAlertMsg", "alertView",
        "对话框回调:tag-" + std::to_string(alertView.tag()) + ";buttonIndex-" + std::to_string(buttonIndex));
}

void VQAlertMsg::shouHudMsg(const std::string& labelText, std::function<void()> selectorName,
                            const ui::ViewPtr& DisplyView) {
    // Without a view the work in selectorName is not run either.
    if (!DisplyView) return;
    HUD_ = ui::ProgressHud::create(DisplyView);
    DisplyView->addSubview(HUD_);
    // Set before the work starts, so that even a very short job reports its end to hudWasHidden.
    HUD_->setDelegate(self());
    HUD_->setLabelText(labelText);
    HUD_->showWhileExecuting(std::move(selectorName), true);
    fnd::log("VQ.IOS.SDK_VQAlertMsg_shouHudMsg:显示等待提示");
}

void VQAlertMsg::hideHudMsg() {
    // HUD_ stays set after hide and is released in hudWasHidden.
    if (!HUD_ || !HUD_->isShown()) return;
    HUD_->hide(true);
    fnd::log("VQ.IOS.SDK_VQAlertMsg_hideHudMsg:隐藏等待提示");
}

void VQAlertMsg::hudWasHidden(ui::ProgressHud& hud) {
    hud.removeFromSuperview();
    // An earlier overlay ending late must not take the current one with it.
    if (HUD_.get() == &hud) HUD_.reset();
    if (auto d = delegate_.lock()) d->VQhudWasHidden();
    fnd::log("VQ.IOS.SDK_VQAlertMsg_hudWasHidden:隐藏等待提示后回调");
}
