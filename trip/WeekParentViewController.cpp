/*
 * Builds a segmented control over an empty content view and swaps child pages into that view.
 * viewDidLoad lays both out, then makes and shows the day page; after that each change of segment
 * goes through valueChange, which attaches the chosen page and detaches the one before. The fields
 * day_, week_ and month_ own the pages, while currentVC only notes weakly which one is shown. A
 * child takes its frame from the content view, so layout has to come before the first child is
 * made.
 */
#include "trip/WeekParentViewController.h"

#include "connection/JournalEvents.h"
#include "connection/writeJournal.h"
#include "trip/TripSharing.h"
#include "ui/Constraints.h"
#include "ui/SceneRegistry.h"

void WeekParentViewController::loadView() {
    auto root = ui::View::create({0, 0, 320, 568});
    root->setBackgroundColor(ui::Color::whiteColor());
    auto segments = ui::SegmentedControl::create({"本日", "本周", "本月"});
    segments->setName("mySegmented");
    root->addSubview(segments);
    mySegmented = segments;
    auto content = ui::View::create();
    content->setName("myView");
    root->addSubview(content);
    myView = content;
    setView(root);
}

void WeekParentViewController::viewDidLoad() {
    VQPage::viewDidLoad();
    writeJournal::writeJournalWithFirstNo(journal::kTravelWeekParent, "");
    writeJournal::writeJournalWithFirstNo(journal::kStatisticsLoaded, "");
    setbackbutton();
    initView();
    setTitle(kTitle);

    auto self = this->self<WeekParentViewController>();
    auto item = ui::BarButtonItem::withTitle("分享");
    item->setName("share");
    item->setTarget(self, "share:", [](WeekParentViewController& page) { page.share(); });
    navigationItem().setRightBarButtonItem(item);
    if (auto segments = mySegmented.lock()) {
        // The first segment is selected before the handler is attached; the day page is put in
        // directly below and needs no change event.
        segments->setSelectedSegmentIndex(0);
        segments->addTarget(
            self, "valueChange:",
            [](WeekParentViewController& page, ui::Control& sender) {
                if (auto s = dynamic_cast<ui::SegmentedControl*>(&sender)) page.valueChange(*s);
            },
            ui::ControlEvent::ValueChanged);
    }

    auto day = myTravelTableView();
    // Without a day page the content view stays empty and currentVC unset; a later switch then
    // adds its page without a transition.
    if (!day) return;
    addChildViewController(day);
    day->didMoveToParentViewController(this);
    if (auto content = myView.lock()) content->addSubview(day->view());
    currentVC = day;
}

void WeekParentViewController::initView() {
    auto segments = mySegmented.lock();
    auto content = myView.lock();
    if (!segments || !content) return;
    segments->makeConstraints([](ui::ConstraintMaker& make) {
        make.top().equalTo(80);
        make.centerX().equalToSuperview();
        make.width().equalTo(150);
        make.height().equalTo(ui::SegmentedControl::kHeight);
    });
    // The content view fills what is left under the control: its top lies at 80 + kHeight + 5.
    content->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(ui::bottomOf(segments)).offset(5);
        make.left().right().bottom().equalToSuperview();
    });
    // Resolves the constraints at once, so that the content view has real bounds when the first
    // child asks for them.
    view()->layoutIfNeeded();
}

// The field is passed by reference and filled here, so later switches get the same page with its
// state. If making the page fails, the field stays empty and the next call tries again.
ui::PagePtr WeekParentViewController::child(ui::PagePtr& field, const char* sceneId) {
    if (!field) {
        // A container that has no storyboard of its own falls back to the registry named "Main".
        auto board = storyboard() ? storyboard() : ui::SceneRegistry::named("Main");
        field = board ? board->instantiateViewControllerWithIdentifier(sceneId) : nullptr;
        if (!field) return nullptr;
        view()->layoutIfNeeded();
        // Made at the content view's bounds, then following the content view when the page takes
        // the screen's size.
        if (auto content = myView.lock()) field->view()->setFrame(content->bounds());
        field->view()->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                           ui::Autoresizing::FlexibleHeight);
    }
    return field;
}

ui::PagePtr WeekParentViewController::myTravelTableView() {
    return child(day_, kDayScene);
}

ui::PagePtr WeekParentViewController::myWeekAndMonthTableView() {
    return child(week_, kWeekScene);
}

ui::PagePtr WeekParentViewController::monthTableView() {
    return child(month_, kMonthScene);
}

void WeekParentViewController::valueChange(ui::SegmentedControl& sender) {
    const int i = sender.selectedSegmentIndex();
    // The index must be 0, 1 or 2 for day, week or month; anything else is dropped before it
    // reaches the journal.
    if (i < 0 || i > 2) return;
    writeJournal::writeJournalWithFirstNo(journal::statisticsSegment(i), "");
    auto target = i == 0 ? myTravelTableView() : i == 1 ? myWeekAndMonthTableView() : monthTableView();
    auto current = currentVC.lock();
    // The journal already has the tap, but nothing moves when the page could not be made or is the
    // one on show. Without this check the shown page would be detached from itself further down.
    if (!target || target == current) return;
    addChildViewController(target);
    target->didMoveToParentViewController(this);
    if (current) {
        // The new page comes in before the old one is taken out, with no animation time. The old
        // page loses its view's place and its parent but is not destroyed, since its owning field
        // still holds it.
        transitionFromViewController(current, target, 0, nullptr, [](bool) {});
        current->willMoveToParentViewController(nullptr);
        current->view()->removeFromSuperview();
        current->removeFromParentViewController();
    } else if (auto content = myView.lock()) {
        content->addSubview(target->view());
    }
    currentVC = target;
}

void WeekParentViewController::backTolast() {
    writeJournal::writeJournalWithFirstNo(journal::kStatisticsBack, "");
    VQPage::backTolast();
}

void WeekParentViewController::share() {
    auto self = this->self<WeekParentViewController>();
    // This page is handed over twice: as the page to picture and, held weakly, as the receiver
    // whose didFinishShare gets the outcome.
    trip::shareTripPage(self, std::static_pointer_cast<kits::ShareReceiver>(self), journal::kStatisticsShare,
                        shareTaskReply_);
}

void WeekParentViewController::didFinishShare(const kits::ShareResponse& response) {
    trip::shareFinished(response);
}
