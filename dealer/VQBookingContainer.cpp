/*
 * Shows two booking pages under a segmented control and swaps between them. viewDidLoad() builds
 * the bar, then loads both children and shows the first; segmentAction() later moves to the other
 * one. currentViewControl records the page on show and changes only when a transition reports
 * back. The title, the children and the journal codes come from pageTitle(), makeChildren() and
 * journalCode().
 */
#include "dealer/VQBookingContainer.h"

#include "connection/writeJournal.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Screen.h"

namespace {

const ui::Color kBlue = ui::Color::rgb255(0, 174, 239);

}  // namespace

void VQBookingContainer::writeEvent(Moment moment) const {
    // A moment without a code is passed over and nothing is written.
    if (const char* code = journalCode(moment)) writeJournal::writeJournalWithFirstNo(code, "");
}

void VQBookingContainer::viewDidLoad() {
    setTitle(pageTitle());
    writeEvent(Moment::Built);
    setEdgesForExtendedLayout(ui::RectEdge::None);
    // Gives pages pushed from here a back button without text.
    navigationItem().backBarButtonItem = ui::BarButtonItem::withTitle("");
    view()->setBackgroundColor(ui::Color::rgb255(244, 249, 253));
    addRightItem();
    view()->addSubview(segMentView());
    addChildViewControllers();
    setbackbutton();
}

ui::ViewPtr VQBookingContainer::segMentView() {
    const double width = ui::screen::bounds().width();
    auto bar = ui::View::create({0, 0, width, kBarHeight});
    bar->setName("segmentBar");
    bar->setBackgroundColor(ui::Color::whiteColor());
    segmenetcontrol = ui::SegmentedControl::create({kFirstSegment, kSecondSegment}, {50, 5, width - 100, 35});
    segmenetcontrol->setName("segmenetcontrol");
    // Must agree with currentViewControl, which starts as the first child.
    segmenetcontrol->setSelectedSegmentIndex(0);
    segmenetcontrol->setTintColor(kBlue);
    segmenetcontrol->setTitleTextAttributes({ui::Font::boldSystem(18), kBlue});
    auto self = this->self<VQBookingContainer>();
    segmenetcontrol->addTarget(self, "segmentAction:", &VQBookingContainer::segmentAction,
                               ui::ControlEvent::ValueChanged);
    bar->addSubview(segmenetcontrol);
    return bar;
}

void VQBookingContainer::addChildViewControllers() {
    // The order counts: the first child belongs to segment 0 and the second to segment 1, and
    // segmentAction() finds them again by position.
    std::tie(protectVC, repairVC) = makeChildren();
    for (const auto& child : {protectVC, repairVC}) {
        addChildViewController(child);
        child->didMoveToParentViewController(this);
    }
    currentViewControl = protectVC;
    const ui::Rect screen = ui::screen::bounds();
    contentView = ui::View::create({0, kBarHeight, screen.width(), screen.height() - kContentShortfall});
    contentView->setName("contentView");
    contentView->setBackgroundColor(ui::Color::lightGrayColor());
    // Setting the frames loads both pages now, the hidden one too.
    for (const auto& child : {protectVC, repairVC}) child->view()->setFrame(contentView->bounds());
    // Only the first page goes into the content view here; the other enters through the
    // transition.
    contentView->addSubview(protectVC->view());
    view()->addSubview(contentView);
}

void VQBookingContainer::segmentAction(ui::SegmentedControl& sender) {
    const int index = sender.selectedSegmentIndex();
    const auto& children = childViewControllers();
    if (children.size() < 2) return;
    protectVC = children[0];
    repairVC = children[1];
    auto current = currentViewControl.lock();
    if (!current) return;
    // The chosen page is already on show, so neither a journal entry nor a transition follows.
    // With the first page showing, index 1 passes this test and index 0 stops here.
    if ((current == protectVC && index == 0) || (current == repairVC && index == 1)) return;
    oldViewControl = current;
    ui::PagePtr target;
    if (index == 1) {
        writeEvent(Moment::ToSecond);
        target = repairVC;
    } else if (index == 0) {
        writeEvent(Moment::ToFirst);
        target = protectVC;
    } else {
        // An index other than 0 or 1, as when no segment is selected, leaves the current page in
        // place.
        return;
    }
    auto weak = weakSelf<VQBookingContainer>();
    transitionFromViewController(current, target, 0, {}, [weak, target](bool finished) {
        auto page = weak.lock();
        if (!page) return;
        // If the transition did not finish, the page shown before stays the current one, so the
        // next tap is compared with what is really on screen. The container is held weakly and may
        // be gone by then.
        page->currentViewControl = finished ? target : page->oldViewControl.lock();
    });
}
