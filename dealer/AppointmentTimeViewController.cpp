/*
 * Shows one dealer's slots for one day as a grid of buttons and hands the tapped start time back
 * through a notification. The dealer and the day must be set before the page appears, because
 * viewDidAppear sends them with its query. The reply's rows go into stationArr_, and setContent
 * derives slots_ and the buttons from them. A refusal shows an alert instead, and its button 0
 * pops the page.
 */
#include "dealer/AppointmentTimeViewController.h"

#include "dealer/DealerRequests.h"
#include "dealer/DealerViews.h"
#include "foundation/Format.h"
#include "foundation/Notifications.h"
#include "ui/NavigationStack.h"
#include "ui/ScrollView.h"
#include "widgets/Alerts.h"

void AppointmentTimeViewController::viewDidLoad() {
    setTitle(bookingslots::kTitle);
    indicator_ = dealerviews::addSpinner(view());
    dealerviews::addBackdrop(view(), dealerviews::bookingBackdropName());
}

void AppointmentTimeViewController::viewWillAppear(bool) {
    if (auto nav = navigationController()) nav->setToolbarHidden(true);
}

void AppointmentTimeViewController::viewDidAppear(bool) {
    // Waits on main for the reply, as the booking forms expect.
    auto reply = DealerRequests::queryBookingSlots(fnd::member(dlrDic, "DLR_CODE"), fnd::Value(date));
    auto judged = bookingslots::judgeSlotReply(reply);
    if (judged.stationArr) {
        stationArr_ = std::move(*judged.stationArr);
        setContent();
        return;
    }
    // The page goes along with the alert so that its own alertView hears the button and can leave
    // the page.
    auto self = this->self<AppointmentTimeViewController>();
    widgets::showAlert(std::nullopt, judged.refusal, self);
    if (indicator_) indicator_->stopAnimating();
}

void AppointmentTimeViewController::setContent() {
    // slotsFrom returns kSlotCount entries however short the reply is, so slots_[i] below stays in
    // range.
    slots_ = bookingslots::slotsFrom(stationArr_);
    auto scroll = ui::ScrollView::create({0, 64, 320, view()->bounds().height() - 50});
    scroll->setName("slotScrollView");
    scroll->setShowsVerticalScrollIndicator(false);
    scroll->setContentSize({320, 610});
    view()->addSubview(scroll);
    auto self = this->self<AppointmentTimeViewController>();
    for (int i = 0; i < bookingslots::kSlotCount; ++i) {
        auto button = ui::Button::create(ui::Button::Type::Custom, bookingslots::slotFrame(i));
        // The tag carries the slot's index, 200 for slot 0 up to 217 for slot 17; buttonClick
        // subtracts kFirstTag to get it back.
        button->setTag(bookingslots::kFirstTag + i);
        button->setName(fnd::format("slot%d", i));
        button->addTarget(
            self, "buttonClick:",
            [](AppointmentTimeViewController& page, ui::Control& sender) {
                if (auto* b = dynamic_cast<ui::Button*>(&sender)) page.buttonClick(*b);
            },
            ui::ControlEvent::TouchUpInside);
        // A free slot has its picture in the normal state. A taken one gets a picture only for the
        // highlighted state, so it shows while pressed.
        if (slots_[i].free)
            button->setImage(ui::Image::named(bookingslots::freeImageName(i)), ui::ControlState::Normal);
        else
            button->setImage(ui::Image::named(bookingslots::takenImageName(i)),
                             ui::ControlState::Highlighted);
        scroll->addSubview(button);
    }
    if (indicator_) indicator_->stopAnimating();
}

void AppointmentTimeViewController::buttonClick(ui::Button& sender) {
    const int index = sender.tag() - bookingslots::kFirstTag;
    // Guards the lookup below against a tag outside the slot range.
    if (index < 0 || index >= static_cast<int>(slots_.size())) return;
    // A missing row has no time to hand back; a taken slot is handed back like a free one.
    const auto& begin = slots_[index].beginTime;
    if (!begin) return;
    fnd::notifications().post(identification, bookingslots::answerText(date, *begin));
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void AppointmentTimeViewController::alertView(ui::AlertView&, int buttonIndex) {
    if (buttonIndex != 0) return;
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
