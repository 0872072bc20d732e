/*
 * Runs the points page: a head with the user's avatar, name and total, a segmented bar, and a
 * container that shows one of three child pages. The children are built before the head, because
 * the sign-in button targets the task page directly. Avatar and name come from the stored profile,
 * the total from the server's reply, and setData puts both on screen. A sign-in elsewhere arrives
 * as a notification, on which the page rewrites the total from its own label instead of asking the
 * server again.
 */
#include "owner/VQMyMoneyController.h"

#include "connection/JournalEvents.h"
#include "connection/Messages.h"
#include "connection/ProfileFile.h"
#include "connection/defaultSocket.h"
#include "connection/writeJournal.h"
#include "foundation/Log.h"
#include "foundation/Notifications.h"
#include "foundation/RunLoop.h"
#include "owner/OwnerColors.h"
#include "owner/PointsAlerts.h"
#include "owner/PointsRules.h"
#include "owner/VQDetailController.h"
#include "owner/VQRankingController.h"
#include "owner/VQTaskController.h"
#include "owner/VQTaskExplainController.h"
#include "ui/Color.h"
#include "ui/Constraints.h"
#include "ui/Layer.h"
#include "ui/NavigationStack.h"
#include "ui/PageDispatch.h"
#include "ui/SceneRegistry.h"
#include "ui/Screen.h"

namespace {

const char* const kSegments[] = {"任务", "明细", "排行榜"};
const char* const kSegmentEvents[] = {journal::kMoneySegment0, journal::kMoneySegment1,
                                      journal::kMoneySegment2};

}  // namespace

VQMyMoneyController::~VQMyMoneyController() {
    // The observer was registered through a weak pointer, which has already expired by the time a
    // destructor runs, so it is removed by the raw address instead.
    fnd::notifications().removeObserver(this);
}

void VQMyMoneyController::viewDidLoad() {
    setTitle(points::kTitle);
    writeJournal::writeJournalWithFirstNo(journal::kMoney, "");
    setEdgesForExtendedLayout(ui::RectEdge::None);
    view()->setBackgroundColor(owner::kBackground);
    navigationItem().backBarButtonItem = ui::BarButtonItem::withTitle("");

    auto self = this->self<VQMyMoneyController>();
    auto explain = ui::BarButtonItem::withTitle("任务说明");
    explain->setName("taskExplain");
    explain->setTitleTextAttributes({ui::Font::system(14), owner::kBlue});
    explain->setTarget(self, "taskExplain", [](VQMyMoneyController& page) { page.taskExplain(); });
    navigationItem().setRightBarButtonItem(explain);

    // Has to precede headerView, which hands taskVC to the sign-in button as its target; before
    // this call taskVC is still null.
    addChildViewControllers();
    view()->addSubview(headerView());
    view()->addSubview(footerView());
    // Sent once the head exists, since the reply ends in setData, which writes straight to
    // avaratBtn, nameLab and integralNum.
    requestData();
    // The handler holds the page weakly. A strong capture would let the notification centre keep
    // the page alive, and the destructor that removes the observer would not run.
    std::weak_ptr<VQMyMoneyController> weak = self;
    fnd::notifications().addObserver(std::weak_ptr<void>(self), points::kSignInNotification,
                                     [weak](const fnd::Notification&) {
                                         if (auto page = weak.lock()) page->singin();
                                     });
    setbackbutton();
}

void VQMyMoneyController::addChildViewControllers() {
    taskVC = std::make_shared<VQTaskController>();
    detailVC = std::make_shared<VQDetailController>();
    rankingVC = std::make_shared<VQRankingController>();
    // The order is a contract: a child's position here is its segment's index, and segmentAction
    // casts children 0, 1 and 2 to these types in turn.
    for (const ui::PagePtr& child : {ui::PagePtr(taskVC), ui::PagePtr(detailVC), ui::PagePtr(rankingVC)}) {
        addChildViewController(child);
        child->didMoveToParentViewController(this);
    }
    currentViewControl = taskVC;
    const auto screen = ui::screen::bounds();
    // Starts under the head and bar, 165 + 40 = 205, and the 205 taken off the height is the same
    // sum. On a screen 667 high it spans 205 to 667. A change to kHeadHeight or kBarHeight must be
    // carried into that literal.
    containerView = ui::View::create({0, kHeadHeight + kBarHeight, screen.width(), screen.height() - 205});
    containerView->setName("containerView");
    // Just the task page's view is touched. Asking the other two for theirs would load them here
    // and, for the ranking at least, send its request at once.
    containerView->addSubview(taskVC->view());
    view()->addSubview(containerView);
}

ui::ViewPtr VQMyMoneyController::headerView() {
    headView = ui::View::create({0, 0, ui::screen::bounds().width(), kHeadHeight});
    headView->setName("headView");
    headView->layer()->setContents(ui::Image::named("背景图"));
    auto self = this->self<VQMyMoneyController>();

    avaratBtn = ui::Button::create(ui::Button::Type::Custom);
    avaratBtn->setName("avaratBtn");
    avaratBtn->setContentMode(ui::ContentMode::AspectFit);
    // Half of the 70-point side set in layout, which makes the button a circle; clipping is needed
    // for the image to follow the rounded edge.
    avaratBtn->layer()->setCornerRadius(35);
    avaratBtn->setClipsToBounds(true);
    avaratBtn->addTarget(
        self, "personInfo", [](VQMyMoneyController& page) { page.personInfo(); },
        ui::ControlEvent::TouchUpInside);
    headView->addSubview(avaratBtn);

    nameLab = ui::Label::create();
    nameLab->setName("nameLab");
    nameLab->setFont(ui::Font::system(17));
    nameLab->setTextColor(ui::Color::whiteColor());
    nameLab->setTextAlignment(ui::TextAlignment::Center);
    headView->addSubview(nameLab);

    integralNum = ui::Label::create();
    integralNum->setName("integralNum");
    integralNum->setTextColor(ui::Color::whiteColor());
    integralNum->setTextAlignment(ui::TextAlignment::Center);
    headView->addSubview(integralNum);

    signInBtn = ui::Button::create(ui::Button::Type::Custom);
    signInBtn->setName("signInBtn");
    signInBtn->setTitle("+ 签到");
    signInBtn->setTitleColor(ui::Color::whiteColor());
    signInBtn->titleLabel()->setFont(ui::Font::named("Arial-BoldMT", 18));
    signInBtn->setBackgroundColor(owner::kBlue);
    // The button is the head's; the sign-in is the task page's.
    signInBtn->addTarget(
        taskVC, "signIn", [](VQTaskController& page) { page.signIn(); }, ui::ControlEvent::TouchUpInside);
    headView->addSubview(signInBtn);
    // Comes after the four addSubview calls, because the constraints refer to the superview and to
    // the sibling views.
    layout();
    return headView;
}

// Stacks the four controls in one centred column, each hung from the one above. The avatar spans
// 10 to 80, the name 85 to 105, the total 110 to 130 and the button 135 to 160, which leaves 5
// points of the 165-point head. A taller control pushes down all those below it.
void VQMyMoneyController::layout() {
    ui::ViewPtr avatar = avaratBtn, name = nameLab, total = integralNum;
    avatar->makeConstraints([](ui::ConstraintMaker& make) {
        make.width().height().equalTo(70);
        make.centerX().equalToSuperview();
        make.top().equalTo(10);
    });
    name->makeConstraints([&](ui::ConstraintMaker& make) {
        make.width().equalTo(200);
        make.height().equalTo(20);
        make.centerX().equalTo(avatar);
        make.top().equalTo(ui::bottomOf(avatar)).offset(5);
    });
    total->makeConstraints([&](ui::ConstraintMaker& make) {
        make.width().equalTo(200);
        make.height().equalTo(20);
        make.centerX().equalTo(avatar);
        make.top().equalTo(ui::bottomOf(name)).offset(5);
    });
    signInBtn->makeConstraints([&](ui::ConstraintMaker& make) {
        make.width().equalTo(120);
        make.height().equalTo(25);
        make.centerX().equalTo(avatar);
        make.top().equalTo(ui::bottomOf(total)).offset(5);
    });
}

ui::ViewPtr VQMyMoneyController::footerView() {
    const double width = ui::screen::bounds().width();
    auto bar = ui::View::create({0, kHeadHeight, width, kBarHeight});
    bar->setBackgroundColor(ui::Color::whiteColor());
    segmenetcontrol =
        ui::SegmentedControl::create({kSegments[0], kSegments[1], kSegments[2]}, {20, 5, width - 40, 30});
    segmenetcontrol->setName("segmenetcontrol");
    // Gives the longest title more room: on a 375-point screen the third segment gets 335 / 3 +
    // 15, about 126.7 points, where an even share would be about 111.7.
    segmenetcontrol->setWidth((width - 40) / 3 + 15, 2);
    segmenetcontrol->setTintColor(owner::kBlue);
    segmenetcontrol->setTitleTextAttributes({ui::Font::boldSystem(18), owner::kBlue});
    // Agrees with currentViewControl, which addChildViewControllers has set to the task page.
    segmenetcontrol->setSelectedSegmentIndex(0);
    auto self = this->self<VQMyMoneyController>();
    segmenetcontrol->addTarget(
        self, "segmentAction:",
        [](VQMyMoneyController& page, ui::Control& c) {
            // The cast holds because this action is attached to segmenetcontrol alone.
            page.segmentAction(static_cast<ui::SegmentedControl&>(c));
        },
        ui::ControlEvent::ValueChanged);
    bar->addSubview(segmenetcontrol);
    return bar;
}

void VQMyMoneyController::requestData() {
    // With no profile this stays a default Value, not an empty object; setData tells the two apart
    // with is_object.
    loginDataDic = ProfileFile::read().value_or(fnd::Value());
    fnd::Value body = fnd::Value::object();
    points::copyUserId(loginDataDic, body);
    body["typeFlag"] = "1";
    auto self = this->self<VQMyMoneyController>();
    defaultSocket::defaultsocket().requestWithMessageType(
        msg::queryTasks, 0, body, std::static_pointer_cast<defaultScoketDelegate>(self));
}

void VQMyMoneyController::setData() {
    // Without a profile the head shows no avatar and no name.
    if (loginDataDic.is_object()) {
        avatarName = points::avatarName(loginDataDic);
        avaratBtn->setImage(ui::Image::named(avatarName));
        nameLab->setText(points::headName(loginDataDic));
    }
    // Outside the profile test, since the total comes from the reply and can be shown without a
    // profile.
    integralNum->setText(fnd::stringMember(userDic, "userPoint"));
}

void VQMyMoneyController::singin() {
    // Counts from the text on screen, so userDic still holds the total of the last reply, and the
    // next setData shows the server's figure again.
    integralNum->setText(points::countUp(integralNum->text()));
}

// Maps the chosen segment to the child at the same index and swaps it in. From tasks, choosing
// index 2 makes oldViewControl the task page and children[2] the target; currentViewControl moves
// to the ranking only when the transition reports that it finished.
void VQMyMoneyController::segmentAction(ui::SegmentedControl& sender) {
    const int index = sender.selectedSegmentIndex();
    const auto& children = childViewControllers();
    if (children.size() < 3) return;
    taskVC = std::dynamic_pointer_cast<VQTaskController>(children[0]);
    detailVC = std::dynamic_pointer_cast<VQDetailController>(children[1]);
    rankingVC = std::dynamic_pointer_cast<VQRankingController>(children[2]);
    auto current = currentViewControl.lock();
    // A segmented control reports -1 when nothing is selected, so the range tests must stand
    // before the index is used on children. Choosing the page already shown ends here too, without
    // a journal entry.
    if (index < 0 || index > 2 || !current || current == children[static_cast<size_t>(index)]) return;
    oldViewControl = current;
    writeJournal::writeJournalWithFirstNo(kSegmentEvents[index], "");
    const ui::PagePtr target = children[static_cast<size_t>(index)];
    auto weak = weakSelf<VQMyMoneyController>();
    transitionFromViewController(current, target, 0, {}, [weak, target](bool finished) {
        auto page = weak.lock();
        if (!page) return;
        // An unfinished transition puts the old page back as current, so the next tap compares
        // against what is really shown.
        page->currentViewControl = finished ? target : page->oldViewControl.lock();
    });
}

void VQMyMoneyController::personInfo() {
    // The page is made by its registered name, and the push happens only if both the page and a
    // navigation controller exist.
    auto page = ui::SceneRegistry::createPage("VQPersonInfoController");
    if (auto nav = navigationController(); nav && page) nav->pushViewController(page, true);
}

void VQMyMoneyController::taskExplain() {
    if (auto nav = navigationController())
        nav->pushViewController(std::make_shared<VQTaskExplainController>(), true);
}

// Parses the body first and passes just the result to the page's turn on the main thread, where
// userDic must be replaced before setData reads it. A reply that okReply refuses leaves the head
// as it was and raises the alert.
void VQMyMoneyController::getData(const fnd::Bytes& body, long, long, long) {
    fnd::log("callBackStr: " + std::to_string(body.size()) + " bytes");
    auto reply = points::okReply(body);
    ui::dispatchMainForPage(*this,
                            [reply = std::move(reply)](const std::shared_ptr<VQMyMoneyController>& page) {
                                if (!reply) {
                                    points::showFailedAlert();
                                    return;
                                }
                                page->userDic = *reply;
                                page->setData();
                            });
}

void VQMyMoneyController::error(const net::SocketError&) {
    fnd::dispatchMain([] { points::showNetworkAlert(); });  // shown even after the page closed
}
