/*
 * Checks that touches and direct calls on controls reach the right handlers, and that buttons,
 * simple controls and gesture recognizers show and report the right state. Handlers are registered
 * with a target object, a name and a callable; the control or recognizer later calls them with
 * that target, and the handlers write to a log the test compares. Targets are held weakly, so a
 * test must keep its own shared pointer for as long as it expects calls. Each test creates a
 * TestRuntime before any view and builds its own small view tree, so no state passes between
 * tests.
 */
#include "ui/Controls.h"

#include <gtest/gtest.h>

#include "support/TestRuntime.h"
#include "ui/Button.h"
#include "ui/Gestures.h"
#include "ui/ImageView.h"

namespace {

// A page-like target that logs the actions it receives.
struct Page {
    std::vector<std::string> log;
    // The sender's name goes into the entry, so a test can tell which control fired and not just
    // that something did.
    void login(ui::Control& sender) { log.push_back("login:" + sender.name()); }
    void signIn() { log.push_back("signIn"); }
};

// Member order matters: the runtime is built first and destroyed last, so the views live entirely
// inside its lifetime. The page member is the one strong reference to the target, which lets a
// test end the target's life by resetting it.
struct Wired {
    vtest::TestRuntime rt;
    std::shared_ptr<ui::View> root = ui::View::create({0, 0, 320, 568});
    std::shared_ptr<ui::Button> button = ui::Button::create(ui::Rect{10, 345, 300, 50});
    std::shared_ptr<Page> page = std::make_shared<Page>();
    Wired() {
        button->setName("loginButton");
        button->setTitle("登录");
        root->addSubview(button);
        button->addTarget(
            page, "login:", [](Page& p, ui::Control& s) { p.login(s); }, ui::ControlEvent::TouchUpInside);
    }
};

// The name is what a control lists for an action, while the callable is what runs. Names come back
// in the order the targets were added, and an event with no registration gives an empty list.
TEST(TargetAction, ActionsCarryNamesAndFireForTheirEvents) {
    Wired w;
    auto other = std::make_shared<Page>();  // another object as target
    w.button->addTarget(
        other, "signIn", [](Page& p) { p.signIn(); }, ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(w.button->actionNames(ui::ControlEvent::TouchUpInside),
              (std::vector<std::string>{"login:", "signIn"}));
    EXPECT_TRUE(w.button->actionNames(ui::ControlEvent::ValueChanged).empty());

    // Both actions are registered for TouchUpInside, so a TouchDown must leave the log empty.
    w.button->sendActions(ui::ControlEvent::TouchDown);
    EXPECT_TRUE(w.page->log.empty());
    w.button->sendActions(ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(w.page->log, std::vector<std::string>{"login:loginButton"});
    EXPECT_EQ(other->log, std::vector<std::string>{"signIn"});

    // Removing one target leaves the other; a target that is gone receives nothing.
    w.button->removeTarget(other, "", ui::ControlEvent::AllEvents);
    // AllEvents works as a mask here: the removal above reaches an action registered for
    // TouchUpInside alone, and this query finds the remaining one the same way.
    EXPECT_EQ(w.button->actionNames(ui::ControlEvent::AllEvents), std::vector<std::string>{"login:"});
    // Drops the last strong reference, so the button's remaining action has no live target. The
    // other page was removed earlier, which is why its log must stay at one entry.
    w.page.reset();
    w.button->sendActions(ui::ControlEvent::TouchUpInside);  // no crash, nothing to call
    EXPECT_EQ(other->log.size(), 1u);
}

// Each case runs on a fresh Wired, so a hidden or covering view cannot affect the next one. The
// result of the tap and the log must agree: a tap that reports success has run the action once,
// and a refused tap has run nothing.
TEST(TargetAction, TapFiresOnlyWhenEnabledInteractiveVisibleAndUncovered) {
    struct Case {
        const char* what;
        std::function<void(Wired&)> setUp;
        bool fires;
    };
    const std::vector<Case> cases{
        {"plain", [](Wired&) {}, true},
        {"disabled", [](Wired& w) { w.button->setEnabled(false); }, false},
        {"no interaction", [](Wired& w) { w.button->setUserInteractionEnabled(false); }, false},
        {"hidden", [](Wired& w) { w.button->setHidden(true); }, false},
        {"superview hidden", [](Wired& w) { w.root->setHidden(true); }, false},
        {"covered",
         [](Wired& w) {
             // The cover spans y 300 to 500 and the full width, so the button at y 345 to 395 lies
             // wholly beneath it. It is added after the button and therefore in front of it.
             w.root->addSubview(ui::View::create({0, 300, 320, 200}));
         },
         false},
        {"covered by a non-interactive view",
         [](Wired& w) {
             // Same frame as the cover above, but with interaction off the view is passed over by
             // the touch, which then finds the button behind it.
             auto glass = ui::View::create({0, 300, 320, 200});
             glass->setUserInteractionEnabled(false);
             w.root->addSubview(glass);
         },
         true},
    };
    for (const auto& c : cases) {
        Wired w;
        c.setUp(w);
        EXPECT_EQ(ui::tap(w.button), c.fires) << c.what;
        EXPECT_EQ(w.page->log.size(), c.fires ? 1u : 0u) << c.what;
    }
}

// A look set without a state belongs to Normal. A state with no look of its own takes the Normal
// one, and if Normal has none either the result is empty; a look set for another state is not
// borrowed.
TEST(Button, LooksPerStateFallBackToNormal) {
    vtest::TestRuntime rt;
    auto b = ui::Button::create(ui::Rect{0, 0, 120, 40});
    const auto blue = ui::Color::rgb255(0, 174, 239);
    const auto grey = ui::Color::lightGrayColor();
    b->setTitle("获取验证码");
    b->setTitle("   60s", ui::ControlState::Disabled);
    b->setTitleColor(blue);
    b->setTitleColor(grey, ui::ControlState::Disabled);
    // Set for Selected alone, so the current background must be null until the button is selected.
    b->setBackgroundImage(ui::Image::make("btn_bg", {120, 40}), ui::ControlState::Selected);
    EXPECT_EQ(b->currentTitle(), "获取验证码");
    EXPECT_EQ(b->titleLabel()->text(), "获取验证码");
    EXPECT_EQ(b->currentTitleColor(), blue);
    EXPECT_EQ(b->currentBackgroundImage(), nullptr);
    b->setEnabled(false);
    EXPECT_EQ(b->currentTitle(), "   60s");
    // The label inside the button has to follow the state as well, not just the current...
    // getters, because the label is what gets drawn.
    EXPECT_EQ(b->titleLabel()->textColor(), grey);
    // Enabled again before selecting, so that the button is in the selected state alone and the
    // disabled title cannot apply.
    b->setEnabled(true);
    b->setSelected(true);
    EXPECT_EQ(b->currentTitle(), "获取验证码");  // no selected title: the normal one
    // Stops the test here if the image is absent, since the next line dereferences it.
    ASSERT_NE(b->currentBackgroundImage(), nullptr);
    EXPECT_EQ(b->currentBackgroundImage()->name(), "btn_bg");
    EXPECT_EQ(b->titleForState(ui::ControlState::Highlighted), "获取验证码");
    // A System button has a title colour of its own without one being set.
    EXPECT_EQ(ui::Button::create(ui::Button::Type::System)->currentTitleColor(),
              ui::Color::rgb255(0, 122, 255));
}

// Image and title of a 100-point button with an 8-point image and a 72-point title, as the
// phone places them: insets move a centred part by half their amount and shrink no part.
TEST(Button, PlacesImageAndTitleByInsetsAndAlignment) {
    // Image and title take 8 + 72 = 80 of 100 points. Centred, they start at (100 - 80) / 2 = 10,
    // so the title is at 18. An image inset of 80 then moves it by 40 to 50, and a right title
    // inset of 20 moves the title back by 10 to 8. Aligned left, the inset counts in full, 0 + 80
    // = 80; aligned right, the pair starts at 20.
    vtest::TestRuntime rt;
    using Align = ui::Button::ContentAlignment;
    struct Case {
        const char* what;
        Align align;
        ui::EdgeInsets image, title;
        double imageX, titleX, titleWidth;
    };
    // In the last case the title has 100 - 8 - 40 = 52 points of room, less than its 72, so it is
    // cut to 52. The image is centred together with the cut title: (100 - 8 - 52) / 2 = 20.
    const Case cases[] = {
        {"centred", Align::Center, {}, {}, 10, 18, 72},
        {"centred, arrow inset 80", Align::Center, {0, 80, 0, 0}, {0, 0, 0, 20}, 50, 8, 72},
        {"from the left, arrow inset 80", Align::Left, {0, 80, 0, 0}, {0, 0, 0, 20}, 80, 8, 72},
        {"from the right", Align::Right, {}, {}, 20, 28, 72},
        {"title wider than its room", Align::Center, {}, {0, 0, 0, 40}, 20, 8, 52},
    };
    for (const auto& c : cases) {
        auto b = ui::Button::create(ui::Button::Type::Custom, ui::Rect{0, 0, 100, 50});
        b->setTitle("详细分析");  // 4 × 18 points
        b->setImage(ui::Image::make("arrow", {8, 14}));
        b->setContentHorizontalAlignment(c.align);
        b->setImageEdgeInsets(c.image);
        b->setTitleEdgeInsets(c.title);
        // The frames are results of layout, so every title, image, alignment and inset must be set
        // before this call and the frames read after it.
        b->layoutIfNeeded();
        auto image = b->imageView()->frame(), title = b->titleLabel()->frame();
        EXPECT_EQ(image.x(), c.imageX) << c.what;
        EXPECT_EQ(image.width(), 8) << c.what << ": an inset never shrinks the image";
        // Vertically the image is centred without any inset: (50 - 14) / 2 = 18.
        EXPECT_EQ(image.y(), 18) << c.what;
        EXPECT_EQ(title.x(), c.titleX) << c.what;
        EXPECT_EQ(title.width(), c.titleWidth) << c.what;
    }
}

// All four controls report to one log through the same handler, so the final comparison checks the
// order of the events as well as their text. Any event sent by a setter would show up as an extra
// entry.
TEST(SimpleControls, UserChangesSendValueChangedCodeChangesDoNot) {
    vtest::TestRuntime rt;
    auto page = std::make_shared<Page>();
    auto root = ui::View::create({0, 0, 320, 568});
    auto sw = ui::Switch::create({10, 10, 0, 0});
    auto seg = ui::SegmentedControl::create({"日", "周", "月"}, ui::Rect{85, 80, 150, 29});
    auto slider = ui::Slider::create({10, 200, 200, 20});
    auto dots = ui::PageControl::create({120, 400, 80, 20});
    for (ui::ViewPtr v : std::vector<ui::ViewPtr>{sw, seg, slider, dots}) root->addSubview(v);
    for (ui::ControlPtr c : std::vector<ui::ControlPtr>{sw, seg, slider, dots})
        c->addTarget(
            page, "valueChange:", [](Page& p, ui::Control& s) { p.log.push_back(s.describeExtra()); },
            ui::ControlEvent::ValueChanged);

    // These setters also fix the state the user's changes start from: a switch that is on, the
    // first segment, the slider at half way and three pages with the first one current.
    sw->setOn(true);
    seg->setSelectedSegmentIndex(0);
    slider->setValue(0.5f);
    dots->setNumberOfPages(3);
    EXPECT_TRUE(page->log.empty());

    EXPECT_TRUE(ui::tap(sw));
    EXPECT_FALSE(sw->isOn());
    // Three segments share 150 points, 50 each, so x 110 falls in the one from 100 to 150, which
    // has index 2.
    EXPECT_TRUE(ui::tapAt(seg, {110, 10}));  // the third segment
    EXPECT_EQ(seg->selectedSegmentIndex(), 2);
    slider->slideByUser(7);  // clamped
    EXPECT_EQ(slider->value(), 1.0f);
    // The tap at x 70 of 80 goes one page forward, from 0 to 1, and does not jump to the last
    // page. The logged "page 1/3" therefore shows the zero-based index.
    EXPECT_TRUE(ui::tapAt(dots, {70, 10}));
    EXPECT_EQ(dots->currentPage(), 1);
    EXPECT_EQ(page->log,
              (std::vector<std::string>{"off", "segments [日|周|月] selected 2", "value 1", "page 1/3"}));

    // An index past the end clears the selection, unlike the page control below, which limits 9 to
    // its last page, 2.
    seg->setSelectedSegmentIndex(7);
    EXPECT_EQ(seg->selectedSegmentIndex(), ui::SegmentedControl::kNoSegment);
    // Fixing segment 0 at 30 points leaves 120 for the other two, 60 each, so segment 1 starts at
    // x 30.
    seg->setWidth(30, 0);
    EXPECT_EQ(seg->segmentFrame(1), ui::Rect(30, 0, 60, 29));
    dots->setCurrentPage(9);
    EXPECT_EQ(dots->currentPage(), 2);
}

// The bar keeps the value it was given and limits it when drawing: 1.5 is read back as 1.5, yet
// the filled part is 100 points wide and not 150.
TEST(SimpleControls, ProgressIsStoredRawAndIndicatorsHideWhenStopped) {
    vtest::TestRuntime rt;
    auto bar = ui::ProgressBar::create({0, 0, 100, 2});
    bar->setProgress(1.5f);
    EXPECT_EQ(bar->progress(), 1.5f);
    bar->displayIfNeeded();
    EXPECT_EQ(bar->displayList().ops.back().path, ui::Path::rect({0, 0, 100, 2}));  // drawn full, not beyond

    auto spinner = ui::ActivityIndicator::create();
    EXPECT_EQ(spinner->frame().size, (ui::Size{20, 20}));
    // A new indicator is stopped, and hiding when stopped is on from the start, so it begins
    // hidden.
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isHidden());
    // The spin is a layer animation stored under this key; it must be present while the indicator
    // runs.
    EXPECT_NE(spinner->layer()->animationForKey(ui::ActivityIndicator::kSpinKey), nullptr);
    spinner->stopAnimating();
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_TRUE(spinner->isHidden());
    // Takes effect at once on an indicator that is already stopped, without another start and
    // stop.
    spinner->setHidesWhenStopped(false);
    EXPECT_FALSE(spinner->isHidden());
}

TEST(Gestures, TapsCarryPayloadsAndLongPressesReportStatesAndLocations) {
    vtest::TestRuntime rt;
    auto page = std::make_shared<Page>();
    auto root = ui::View::create({0, 0, 320, 568});
    auto label = ui::Label::create({20, 100, 200, 30});
    // A view with interaction off is passed over by touches, so the recognizer would never see the
    // tap without this.
    label->setUserInteractionEnabled(true);
    root->addSubview(label);
    auto tapper = ui::TapGestureRecognizer::create();
    // The payload travels with the recognizer, and the handler must read it back as the type that
    // was stored, here a string.
    tapper->setPayload("4008208888");
    tapper->addTarget(page, "callPhone:", [](Page& p, ui::GestureRecognizer& g) {
        p.log.push_back(g.payload().get<std::string>() + "@" + g.view()->className());
    });
    label->addGestureRecognizer(tapper);
    EXPECT_TRUE(ui::tap(label));
    EXPECT_EQ(page->log, std::vector<std::string>{"4008208888@ui::Label"});
    EXPECT_FALSE(tapper->tap({1, 1}, 2));  // two taps where one is required

    label->removeGestureRecognizer(tapper);
    // With its recognizer gone the label has nothing to handle the touch, so the tap reports
    // failure.
    EXPECT_FALSE(ui::tap(label));

    auto press = ui::LongPressGestureRecognizer::create();
    std::vector<std::string> states;
    press->addTarget(page, "longPress:", [&](Page&, ui::GestureRecognizer& g) {
        // Passing null asks for the location in the coordinates of the root. The label's origin is
        // (20, 100), so a press at (5, 5) inside it is reported as (25, 105).
        auto p = g.locationInView(nullptr);
        states.push_back(std::to_string(static_cast<int>(g.state())) + "@" + std::to_string(int(p.x)) + "," +
                         std::to_string(int(p.y)));
    });
    label->addGestureRecognizer(press);
    using S = ui::GestureRecognizer::State;
    press->feed(S::Began, {5, 5});
    press->feed(S::Changed, {15, 5});
    press->feed(S::Ended, {15, 5});
    press->feed(S::Failed, {0, 0});  // failing fires no action
    // The leading digits are the numeric values of Began, Changed and Ended, so reordering that
    // enum would break this line.
    EXPECT_EQ(states, (std::vector<std::string>{"1@25,105", "2@35,105", "3@35,105"}));
    // A failure fires no action but still updates the recognizer: both its state and its last
    // location change.
    EXPECT_EQ(press->state(), S::Failed);
    EXPECT_EQ(press->locationInView(label.get()), (ui::Point{0, 0}));
}

// Member functions as actions: with no argument, the control, or the control as its own class
// (a sender of another class does not call it); the target stays weak.
TEST(TargetAction, MemberFunctionsAreActions) {
    // The three signatures cover the accepted forms of a member function: no argument, any
    // control, and a control of one class.
    struct Form {
        std::vector<std::string> log;
        void submit() { log.push_back("submit"); }
        void any(ui::Control& sender) { log.push_back("any:" + sender.name()); }
        void pressed(ui::Button& sender) {
            log.push_back("pressed:" + sender.titleForState(ui::ControlState::Normal).value_or(""));
        }
    };
    vtest::TestRuntime rt;
    auto form = std::make_shared<Form>();
    auto button = ui::Button::create();
    button->setName("ok");
    button->setTitle("确定");
    auto control = ui::Control::create();
    control->setName("plain");
    // Both controls get the same three actions, cast to the base type so that they fit one list.
    // The difference in the log then comes from the sender's class alone.
    for (const auto& c : {std::static_pointer_cast<ui::Control>(button), control}) {
        c->addTarget(form, "submit", &Form::submit, ui::ControlEvent::TouchUpInside);
        c->addTarget(form, "any:", &Form::any, ui::ControlEvent::TouchUpInside);
        c->addTarget(form, "pressed:", &Form::pressed, ui::ControlEvent::TouchUpInside);
    }
    EXPECT_EQ(button->actionNames(ui::ControlEvent::TouchUpInside),
              (std::vector<std::string>{"submit", "any:", "pressed:"}));
    button->sendActions(ui::ControlEvent::TouchUpInside);
    control->sendActions(ui::ControlEvent::TouchUpInside);
    // The plain control leaves no "pressed:" entry because it is not a Button, although that
    // action is registered on it too.
    EXPECT_EQ(form->log,
              (std::vector<std::string>{"submit", "any:ok", "pressed:确定", "submit", "any:plain"}));
    std::weak_ptr<Form> gone = form;
    form.reset();
    // Proves that six registrations on two controls did not keep the form alive.
    EXPECT_TRUE(gone.expired());
    button->sendActions(ui::ControlEvent::TouchUpInside);  // nothing left to call
}

}  // namespace
