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

namespace {

constexpr const char* kOk = "确定";
constexpr const char* kCancel = "取消";

void showAlert(std::string title) {
    ui::AlertView::create(std::move(title), std::nullopt, nullptr, kOk)->show();
}

std::shared_ptr<ui::Label> makeLabel(const std::string& name, ui::Rect frame, const std::string& text) {
    auto label = ui::Label::create(frame);
    label->setName(name);
    label->setText(text);
    label->setFont(ui::Font::system(14));
    return label;
}

}  // namespace

void remaksViewController::loadView() {
    VQPage::loadView();
    auto self = std::static_pointer_cast<remaksViewController>(shared_from_this());
    const auto& root = view();
    root->setBackgroundColor(ui::Color::groupTableBackgroundColor());
    const double w = root->bounds().width();

    auto one = ui::View::create();
    one->setName("viewOne");
    one->setBackgroundColor(ui::Color::whiteColor());
    root->addSubview(one);
    viewOne = one;
    auto inner = ui::View::create({10, 8, w - 20, 30});
    inner->setName("ramaskview");
    inner->setBackgroundColor(ui::Color::rgb255(255, 244, 229));
    one->addSubview(inner);
    ramaskview = inner;
    auto first = makeLabel("label1", {8, 4, w - 36, 22}, "停车备注");
    inner->addSubview(first);
    label1 = first;
    auto message = makeLabel("messageLabel", {}, "记下停车楼层、备注并拍照，找车时在车辆位置页查看");
    message->setNumberOfLines(1);
    one->addSubview(message);
    messageLabel = message;

    auto two = ui::View::create();
    two->setName("viewTwo");
    two->setBackgroundColor(ui::Color::whiteColor());
    root->addSubview(two);
    viewTwo = two;
    auto third = makeLabel("label3", {10, 14, 80, 22}, "停车楼层");
    two->addSubview(third);
    label3 = third;
    auto floor = ui::Button::create(ui::Button::Type::Custom, {100, 8, w - 110, 34});
    floor->setName("remarksButton");
    floor->setTitle(std::string(kFloorButtonTitle));
    floor->setTitleColor(ui::Color::darkGrayColor());
    floor->addTarget(
        self, "remarks:", [](remaksViewController& p) { p.remarks(); }, ui::ControlEvent::TouchUpInside);
    two->addSubview(floor);
    remarksButton = floor;

    auto three = ui::View::create();
    three->setName("viewThree");
    three->setBackgroundColor(ui::Color::whiteColor());
    root->addSubview(three);
    viewThree = three;
    auto note = ui::TextView::create({10, 5, w - 20, 40});
    note->setName("myTextField");
    note->setText(kPlaceholder);
    note->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(self));
    three->addSubview(note);
    myTextField = note;

    auto four = ui::View::create();
    four->setName("viewFour");
    four->setBackgroundColor(ui::Color::whiteColor());
    root->addSubview(four);
    viewFour = four;
    const double side = (w - 30) / 2;
    std::weak_ptr<ui::ImageView>* photoOutlets[] = {&leftImage, &rightImage};
    const char* photoNames[] = {"leftImage", "rightImage"};
    for (int i = 0; i < 2; ++i) {
        auto photo = ui::ImageView::create({10 + i * (side + 10), 5, side, 100});
        photo->setName(photoNames[i]);
        photo->setTag(parkingremarks::kPhotoTags[i]);
        photo->setBackgroundColor(ui::Color::groupTableBackgroundColor());
        photo->setUserInteractionEnabled(true);
        auto tap = ui::TapGestureRecognizer::create();
        tap->addTarget(self, "takepicture:", [](remaksViewController& p, ui::GestureRecognizer& g) {
            p.takepicture(g);
        });
        photo->addGestureRecognizer(tap);
        four->addSubview(photo);
        *photoOutlets[i] = photo;
    }
    auto warning = ui::TextView::create();
    warning->setName("waringTV");
    warning->setHidden(true);
    four->addSubview(warning);
    waringTV = warning;

    auto record = ui::Button::create(ui::Button::Type::Custom, {});
    record->setName("rememberBT");
    record->setTitle(std::string("记录"));
    record->setTitleColor(ui::Color::whiteColor());
    record->setBackgroundColor(ui::Color::rgb255(0, 122, 204));
    record->addTarget(
        self, "rememberAddress:", [](remaksViewController& p) { p.rememberAddress(); },
        ui::ControlEvent::TouchUpInside);
    root->addSubview(record);
    rememberBT = record;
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
    auto one = viewOne.lock(), two = viewTwo.lock(), three = viewThree.lock(), four = viewFour.lock();
    auto message = messageLabel.lock();
    auto record = rememberBT.lock();
    if (!one || !two || !three || !four || !message || !record) return;
    one->makeConstraints([](ui::ConstraintMaker& make) {
        make.top().equalToSuperview().offset(64);
        make.left().right().equalToSuperview();
        make.height().equalTo(100);
    });
    message->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(ui::topOf(one)).offset(40);
        make.left().equalTo(ui::leftOf(one)).offset(10);
        make.right().equalTo(ui::rightOf(one)).offset(-10);
        make.bottom().equalTo(ui::bottomOf(one)).offset(-5);
    });
    two->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(ui::bottomOf(one)).offset(15);
        make.left().right().equalToSuperview();
        make.height().equalTo(50);
    });
    three->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(ui::bottomOf(two)).offset(5);
        make.left().right().equalToSuperview();
        make.height().equalTo(50);
    });
    four->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(ui::bottomOf(three)).offset(20);
        make.left().right().equalToSuperview();
        make.height().equalTo(110);
    });
    record->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(ui::bottomOf(four)).offset(20);
        make.left().equalToSuperview().offset(15);
        make.right().equalToSuperview().offset(-15);
        make.height().equalTo(44);
    });
    message->setAdjustsFontSizeToFitWidth(true);
    if (auto inner = ramaskview.lock()) {
        inner->layer()->setCornerRadius(10);
        inner->setClipsToBounds(true);
    }
    if (auto floor = remarksButton.lock()) {
        floor->layer()->setBorderColor(ui::Color::lightGrayColor());
        floor->layer()->setBorderWidth(1);
        floor->layer()->setCornerRadius(2);
        floor->setClipsToBounds(true);
    }
    record->layer()->setCornerRadius(5);
    record->setClipsToBounds(true);
}

// ---- floor ----

void remaksViewController::remarks() {
    std::vector<std::string> floors(parkingremarks::kFloors.begin(), parkingremarks::kFloors.end());
    ui::AlertView::create(std::nullopt, std::nullopt,
                          std::static_pointer_cast<remaksViewController>(shared_from_this()), kCancel, floors)
        ->show();
}

void remaksViewController::alertView(ui::AlertView& alertView, int buttonIndex) {
    if (alertView.tag() == kRecordedAlertTag) {
        if (auto stack = navigationController()) stack->popToRootViewControllerAnimated(true);
        return;
    }
    const std::string floor = parkingremarks::chooseFloor(buttonIndex);
    if (floor.empty()) return;
    if (auto button = remarksButton.lock()) button->setTitle(floor);
}

// ---- photos ----

void remaksViewController::takepicture(ui::GestureRecognizer& sender) {
    currentIV = std::dynamic_pointer_cast<ui::ImageView>(sender.view());
    picker_ = kits::ImagePicker::make();
    picker_->setReceiver(std::static_pointer_cast<kits::ImagePickerReceiver>(
        std::static_pointer_cast<remaksViewController>(shared_from_this())));
    if (!kits::ImagePicker::isSourceTypeAvailable(kits::ImageSource::Camera)) {
        showAlert(kNoCamera);
        return;
    }
    picker_->setSourceType(kits::ImageSource::Camera);
    picker_->present(weak_from_this(), true);
    const auto status = kits::CaptureDevice::authorizationStatus();
    if (status == kits::CameraAuthorization::Restricted || status == kits::CameraAuthorization::Denied)
        showAlert(kCameraDenied);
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
    auto note = myTextField.lock();
    std::string text = note ? note->text() : std::string();
    // The placeholder is no note.
    if (text == kPlaceholder) text.clear();
    auto floor = remarksButton.lock();
    parkingremarks::record(text, floor ? floor->titleLabel()->text() : std::string());
    auto alert =
        ui::AlertView::create(std::string(kRecorded), std::nullopt,
                              std::static_pointer_cast<remaksViewController>(shared_from_this()), kOk);
    alert->setTag(kRecordedAlertTag);
    alert->show();
}

// ---- the note ----

void remaksViewController::textViewDidBeginEditing(ui::TextView& textView) {
    if (textView.text() == kPlaceholder) textView.setText("");
}

bool remaksViewController::textViewShouldBeginEditing(ui::TextView&) {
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
            if (auto r = weakRoot.lock()) r->setCenter(target);
        });
}

void remaksViewController::touchesBegan(ui::Point) {
    if (auto note = myTextField.lock()) note->resignFirstResponder();
}

void remaksViewController::didFailToLocateUser(const kits::KitError&) {
    showAlert(kLocateFailed);
}
