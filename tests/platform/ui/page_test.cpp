/*
 * Runs page lifecycles through the test driver and compares the recorded callbacks, in order, with
 * an expected list. Probe pages, completion blocks and the tab delegate write into one shared log,
 * so a single list shows how their steps interleave. The usual path is to show a root, clear the
 * log, act, let time pass with settle or advance where an animation is pending, and then compare.
 * Weak pointers check that pages that were popped, dismissed or had a block queued are not kept
 * alive.
 */
#include "ui/Page.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/TestRuntime.h"
#include "ui/Driver.h"
#include "ui/NavigationStack.h"
#include "ui/PageDispatch.h"
#include "ui/TabBarController.h"

namespace {

using Log = std::vector<std::string>;

// Writes each lifecycle step as "<name> <step>" into a shared log.
class Probe : public ui::Page {
  public:
    Probe(std::string name, std::shared_ptr<Log> log) : name_(std::move(name)), log_(std::move(log)) {}
    void viewDidLoad() override { note("load"); }
    void viewWillAppear(bool a) override { note(a ? "willAppear animated" : "willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool a) override { note(a ? "willDisappear animated" : "willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }
    void willMoveToParentViewController(ui::Page* p) override { note(p ? "willMove" : "willMove none"); }
    void didMoveToParentViewController(ui::Page* p) override { note(p ? "didMove" : "didMove none"); }
    void note(const std::string& what) { log_->push_back(name_ + " " + what); }

  private:
    std::string name_;
    std::shared_ptr<Log> log_;
};

std::shared_ptr<Probe> probe(const std::string& name, const std::shared_ptr<Log>& log) {
    return std::make_shared<Probe>(name, log);
}

// Only the appearance steps (containment moves filtered out).
Log appearance(const Log& log) {
    Log out;
    // The match is case-sensitive and covers the whole entry: "B willMove none" is dropped and "B
    // load" stays. A probe with "Move" in its name would lose its appearance steps here too.
    for (auto& l : log)
        if (l.find("Move") == std::string::npos) out.push_back(l);
    return out;
}

TEST(PageAppearance, PushPopAndPopToRootRunInThePhoneOrder) {
    // Declared first, so it is destroyed last, after the driver, the pages and the navigation
    // stack.
    vtest::TestRuntime rt;
    ui::Driver d;
    auto log = std::make_shared<Log>();
    auto a = probe("A", log);
    auto nav = ui::NavigationStack::create(a);
    d.showRoot(nav);
    EXPECT_EQ(appearance(*log), (Log{"A load", "A willAppear", "A didAppear"}));

    log->clear();
    auto b = probe("B", log);
    nav->pushViewController(b, true);
    // The "did" steps wait for the animation.
    EXPECT_EQ(appearance(*log), (Log{"B load", "A willDisappear animated", "B willAppear animated"}));
    d.settle();
    EXPECT_EQ(appearance(*log), (Log{"B load", "A willDisappear animated", "B willAppear animated",
                                     "A didDisappear", "B didAppear"}));

    log->clear();
    nav->popViewControllerAnimated(false);
    // Without animation the whole sequence is there before any settle. This compares the
    // unfiltered log, so it also fixes the containment order: the move to no parent is announced
    // before B starts to leave and confirmed after A has appeared.
    EXPECT_EQ(*log, (Log{"B willMove none", "B willDisappear", "A willAppear", "B didDisappear",
                         "A didAppear", "B didMove none"}));

    // Pages in the middle of a pop to root hear nothing; the top leaves, the root comes back.
    auto c = probe("C", log);
    auto e = probe("E", log);
    nav->pushViewController(c, false);
    nav->pushViewController(e, true);
    d.settle();
    // The stack is A, C, E by now. Clearing after the settle drops the entries of both pushes,
    // including E's late "did" steps.
    log->clear();
    nav->popToRootViewControllerAnimated(true);
    d.settle();
    EXPECT_EQ(appearance(*log),
              (Log{"E willDisappear animated", "A willAppear animated", "E didDisappear", "A didAppear"}));
    EXPECT_EQ(nav->viewControllers().size(), 1u);

    // A popped page nobody holds is gone.
    std::weak_ptr<Probe> gone = e;
    // While the test holds e, the weak pointer cannot expire, so its own references go first. A
    // reference left behind in the navigation stack would then fail the check.
    b.reset();
    c.reset();
    e.reset();
    EXPECT_TRUE(gone.expired());
}

TEST(PageAppearance, PresentAndDismissKeepThePresenterAliveAndRunCompletionsLast) {
    vtest::TestRuntime rt;
    ui::Driver d;
    auto log = std::make_shared<Log>();
    auto root = probe("R", log);
    d.showRoot(root);
    log->clear();

    auto m = probe("M", log);
    root->presentViewController(m, true, [log] { log->push_back("presented"); });
    d.settle();
    EXPECT_EQ(*log, (Log{"M load", "R willDisappear animated", "M willAppear animated", "R didDisappear",
                         "M didAppear", "presented"}));
    // Entries are type names and both pages are probes, so this checks the depth and the types but
    // not which page is on top. The next two lines tie the pages to each other.
    EXPECT_EQ(d.presentationStack(),
              (std::vector<std::string>{"(anonymous namespace)::Probe", "(anonymous namespace)::Probe"}));
    EXPECT_EQ(root->presentedViewController(), m);
    EXPECT_EQ(m->presentingViewController(), root);
    // A second presentation from the same context is refused.
    EXPECT_FALSE(root->presentViewController(probe("X", log), false));

    log->clear();
    // Taken before the dismissal, while m still owns the page. Once m is reset, the pointer
    // expires only if the presenter has let go as well.
    std::weak_ptr<Probe> weakM = m;
    m->dismissViewControllerAnimated(false, [log] { log->push_back("dismissed"); });
    EXPECT_EQ(*log, (Log{"M willDisappear", "R willAppear", "M didDisappear", "R didAppear", "dismissed"}));
    m.reset();
    EXPECT_TRUE(weakM.expired());
    EXPECT_EQ(d.visiblePage(), root);
}

// Logs tab selections into the log the probes use, so the moment of the delegate call can be
// compared with the appearance steps. It reads the index from the controller at that moment, so
// "selected 1" also shows that the index was updated before the call.
class TabProbeReceiver : public ui::TabBarControllerDelegate {
  public:
    explicit TabProbeReceiver(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    void tabBarControllerDidSelectViewController(ui::TabBarController& t, ui::Page&) override {
        log_->push_back("selected " + std::to_string(t.selectedIndex()));
    }

  private:
    std::shared_ptr<Log> log_;
};

TEST(PageAppearance, TabSwitchLoadsOnFirstSelectionAndTheBarFollowsTheTopPage) {
    vtest::TestRuntime rt;
    ui::Driver d;
    auto log = std::make_shared<Log>();
    auto menu = probe("T0", log);
    auto other = probe("T1", log);
    auto tabs = ui::TabBarController::create();
    tabs->setViewControllers({ui::NavigationStack::create(menu), ui::NavigationStack::create(other)});
    auto receiver = std::make_shared<TabProbeReceiver>(log);
    tabs->setDelegate(receiver);
    d.showRoot(tabs);
    EXPECT_EQ(appearance(*log), (Log{"T0 load", "T0 willAppear", "T0 didAppear"}));
    EXPECT_EQ(other->loadCount(), 0);

    log->clear();
    ASSERT_TRUE(d.selectTab(1));
    // The new tab's page loads between the old page's willDisappear and its own willAppear, and
    // the delegate hears of the selection after both pages have finished.
    EXPECT_EQ(appearance(*log), (Log{"T0 willDisappear", "T1 load", "T1 willAppear", "T0 didDisappear",
                                     "T1 didAppear", "selected 1"}));
    ASSERT_TRUE(d.selectTab(0));
    ASSERT_TRUE(d.selectTab(1));
    EXPECT_EQ(other->loadCount(), 1);
    ASSERT_TRUE(d.selectTab(0));

    // The menu sets its own flag around the push: the pushed page shows without the tab bar,
    // and the bar comes back on the way back.
    auto detail = probe("D", log);
    menu->setHidesBottomBarWhenPushed(true);
    // The flag is true only during this call and is cleared before the animation settles. The bar
    // still ends up hidden, so the push has to take the flag over when it is called, not when the
    // animation ends.
    menu->navigationController()->pushViewController(detail, true);
    menu->setHidesBottomBarWhenPushed(false);
    d.settle();
    EXPECT_TRUE(tabs->isTabBarHidden());
    EXPECT_EQ(d.navigationStack(),
              (std::vector<std::string>{"(anonymous namespace)::Probe",
                                        "(anonymous namespace)::Probe (animated) (no bottom bar)"}));
    auto refused = d.selectTab(1);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.reason, "the tab bar is hidden");
    ASSERT_TRUE(d.back());
    d.settle();
    EXPECT_FALSE(tabs->isTabBarHidden());
    EXPECT_EQ(d.visiblePage(), menu);
}

TEST(PageAppearance, ChildInsertionAndTransitionReportFinished) {
    vtest::TestRuntime rt;
    ui::Driver d;
    auto log = std::make_shared<Log>();
    auto parent = probe("P", log);
    d.showRoot(parent);
    log->clear();

    auto first = probe("C1", log);
    parent->addChildViewController(first);
    // Asking for first's view loads it, and adding it to a parent already on screen runs both
    // appearance steps at once. The didMove call below is made by hand, which is why it comes last
    // in the list.
    parent->view()->addSubview(first->view());
    first->didMoveToParentViewController(parent.get());
    EXPECT_EQ(*log, (Log{"C1 willMove", "C1 load", "C1 willAppear", "C1 didAppear", "C1 didMove"}));

    // The new child loads on its first use, inside the transition.
    struct Case {
        std::string from, to;
        bool forceUnfinished;
        bool expectedFinished;
    };
    auto current = first;
    for (const Case& c : {Case{"C1", "C2", false, true}, Case{"C2", "C3", true, false}}) {
        auto next = probe(c.to, log);
        parent->addChildViewController(next);
        // Cleared after the child is added, so its willMove stays out of the lists below.
        log->clear();
        if (c.forceUnfinished) ui::Page::forceNextTransitionUnfinished();
        std::optional<bool> finished;
        // Even with a duration of 0 the "did" steps and the completion wait for the driver to
        // advance. The optional tells "not called yet" from "called with false", which the second
        // case needs.
        parent->transitionFromViewController(current, next, 0, nullptr, [&](bool f) { finished = f; });
        EXPECT_EQ(*log, (Log{c.from + " willDisappear", c.to + " load", c.to + " willAppear"}));
        EXPECT_FALSE(finished.has_value());
        d.advance(0);
        EXPECT_EQ(*log, (Log{c.from + " willDisappear", c.to + " load", c.to + " willAppear",
                             c.from + " didDisappear", c.to + " didAppear"}));
        ASSERT_TRUE(finished.has_value());
        EXPECT_EQ(*finished, c.expectedFinished);
        // Checked for both outcomes: a transition reported as unfinished still leaves the new view
        // in place and the old one removed.
        EXPECT_TRUE(next->view()->isDescendantOf(parent->view().get()));
        EXPECT_EQ(current->view()->superview(), nullptr);
        current = next;
    }
    // A transition exchanges views, not children: C1 and C2 remain children of the parent because
    // nothing here removes them.
    EXPECT_EQ(parent->childViewControllers().size(), 3u);
}

// A block queued for a page runs after the current turn while the page lives, does not keep it
// alive, and does nothing once it is gone.
TEST(PageDispatch, BlocksRunOnlyWhileThePageLives) {
    struct ReplyPage : ui::Page {
        std::vector<std::string>* log = nullptr;
    };
    vtest::TestRuntime rt;
    std::vector<std::string> log;
    auto kept = std::make_shared<ReplyPage>();
    auto closed = std::make_shared<ReplyPage>();
    // A plain pointer is enough because the log is declared before both pages and so outlives
    // them.
    kept->log = closed->log = &log;
    ui::dispatchMainForPage(*kept, [](ReplyPage& p) { p.log->push_back("kept"); });
    ui::dispatchMainForPage(*closed, [](ReplyPage& p) { p.log->push_back("closed"); });
    ui::dispatchMainForPage(*kept,
                            [](const std::shared_ptr<ReplyPage>& p) { p->log->push_back("kept again"); });
    EXPECT_TRUE(log.empty());  // queued, not run inline
    std::weak_ptr<ReplyPage> weakClosed = closed;
    // The block for this page is still queued here, so the page expiring at once shows that the
    // queue holds no owning reference.
    closed.reset();
    EXPECT_TRUE(weakClosed.expired());
    rt.runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"kept", "kept again"}));
}

}  // namespace
