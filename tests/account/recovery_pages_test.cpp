// Password recovery against the local service: by phone with its 60-second count on the
// virtual clock, and by e-mail on the form laid over it, including refusals without a text.

#include <gtest/gtest.h>

#include "RegistrationFixture.h"
#include "account/FindbackPassWordMailTableViewController.h"
#include "account/FindbackPasswordTableViewController.h"
#include "connection/Messages.h"

namespace {

using accounttest::RegistrationTest;
using PhonePage = FindbackPasswordTableViewController;
using MailPage = FindbackPassWordMailTableViewController;

constexpr const char* kPhone = "13900000002";  // the fixture account's number
constexpr const char* kMail = "z@example.com";

// A phone page is opened afresh for each test. The page's fields and buttons are weak pointers, so
// tests lock them at each use, and `page` keeps the page itself alive until the test ends.
class RecoveryTest : public RegistrationTest {
  protected:
    void SetUp() override {
        RegistrationTest::SetUp();
        page = open<PhonePage>(PhonePage::kSceneId);
    }
    // Calls back() without a check, so an alert must have been raised before this is used.
    ui::ModalRecord lastRecord() const { return driver.alertLog().back(); }
    // Reads the fixture account from the service's world and dereferences it unchecked. The stored
    // value is the SHA-512 digest, so tests compare digests and not the password.
    std::string digestOfUser() const { return world->findUser(accounttest::kUserName)->passwordDigest; }

    std::shared_ptr<PhonePage> page;
};

TEST_F(RecoveryTest, PhoneCodeCountsDownAndTheCodeSetsANewPassword) {
    struct Case {
        std::string phone, alert;
    };
    // The expected alert has two parts divided by a bar, and here the second part is empty. An
    // empty number and one of three digits get different texts.
    for (const Case& c : {Case{"", "请输入手机号|"}, Case{"123", "请输入正确的手机号|"}}) {
        page->phoneTextField.lock()->setText(c.phone);
        ASSERT_TRUE(driver.tap("getCodeButton"));
        driver.settle();
        EXPECT_EQ(lastAlert(), c.alert);
        ASSERT_TRUE(driver.answerAlert("确定"));
    }
    // Both numbers were refused on the page itself. This has to stand before the valid number is
    // sent, which adds a body.
    EXPECT_TRUE(bodiesOf(msg::sendSmsCode).empty());

    page->phoneTextField.lock()->setText(kPhone);
    ASSERT_TRUE(driver.tap("getCodeButton"));
    // Checked before the exchange runs: the tap itself disables the button, so a second request
    // can't start while the first is waiting.
    EXPECT_FALSE(page->getCodeButton.lock()->isEnabled());
    finishExchanges();
    EXPECT_EQ(lastAlert(), "|验证码已发送到您的手机");
    ASSERT_TRUE(driver.answerAlert("确定"));
    EXPECT_EQ(bodiesOf(msg::sendSmsCode).back(), (fnd::Value{{"phone", kPhone}}));
    auto code = world->codeFor(kPhone);
    ASSERT_TRUE(code);

    // The count runs from 60: one second gives 59, 58 more give 1, and the sixtieth brings the
    // normal title back instead of showing 0.
    driver.advance(1);
    EXPECT_EQ(titleOf("getCodeButton"), "59");
    EXPECT_FALSE(page->getCodeButton.lock()->isEnabled());
    driver.advance(58);
    EXPECT_EQ(titleOf("getCodeButton"), "1");
    driver.advance(1);
    EXPECT_EQ(titleOf("getCodeButton"), "获取验证码");
    EXPECT_TRUE(page->getCodeButton.lock()->isEnabled());
    // The counter is back at its full value and the timer is gone, so the next request can count a
    // whole minute again.
    EXPECT_EQ(page->oneMinute(), 60);
    EXPECT_FALSE(page->myTimer());

    // A wrong code first, then the right one.
    page->passwordTextField.lock()->setText("newpass1");
    page->passwordCheckTextField.lock()->setText("newpass1");
    // The two passwords agree and are long enough, so the code is the one thing left to refuse.
    page->phoneCodeTextField.lock()->setText("wrong");
    ASSERT_TRUE(driver.tap("uploadButton"));
    // The button is off while the reset is on its way and must come back after a refusal, or the
    // second try below could not be made.
    EXPECT_FALSE(page->uploadButton.lock()->isEnabled());
    finishExchanges();
    EXPECT_EQ(lastAlert(), "验证码无效|验证码错误");
    EXPECT_TRUE(page->uploadButton.lock()->isEnabled());
    ASSERT_TRUE(driver.answerAlert("确定"));
    // Only the code changes. The passwords typed before the refusal are still in their fields and
    // are sent again.
    page->phoneCodeTextField.lock()->setText(*code);
    ASSERT_TRUE(driver.tap("uploadButton"));
    finishExchanges();
    EXPECT_EQ(lastAlert(), "密码修改成功|");
    EXPECT_EQ(digestOfUser(), SHAHelper::getSha512("newpass1"));
    // The last body is the accepted one, as the wrong code sent a body too. Comparing it whole
    // also catches an extra member.
    const auto sent = bodiesOf(msg::resetPassword).back();
    EXPECT_EQ(sent, (fnd::Value{
                        {"phone", kPhone}, {"sign", *code}, {"passWord", SHAHelper::getSha512("newpass1")}}));
}

// A refusal must not start the 60-second count: the button is free again without the clock being
// advanced, and no timer exists.
TEST_F(RecoveryTest, RefusedPhoneCodeFreesTheButtonAtOnce) {
    page->phoneTextField.lock()->setText("13911112222");
    ASSERT_TRUE(driver.tap("getCodeButton"));
    finishExchanges();
    const auto record = lastRecord();
    EXPECT_EQ(record.message.value_or(""), "此号码未注册");
    // The service's text serves as the message and as the title of the single button, which is why
    // the alert is answered by index below.
    EXPECT_EQ(record.buttons, std::vector<std::string>{"此号码未注册"});
    EXPECT_TRUE(page->getCodeButton.lock()->isEnabled());
    EXPECT_FALSE(page->myTimer());
    // A short password is refused before anything is sent.
    ASSERT_TRUE(driver.answerAlert(0));
    page->phoneCodeTextField.lock()->setText("1");
    // Five characters, one short of the six required. The check field differs as well, so the
    // alert shows that length is tested before equality.
    page->passwordTextField.lock()->setText("abc12");
    page->passwordCheckTextField.lock()->setText("x");
    ASSERT_TRUE(driver.tap("uploadButton"));
    driver.settle();
    EXPECT_EQ(lastAlert(), "密码长度不能少于6位哦|");
    EXPECT_TRUE(bodiesOf(msg::resetPassword).empty());
}

TEST_F(RecoveryTest, MailFormLiesOverThePageAndItsRefusalsCanBeClosed) {
    auto picked = driver.selectSegment("mySegmentedControl", 1);
    ASSERT_TRUE(picked) << picked.reason;
    driver.settle();
    ASSERT_EQ(page->childViewControllers().size(), 1u);
    auto mail = std::dynamic_pointer_cast<MailPage>(page->childViewControllers().front());
    ASSERT_TRUE(mail);
    // The phone page's own control stands at 0 again although the form is open, and the form has a
    // control of its own.
    EXPECT_EQ(page->mySegmentedControl.lock()->selectedSegmentIndex(), 0);
    // The phone page beneath has a button known as "getCodeButton" too, so the form's button is
    // tapped through its pointer and not by name.
    auto codeButton = mail->getCodeButton.lock();

    // Refused with the service's text: it names the button too.
    mail->vinTextField.lock()->setText(accounttest::kVin);
    // On this form `phoneTextField` takes the e-mail address. The VIN is the account's, so the
    // mismatch comes from the address.
    mail->phoneTextField.lock()->setText("other@example.com");
    ASSERT_TRUE(driver.tap(codeButton));
    finishExchanges();
    EXPECT_EQ(lastRecord().message.value_or(""), "VIN码与邮箱不匹配");
    EXPECT_EQ(lastRecord().buttons, std::vector<std::string>{"VIN码与邮箱不匹配"});
    ASSERT_TRUE(driver.answerAlert(0));
    EXPECT_TRUE(codeButton->isEnabled());

    // Refused without a text: the alert still has a button that closes it.
    service->socket().script(msg::sendMailCode, sim::SocketReply::json(fnd::Value{{"errCode", "1"}}));
    // The scripted reply has an error code and no text, so the page must supply the button title
    // itself.
    ASSERT_TRUE(driver.tap(codeButton));
    finishExchanges();
    EXPECT_FALSE(lastRecord().message);
    EXPECT_EQ(lastRecord().buttons, std::vector<std::string>{"确定"});
    ASSERT_TRUE(driver.answerAlert("确定"));
    EXPECT_TRUE(driver.panelsOnScreen().empty());
    // The script goes before the next request, which has to be answered from the world's own data.
    service->socket().clearScripts();

    // The right address: a code by e-mail and a new password.
    mail->phoneTextField.lock()->setText(kMail);
    ASSERT_TRUE(driver.tap(codeButton));
    finishExchanges();
    EXPECT_EQ(lastAlert(), "|验证码已发送到您邮箱");
    ASSERT_TRUE(driver.answerAlert("确定"));
    // The world files a code under the address it was sent to, so the e-mail address is the key
    // here.
    auto code = world->codeFor(kMail);
    ASSERT_TRUE(code);
    mail->phoneCodeTextField.lock()->setText(*code);
    mail->passwordTextField.lock()->setText("mailpass9");
    mail->passwordCheckTextField.lock()->setText("mailpass9");
    ASSERT_TRUE(driver.tap(mail->uploadButton.lock()));
    finishExchanges();
    EXPECT_EQ(lastAlert(), "密码修改成功|");
    EXPECT_EQ(digestOfUser(), SHAHelper::getSha512("mailpass9"));
    // Unlike the phone reset, this body names the account by "mail" and adds "userVin". The keys
    // are compared as a list, so their order counts too.
    const auto reset = bodiesOf(msg::resetPassword).back();
    std::vector<std::string> keys;
    for (const auto& [key, value] : reset.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"mail", "sign", "passWord", "userVin"}));

    // The first segment takes the form away.
    ASSERT_TRUE(driver.answerAlert("确定"));
    mail->mySegmentedControl.lock()->selectByUser(0);
    driver.settle();
    // The test still holds `mail`, so the form object lives on. What is checked is that it left
    // the page's children and its view left the screen.
    EXPECT_TRUE(page->childViewControllers().empty());
    EXPECT_FALSE(mail->view()->superview());
}

}  // namespace
