#pragma once
// "意见反馈": the feedback form. The text (with a hint while empty) and an e-mail address go to
// the service as 104/5 after the checks; the call button dials the service hotline. On a short
// screen the page moves up while the keyboard is shown.

#include <memory>
#include <string>

#include "connection/defaultScoketDelegate.h"
#include "ui/Button.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class OpinionBackViewController : public VQPage,
                                  public defaultScoketDelegate,
                                  public ui::TextViewDelegate,
                                  public ui::TextFieldDelegate {
  public:
    static constexpr const char* kSceneId = "意见反馈";
    static constexpr double kKeyboardStep = 50;

    std::weak_ptr<ui::TextView> TF;
    std::weak_ptr<ui::TextField> emailTF;
    std::weak_ptr<ui::Button> sendUPButton, callCSBT;

    void viewDidLoad() override;
    void backTolast() override;
    void touchesBegan(ui::Point) override;
    void sendUP();
    void callCS();
    void input(ui::TextField& sender);

    void textViewDidBeginEditing(ui::TextView& textView) override;
    void textViewDidEndEditing(ui::TextView& textView) override;
    bool textViewShouldBeginEditing(ui::TextView&) override;
    bool textViewShouldEndEditing(ui::TextView&) override;
    bool textFieldShouldBeginEditing(ui::TextField&) override;
    bool textFieldShouldEndEditing(ui::TextField&) override;

    void getData(const fnd::Bytes& body, long modelNumber, long typeNumber, long errorNumber) override;
    void error(const net::SocketError& error) override;
    void readTimeOut() override;
    void writeTimeOut() override;

  private:
    void addOutlets();
    void failed(const char* title, std::optional<std::string> message);
};

// A second feedback form built in code; no page opens it and it sends nothing.
class VQFeedbackController : public VQPage, public ui::TextViewDelegate, public ui::TextFieldDelegate {
  public:
    static constexpr const char* kHint = " 请填写您的宝贵建议...";
    static constexpr size_t kMaxLength = 250;

    std::shared_ptr<ui::TextView> textView;
    std::shared_ptr<ui::TextField> textField;
    std::shared_ptr<ui::Button> call, submit;
    std::shared_ptr<ui::Label> label;
    // The last change had to be cut to 250 characters.
    bool cut = false;

    void viewDidLoad() override;
    void addSubviews();
    void hiddenKeyboard();

    void textViewDidBeginEditing(ui::TextView& textView) override;
    void textViewDidChange(ui::TextView& textView) override;
    void textViewDidEndEditing(ui::TextView& textView) override;
    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
};
