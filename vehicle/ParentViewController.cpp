/*
 * Fetches the car's report, keeps the last good body and shares it with the child page on screen.
 * loadView makes the views; viewDidLoad places them, attaches the exterior page and sends the
 * first request, and refresh sends further ones. The socket answers through getData, which stores
 * the body, posts the reload notification that children subscribe to with observeReload, and
 * updates the red dot and the banner. valueChanged swaps in a newly made child, which reads the
 * stored body through dcmdataOfParent.
 */
#include "vehicle/ParentViewController.h"

#include "connection/JournalEvents.h"
#include "connection/MessageHeader.h"
#include "connection/VehicleDataRequest.h"
#include "connection/defaultSocket.h"
#include "connection/writeJournal.h"
#include "foundation/Format.h"
#include "foundation/Notifications.h"
#include "ui/Constraints.h"
#include "ui/Layer.h"
#include "ui/NavigationStack.h"
#include "ui/SceneRegistry.h"
#include "vehicle/CarWarnTableViewController.h"
#include "vehicle/InstrumentTableViewController.h"
#include "vehicle/VehicleStatusRules.h"
#include "vehicle/outCarStataViewController.h"
namespace {

// One segment's journal entry and the scene its page is made from. valueChanged indexes kChildren
// with the selected segment, so the order there must match the titles given to the control in
// loadView.
struct ChildScene {
    const char* journal;
    const char* scene;
};
// Segment 0 exterior, 1 instruments, 2 warnings.
const ChildScene kChildren[] = {
    {journal::kStatusSegment0, outCarStataViewController::kSceneId},
    {journal::kStatusSegment1, InstrumentTableViewController::kSceneId},
    {journal::kStatusSegment2, CarWarnTableViewController::kSceneId},
};

}  // namespace

// The cast gives null both without a parent and under a parent of another type. The body is
// returned as a copy, so a child's bytes stay valid when the next reply replaces the parent's.
std::optional<fnd::Bytes> dcmdataOfParent(const ui::Page& child) {
    auto parent = std::dynamic_pointer_cast<ParentViewController>(child.parentViewController());
    return parent ? parent->dcmdata() : std::nullopt;
}

void ParentViewController::loadView() {
    VQPage::loadView();
    auto self = this->self<ParentViewController>();
    const auto& root = view();
    root->setBackgroundColor(ui::Color::rgb255(244, 249, 253));

    auto segments = ui::SegmentedControl::create({"外观", "仪表", "警告"});
    segments->setName("mySegmentedControl");
    segments->addTarget(
        self, "valueChanged:",
        [](ParentViewController& page, ui::Control& c) {
            // The downcast holds because this handler is registered on the segmented control
            // alone.
            page.valueChanged(static_cast<ui::SegmentedControl&>(c));
        },
        ui::ControlEvent::ValueChanged);
    root->addSubview(segments);
    mySegmentedControl = segments;

    auto base = ui::View::create();
    base->setName("baseView");
    root->addSubview(base);
    baseView = base;

    auto dot = ui::ImageView::create();
    dot->setName("redPointImageView");
    dot->setBackgroundColor(ui::Color::redColor());
    root->addSubview(dot);
    redPointImageView = dot;

    auto refreshItem = ui::BarButtonItem::withTitle("刷新");
    refreshItem->setName("refresh");
    refreshItem->setTarget(self, "refresh:", [](ParentViewController& page) { page.refresh(); });
    navigationItem().setRightBarButtonItem(refreshItem);
}

void ParentViewController::viewDidLoad() {
    setTitle(kSceneId);
    setbackbutton();
    const auto& root = view();
    const auto bounds = root->bounds();

    auto indicator = ui::ActivityIndicator::create(ui::ActivityIndicator::Style::White);
    indicator->setName("myAV");
    indicator->setFrame({bounds.width() / 2 - 10, bounds.height() / 2 - 10, 20, 20});
    indicator->setHidesWhenStopped(true);
    indicator->setHidden(true);
    root->addSubview(indicator);
    myAV = indicator;

    auto banner = ui::Label::create();
    banner->setName("notification");
    banner->setFrame({0, 0, 320, 40});
    banner->setCenter(ui::Point{bounds.width() / 2, bounds.height() / 2});
    banner->setTextAlignment(ui::TextAlignment::Center);
    banner->setFont(ui::Font::system(15));
    banner->setBackgroundColor(ui::Color::lightGrayColor());
    banner->layer()->setCornerRadius(5);
    banner->setClipsToBounds(true);
    banner->setHidden(true);
    root->addSubview(banner);
    root->bringSubviewToFront(banner);
    notification = banner;

    AVsizer = kits::SpeechSynthesizer::make();

    // These outlets are used below without a null check: loadView has added the views to the tree,
    // which keeps them alive.
    auto segments = mySegmentedControl.lock();
    auto dot = redPointImageView.lock();
    auto base = baseView.lock();
    segments->makeConstraints([](ui::ConstraintMaker& make) {
        make.top().equalTo(80);
        make.left().equalTo(30);
        make.right().equalTo(-30);
        make.height().equalTo(ui::SegmentedControl::kHeight);
    });
    dot->makeConstraints([&](ui::ConstraintMaker& make) {
        make.width().height().equalTo(10);
        make.top().equalTo(ui::topOf(segments));
        make.right().equalTo(ui::rightOf(segments));
    });
    // Half of the side of 10, which makes the square dot a circle.
    dot->layer()->setCornerRadius(5);
    dot->setClipsToBounds(true);
    dot->setHidden(true);
    base->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(ui::bottomOf(segments)).offset(10);
        make.bottom().equalToSuperview();
        make.left().right().equalToSuperview();
    });

    auto board = storyboard() ? storyboard() : ui::SceneRegistry::named("Main");
    outcarVC = std::dynamic_pointer_cast<outCarStataViewController>(
        board->instantiateViewControllerWithIdentifier(outCarStataViewController::kSceneId));
    if (outcarVC) {
        attachChild(outcarVC);
        base->addSubview(outcarVC->view());
        currentVC = outcarVC;
    }

    segments->setSelectedSegmentIndex(0);
    // Comes after myAV is set, since getDcmState starts the indicator through that outlet.
    getDcmState();
}

void ParentViewController::attachChild(const ui::PagePtr& child) {
    // The parent link comes before the first use of the child's view: loading the view can run the
    // child's viewDidLoad, which looks for the reply through its parent. The view is only sized
    // here; adding it to baseView is left to the caller.
    addChildViewController(child);
    child->didMoveToParentViewController(this);
    if (auto base = baseView.lock()) child->view()->setFrame(base->bounds());
}

void ParentViewController::viewWillAppear(bool) {
    auto base = baseView.lock();
    // instrumentTVC stays set after a switch to another segment, so the page fitted here need not
    // be the one on screen.
    if (instrumentTVC && base) instrumentTVC->view()->setFrame(base->bounds());
}

void ParentViewController::getDcmState() {
    if (auto indicator = myAV.lock()) indicator->startAnimating();
    // The page passes itself as delegate. The answer comes back through getData, error or one of
    // the time-outs, and each of them stops the indicator started above.
    defaultSocket::defaultsocket().requestWithMessageType(
        msg::queryVehicleData, 0, vehicledata::queryVehicleDataParameters(), self<ParentViewController>());
}

void ParentViewController::refresh() {
    getDcmState();
    // Only a refresh by the user is journalled; viewDidLoad calls getDcmState directly.
    writeJournal::writeJournalWithFirstNo(journal::kStatusRefresh, "");
}

void ParentViewController::valueChanged(ui::SegmentedControl& sender) {
    const int index = sender.selectedSegmentIndex();
    // Drops a negative index, as with no segment selected, and one beyond the table before it is
    // used as an array index.
    if (index < 0 || index >= static_cast<int>(std::size(kChildren))) return;
    writeJournal::writeJournalWithFirstNo(kChildren[index].journal, "");
    auto board = storyboard() ? storyboard() : ui::SceneRegistry::named("Main");
    ui::PagePtr child = board->instantiateViewControllerWithIdentifier(kChildren[index].scene);
    if (!child) return;
    // The member for this segment takes the new page and lets go of the one made for it earlier.
    // Pages of the other segments live on in their members, so their reload observers still fire
    // while they are off screen.
    switch (index) {
        case 0:
            outcarVC = std::dynamic_pointer_cast<outCarStataViewController>(child);
            break;
        case 1:
            instrumentTVC = std::dynamic_pointer_cast<InstrumentTableViewController>(child);
            break;
        default:
            carwarnTVC = std::dynamic_pointer_cast<CarWarnTableViewController>(child);
            break;
    }
    attachChild(child);
    // Read before currentVC is overwritten below; the local pointer also keeps the old page alive
    // until it is fully detached.
    auto old = currentVC.lock();
    if (old && old != child) {
        // A duration of 0 swaps the views without a visible animation. The old page is then
        // detached in the usual containment order: told that it loses its parent, its view taken
        // out, and the link removed last.
        transitionFromViewController(old, child, 0, nullptr, [](bool) {});
        old->willMoveToParentViewController(nullptr);
        old->view()->removeFromSuperview();
        old->removeFromParentViewController();
    } else if (auto base = baseView.lock()) {
        // With no other page to replace there is no transition to bring the view in, so it is
        // added by hand.
        base->addSubview(child->view());
    }
    currentVC = child;
}

void ParentViewController::backTolast() {
    writeJournal::writeJournalWithFirstNo(journal::kStatusBack, "");
    if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

void ParentViewController::stopIndicator() {
    if (auto indicator = myAV.lock()) indicator->stopAnimating();
}

// The three numbers are not looked at; the body alone decides whether the reply counts. The
// indicator stops first, so a rejected body ends the wait as well.
void ParentViewController::getData(const fnd::Bytes& body, long, long, long) {
    stopIndicator();
    // An error reply or an unreadable body is no report of the car: keep what the last good
    // reply showed rather than drawing every door open.
    if (!vehiclestatus::isVehicleData(body)) return;
    // Must be stored before the notification is posted: the observers read it back through
    // dcmdataOfParent and would otherwise reload the previous reply.
    dcmdata_ = body;
    fnd::notifications().post(vehiclestatus::kReloadNotification);
    // Called once for each accepted reply, because the test may also speak.
    const bool warning = carIsWarning(body);
    if (auto dot = redPointImageView.lock()) dot->setHidden(!warning);
    showBanner(vehiclestatus::decodeReply(body));
}

void ParentViewController::showBanner(const fnd::Value& reply) {
    auto banner = notification.lock();
    if (!banner) return;
    const auto& time = fnd::member(reply, "uploadTime");
    // A null time becomes an empty string, so the banner then shows its caption with nothing after
    // it.
    banner->setText(fnd::format(kBannerFormat, time.is_null() ? fnd::Value("") : time));
    banner->setAlpha(1);
    banner->setHidden(false);
    // The fade is a layer animation, so the banner stays readable while it fades out.
    const int generation = ++bannerGeneration_;
    // Weak references, so a running fade keeps neither the banner nor the page alive.
    std::weak_ptr<ui::Label> weakBanner = banner;
    std::weak_ptr<ui::Page> weakSelf = shared_from_this();
    ui::Animation fade;
    fade.keyPath = "opacity";
    fade.from = 1.0;
    fade.to = 0.0;
    fade.duration = kBannerFade;
    fade.curve = ui::Curve::EaseIn;
    fade.didStop = [weakBanner, weakSelf, generation](bool) {
        auto page = std::static_pointer_cast<ParentViewController>(weakSelf.lock());
        auto label = weakBanner.lock();
        // If a second reply arrives during the first fade, bannerGeneration_ goes from 1 to 2. The
        // first fade ends holding 1, finds 2 and leaves the banner alone; the second fade hides
        // it.
        if (!page || !label || page->bannerGeneration_ != generation) return;
        label->setHidden(true);
        label->setAlpha(1);
    };
    banner->layer()->addAnimation(std::move(fade), kBannerFadeKey);
}

// A failed request changes nothing but the indicator: the last report, the dot and the children's
// rows stay as they were. The time-outs below do the same.
void ParentViewController::error(const net::SocketError&) {
    stopIndicator();
}

void ParentViewController::readTimeOut() {
    stopIndicator();
}

void ParentViewController::writeTimeOut() {
    stopIndicator();
}

bool ParentViewController::carIsWarning(const fnd::Bytes& body) {
    const auto found =
        vehiclestatus::warningsFor(vehiclestatus::decodeReply(body), vehiclestatus::WarningSwitches::stored(),
                                   vehiclestatus::WarningForm::RedDot);
    if (found.empty()) return false;
    // Only the first warning counts for speech: lights listed behind another warning light the dot
    // silently. The phrase is not started while an earlier one is being spoken. A null AVsizer
    // passes this test, but warningSay returns on it.
    if (found.front() == vehiclestatus::Warning::LightsOn && !(AVsizer && AVsizer->isSpeaking()))
        warningSay(kLightsWarning);
    return true;
}

bool ParentViewController::lightIsOn(const fnd::Value& reply) const {
    return vehiclestatus::lightIsOn(reply);
}

void ParentViewController::warningSay(const std::string& text) {
    if (!AVsizer) return;
    AVsizer->speak({text, kSpeechRate});
}
