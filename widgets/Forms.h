#pragma once
// Pieces the forms of every page share: the ready/busy look of their
// buttons, the red "must not be empty" placeholder, the password-strength bar, the 60-second
// code countdown and a form row holding one view.

#include <memory>
#include <string>
#include <string_view>

#include "foundation/RunLoop.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"

namespace widgets {

inline constexpr const char* kGetCodeTitle = "获取验证码";
inline constexpr const char* kRequestFailed = "请求数据失败！";
inline constexpr const char* kPoorNetwork = "网络环境差，请稍后再试";
inline constexpr const char* kPasswordTooShort = "密码长度不能少于6位哦";
inline constexpr const char* kPasswordsDiffer = "两次密码不一致";
inline constexpr const char* kEnterAgain = "请重新输入";
inline constexpr const char* kWrongPhone = "请输入正确的手机号";
inline constexpr int kMinimumPassword = 6;

ui::Color readyColor();
ui::Color pageBackgroundColor();
// Enabled with the ready colour, or disabled and light grey.
void setButtonReady(const std::shared_ptr<ui::Button>& button, bool ready);
// The field's placeholder becomes `text` in red.
void markEmpty(const std::shared_ptr<ui::TextField>& field, const std::string& text);
// Characters as the user counts them.
size_t characters(std::string_view text);

// The three segments under a password field.
struct StrengthBar {
    std::weak_ptr<ui::Label> weakLabel, middleLabel, strongLabel;

    // A row with the three labels, registered under those outlet names.
    ui::TableViewCellPtr makeRow();
    // Empty text greys all three; otherwise weak, weak+middle or all three by strength.
    void show(std::string_view password) const;
};

// The code button's count: it shows 59 … 1 a second apart, then gives the button back ready
// with its title. Starting a count stops one still running, so one timer ever runs.
class CodeCountdown {
  public:
    static constexpr int kSeconds = 60;

    void start(const std::shared_ptr<ui::Button>& button);
    void stop();
    int secondsLeft() const { return state_->seconds; }
    fnd::TimerPtr timer() const { return state_->timer; }

  private:
    struct State {
        int seconds = kSeconds;
        fnd::TimerPtr timer;
        std::weak_ptr<ui::Button> button;
    };
    static void tick(const std::shared_ptr<State>& state);
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// A control action that hands the page its sender as the sender's own class.
template <class Page, class Sender>
auto senderAction(void (Page::*fn)(Sender&)) {
    return [fn](Page& page, ui::Control& control) {
        if (auto* sender = dynamic_cast<Sender*>(&control)) (page.*fn)(*sender);
    };
}

// A text field of a form: its outlet name, placeholder, and the page as its receiver when given.
std::shared_ptr<ui::TextField> formField(const std::string& name, const std::string& placeholder,
                                         const std::shared_ptr<ui::TextFieldDelegate>& delegate = nullptr);
// A button of a form with rounded corners of `radius`.
std::shared_ptr<ui::Button> formButton(const std::string& name, const std::string& title, double radius);

// A table row holding `content` across its width, `inset` points from the left.
ui::TableViewCellPtr viewRow(const ui::ViewPtr& content, double height = ui::TableViewCell::kDefaultHeight,
                             double inset = 15);

// Moves a page's view for the keyboard on a short screen only: `step` points (negative: up) in
// a linear animation of `duration`, then `step` more at once when it completes.
void shiftForKeyboard(const ui::ViewPtr& view, double step, double duration = 0.15);

}  // namespace widgets
