/*
 * Supplies the building blocks of form pages: fields, buttons, table rows, a password strength bar
 * and a countdown on a button. Rows are made by wrapping a view with viewRow, which the strength
 * bar uses too. The countdown keeps its count, timer and button in one shared state object, and
 * its timer reaches that object weakly; start begins a run, tick carries it on, and either tick or
 * stop ends it.
 */
#include "widgets/Forms.h"

#include "connection/writeJournal.h"
#include "foundation/Text.h"
#include "ui/Animation.h"
#include "ui/Screen.h"

namespace widgets {

ui::Color readyColor() {
    return ui::Color::rgb255(0, 174, 239);
}

ui::Color pageBackgroundColor() {
    return ui::Color::rgb255(244, 249, 253);
}

// A missing button is accepted, which tick relies on when the page's button has already gone.
void setButtonReady(const std::shared_ptr<ui::Button>& button, bool ready) {
    if (!button) return;
    button->setEnabled(ready);
    button->setBackgroundColor(ready ? readyColor() : ui::Color::lightGrayColor());
}

void markEmpty(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
    if (!field) return;
    field->setPlaceholder(text);
    field->setPlaceholderColor(ui::Color::redColor());
}

size_t characters(std::string_view text) {
    // Counts UTF-16 units: a common Chinese character counts as one, while most emoji count as two
    // or more.
    return fnd::utf16Length(text);
}

ui::TableViewCellPtr StrengthBar::makeRow() {
    auto row = ui::View::create({0, 0, ui::screen::bounds().width() - 30, 10});
    // On a 320-point screen the row is 290 wide and a third is about 96.7. Each label is 2 points
    // narrower than that, which leaves a gap between the bars.
    const double third = row->frame().width() / 3;
    const char* names[] = {"weakLabel", "middleLabel", "strongLabel"};
    const char* texts[] = {"弱", "中", "强"};
    std::weak_ptr<ui::Label>* outlets[] = {&weakLabel, &middleLabel, &strongLabel};
    for (int i = 0; i < 3; ++i) {
        auto label = ui::Label::create({i * third, 0, third - 2, 10});
        label->setName(names[i]);
        label->setText(texts[i]);
        // Small enough to sit inside its 10-point bar.
        label->setFont(ui::Font::system(9));
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setBackgroundColor(ui::Color::lightGrayColor());
        row->addSubview(label);
        *outlets[i] = label;
    }
    return viewRow(row, 20);
}

void StrengthBar::show(std::string_view password) const {
    // An empty password gets -1, below the lowest level, so all three bars turn grey. Level 1
    // lights the first two bars and leaves the third grey.
    const int level = password.empty() ? -1 : writeJournal::judgePasswordStrength(password);
    auto paint = [](const std::weak_ptr<ui::Label>& weak, bool on, const ui::Color& color) {
        if (auto label = weak.lock()) label->setBackgroundColor(on ? color : ui::Color::lightGrayColor());
    };
    paint(weakLabel, level >= 0, ui::Color::rgb255(252, 114, 114));
    paint(middleLabel, level >= 1, ui::Color::rgb255(252, 192, 114));
    paint(strongLabel, level >= 2, ui::Color::rgb255(126, 220, 10));
}

void CodeCountdown::start(const std::shared_ptr<ui::Button>& button) {
    // Ends a run still going, so two timers never count the same state down twice as fast.
    stop();
    state_->seconds = kSeconds;
    state_->button = button;
    // The state holds the timer, so a strong reference in the timer's closure would keep both
    // alive after the owner is gone.
    std::weak_ptr<State> weak = state_;
    // The first tick comes after one second, so the first number shown is one less than kSeconds.
    // Until then the button is left as the caller set it.
    state_->timer = fnd::Timer::schedule(1.0, true, [weak](fnd::Timer& timer) {
        auto state = weak.lock();
        if (!state) {
            // The page is gone; its count goes with it.
            timer.invalidate();
            return;
        }
        tick(state);
    });
}

void CodeCountdown::stop() {
    // Only the timer ends here; the button keeps its title and its enabled state.
    if (state_->timer) state_->timer->invalidate();
    state_->timer.reset();
}

void CodeCountdown::tick(const std::shared_ptr<State>& state) {
    state->seconds -= 1;
    auto button = state->button.lock();
    // While time remains only the title changes. At zero the timer is stopped first, then the
    // count is restored and the button made usable again with its normal title.
    if (state->seconds > 0) {
        if (button) button->setTitle(std::to_string(state->seconds));
        return;
    }
    if (state->timer) state->timer->invalidate();
    state->timer.reset();
    state->seconds = kSeconds;
    setButtonReady(button, true);
    if (button) button->setTitle(std::string(kGetCodeTitle));
}

std::shared_ptr<ui::TextField> formField(const std::string& name, const std::string& placeholder,
                                         const std::shared_ptr<ui::TextFieldDelegate>& delegate) {
    auto field = ui::TextField::create({0, 0, ui::screen::bounds().width() - 30, 30});
    field->setName(name);
    field->setPlaceholder(placeholder);
    if (delegate) field->setDelegate(delegate);
    return field;
}

std::shared_ptr<ui::Button> formButton(const std::string& name, const std::string& title, double radius) {
    auto button = ui::Button::create(ui::Rect{0, 0, ui::screen::bounds().width() - 30, 34});
    button->setName(name);
    button->setTitle(title);
    button->setBackgroundColor(readyColor());
    button->layer()->setCornerRadius(radius);
    button->setClipsToBounds(true);
    return button;
}

ui::TableViewCellPtr viewRow(const ui::ViewPtr& content, double height, double inset) {
    auto cell = ui::TableViewCell::create();
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    auto f = content->frame();
    // The content keeps its size but loses its own origin. A height of 20 with content 10 high
    // gives y 5. The height serves only this centring; the cell is not sized by it, so the table
    // has to use the same row height.
    content->setFrame({inset, (height - f.height()) / 2, f.width(), f.height()});
    cell->contentView()->addSubview(content);
    return cell;
}

void shiftForKeyboard(const ui::ViewPtr& view, double step, double duration) {
    // Other screens are left as they are.
    if (!ui::screen::isShort()) return;
    std::weak_ptr<ui::View> weak = view;
    auto move = [weak, step] {
        auto v = weak.lock();
        if (!v) return;
        auto f = v->frame();
        f.origin.y += step;
        v->setFrame(f);
    };
    ui::animate(duration, 0, ui::Curve::Linear, move, [move](bool) { move(); });
}

}  // namespace widgets
