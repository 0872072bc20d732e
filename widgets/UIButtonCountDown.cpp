/*
 * Counts a button down once a second, then clears away the view that holds it. The timer hands
 * each firing to the background queue, where a tick updates the shared run record under its lock
 * and sends button changes to main. The tick that finds no seconds left stops the timer and queues
 * the restore.
 */
#include "widgets/UIButtonCountDown.h"

#include <memory>
#include <mutex>

#include "foundation/Format.h"
#include "foundation/Notifications.h"
#include "foundation/RunLoop.h"
#include "ui/AnimatedImageView.h"

namespace {

// The mutex guards `remaining` and `ended`; the other fields are filled in before the timer starts
// and not reassigned afterwards.
struct CountDownRun {
    std::mutex mutex;
    long remaining = 0;
    bool ended = false;
    ui::ButtonPtr button;
    std::string title;
    std::string countDownTitle;
    ui::Color mainColor;
    ui::Color countColor;
};

void finish(const std::shared_ptr<CountDownRun>& run) {
    auto& button = *run->button;
    button.setBackgroundColor(run->mainColor);
    button.setTitle(run->title);
    button.setUserInteractionEnabled(true);
    // The button is restored first, so one without a superview still gets its title and touches
    // back.
    auto container = button.superview();
    if (!container) return;
    // Removing a container that is already gone changes nothing; the post still follows, and
    // its listener tolerates the repeat.
    container->removeFromSuperview();
    if (!std::dynamic_pointer_cast<ui::AnimatedImageView>(container))
        fnd::notifications().post(kAddGifNotification);
}

// One firing, on the background queue: the counter lives here, the button only on main.
void tick(const std::shared_ptr<CountDownRun>& run, const fnd::TimerPtr& timer) {
    std::lock_guard lock(run->mutex);
    // Ticks already queued when the timer is invalidated stop here, so the ending runs once.
    if (run->ended) return;
    // With a time of 3, ticks show 3, 2 and 1 and the fourth ends the run; zero or less ends on
    // the first.
    if (run->remaining > 0) {
        std::string number = fnd::format("%0.d", run->remaining % 60);
        std::string text = fnd::format("   %@%@", number, run->countDownTitle);
        fnd::dispatchMain([run, text] {
            run->button->setBackgroundColor(run->countColor);
            run->button->setTitle(text);
            run->button->setUserInteractionEnabled(false);
        });
        --run->remaining;
        return;
    }
    run->ended = true;
    timer->invalidate();
    fnd::dispatchMain([run] { finish(run); });
}

}  // namespace

void UIButtonCountDown::startWithTime(const ui::ButtonPtr& button, long time, const std::string& title,
                                      const std::string& countDownTitle, const ui::Color& mainColor,
                                      const ui::Color& countColor) {
    if (!button) return;
    auto run = std::make_shared<CountDownRun>();
    run->remaining = time;
    run->button = button;
    run->title = title;
    run->countDownTitle = countDownTitle;
    run->mainColor = mainColor;
    run->countColor = countColor;
    fnd::Timer::scheduleImmediate(1.0, [run](fnd::Timer& timer) {
        auto self = timer.shared_from_this();
        fnd::dispatchBackground([run, self] { tick(run, self); });
    });
}
