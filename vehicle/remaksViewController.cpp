/*
 * Runs a page that gathers a floor, a note and photos for a parked car, records them and returns
 * to the root page. The views themselves hold the input: the floor is the title of the floor
 * button and the note is the content of the text view. A tap on a photo goes through takepicture,
 * which remembers the tapped view, to didFinishPicking, which fills it. The alerts that have this
 * page as delegate both end in alertView, which tells them apart by tag. loadView builds the views
 * and hooks up the actions, so the rest depends on it.
 */
#include "vehicle/remaksViewController.h"

#include "connection/JournalEvents.h"
#include "connection/writeJournal.h"
#include "kits/Camera.h"
#include "ui/Animation.h"
#include "ui/Constraints.h"
#include "ui/Layer.h"
#include "ui/NavigationStack.h"
#include "ui/Screen.h"
#include "vehicle/ParkingRemarks.h"
#include "widgets/Alerts.h"

namespace {

constexpr const char* kOk = "确定";
constexpr const char* kCancel = "取消";

}  // namespace

void remaksViewController::loadView() {
    VQPage::loadView();
    auto self = this->self<remaksViewController>();
    const auto& root = view();
    root->setBackgroundColor(ui::Color::groupTableBackgroundColor());

    scene_.build(*root, kPlaceholder, kFloorButtonTitle);
    if (auto floor = scene_.remarksButton.lock()) {
        floor->addTarget(
            self, "remarks:", [](remaksViewController& p) { p.remarks(); }, ui::ControlEvent::TouchUpInside);
    }
    if (auto note = scene_.myTextField.lock())
        note->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(self));
    // Each photo gets a recogniser of its own; takepicture asks it for its view, so one handler
    // serves both photos.
    for (const auto& outlet : {scene_.leftImage, scene_.rightImage}) {
        auto photo = outlet.lock();
        if (!photo) continue;
        auto tap = ui::TapGestureRecognizer::create();
        tap->addTarget(self, "takepicture:", [](remaksViewController& p, ui::GestureRecognizer& g) {
            p.takepicture(g);
        });
        photo->addGestureRecognizer(tap);
    }
    if (auto record = scene_.rememberBT.lock()) {
        record->addTarget(
            self, "rememberAddress:", [](remaksViewController& p) { p.rememberAddress(); },
            ui::ControlEvent::TouchUpInside);
    }
}

void remaksViewController::viewDidLoad() {
    setTitle("停车备注");
    setbackbutton();
    num = 0;
    upUI();
}

void remaksViewController::viewWillAppear(bool) {
    if (auto stack = navigationController()) stack->setToolbarHidden(true);
}

void remaksViewController::upUI() {
    scene_.upUI();
}

// ---- floor ----

void remaksViewController::remarks() {
    std::vector<std::string> floors(parkingremarks::kFloors.begin(), parkingremarks::kFloors.end());
    ui::AlertView::create(std::nullopt, std::nullopt, self<remaksViewController>(), kCancel, floors)->show();
}

void remaksViewController::alertView(ui::AlertView& alertView, int buttonIndex) {
    // The tag is tested first because a button index means something different in each alert: here
    // any button leaves the page, below it picks a floor.
    if (alertView.tag() == kRecordedAlertTag) {
        if (auto stack = navigationController()) stack->popToRootViewControllerAnimated(true);
        return;
    }
    const std::string floor = parkingremarks::chooseFloor(buttonIndex);
    // An empty name means no floor was picked, and the button keeps the title it had.
    if (floor.empty()) return;
    if (auto button = scene_.remarksButton.lock()) button->setTitle(floor);
}

// ---- photos ----

void remaksViewController::takepicture(ui::GestureRecognizer& sender) {
    // Set before the picker is shown, because didFinishPicking learns only from this field which
    // view the photo belongs to.
    currentIV = std::dynamic_pointer_cast<ui::ImageView>(sender.view());
    picker_ = kits::ImagePicker::make();
    picker_->setReceiver(std::static_pointer_cast<kits::ImagePickerReceiver>(self<remaksViewController>()));
    if (!kits::ImagePicker::isSourceTypeAvailable(kits::ImageSource::Camera)) {
        widgets::showAlert(std::string(kNoCamera), std::nullopt);
        return;
    }
    picker_->setSourceType(kits::ImageSource::Camera);
    picker_->present(weak_from_this(), true);
    // The picker is already presented at this point, so a refused permission adds an alert but
    // does not stop the picker.
    const auto status = kits::CaptureDevice::authorizationStatus();
    if (status == kits::CameraAuthorization::Restricted || status == kits::CameraAuthorization::Denied)
        widgets::showAlert(std::string(kCameraDenied), std::nullopt);
}

void remaksViewController::didFinishPicking(kits::ImagePicker& picker, const kits::PickedMedia& media) {
    auto target = currentIV.lock();
    if (target && media.originalImage) {
        // Kept on disk at once, whether or not the remarks are then recorded.
        parkingremarks::writePhoto(target->tag(), media.originalImage);
        target->setImage(media.originalImage);
    }
    picker.dismiss(true);
}

void remaksViewController::didCancel(kits::ImagePicker& picker) {
    picker.dismiss(true);
}

// ---- recording ----

void remaksViewController::rememberAddress() {
    writeJournal::writeJournalWithFirstNo(journal::kRemarksRemember, "");
    auto note = scene_.myTextField.lock();
    std::string text = note ? note->text() : std::string();
    // The placeholder is no note.
    if (text == kPlaceholder) text.clear();
    auto floor = scene_.remarksButton.lock();
    // The floor is read back from the button's title, where alertView put it. If the button is
    // gone, an empty string is passed.
    parkingremarks::record(text, floor ? floor->titleLabel()->text() : std::string());
    auto alert =
        ui::AlertView::create(std::string(kRecorded), std::nullopt, self<remaksViewController>(), kOk);
    // Without this tag alertView would take the tap on the confirmation for a floor choice, and
    // the page would stay open.
    alert->setTag(kRecordedAlertTag);
    alert->show();
}

// ---- the note ----

void remaksViewController::textViewDidBeginEditing(ui::TextView& textView) {
    // The placeholder is ordinary text in the view, so it has to be removed by hand before typing
    // starts.
    if (textView.text() == kPlaceholder) textView.setText("");
}

bool remaksViewController::textViewShouldBeginEditing(ui::TextView&) {
    // Pairs with the equal drop in textViewShouldEndEditing: a centre at y 240 goes up to 170 and
    // later back to 240.
    if (ui::screen::isShort()) liftPage(-kShortScreenLift);
    return true;
}

bool remaksViewController::textViewShouldEndEditing(ui::TextView&) {
    if (ui::screen::isShort()) liftPage(kShortScreenLift);
    return true;
}

void remaksViewController::liftPage(double dy) {
    auto root = view();
    const ui::Point target{root->center().x, root->center().y + dy};
    std::weak_ptr<ui::View> weakRoot = root;
    ui::animate(
        kLiftDuration, 0, ui::Curve::Linear, [&] { root->setCenter(target); },
        [weakRoot, target](bool) {
            // The target is an absolute point, so setting it a second time does not move the page
            // further.
            if (auto r = weakRoot.lock()) r->setCenter(target);
        });
}

void remaksViewController::touchesBegan(ui::Point) {
    // Giving up the focus ends editing, which also lowers a lifted page through
    // textViewShouldEndEditing.
    if (auto note = scene_.myTextField.lock()) note->resignFirstResponder();
}

void remaksViewController::didFailToLocateUser(const kits::KitError&) {
    widgets::showAlert(std::string(kLocateFailed), std::nullopt);
}
