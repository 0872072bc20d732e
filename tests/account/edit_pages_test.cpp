// The personal information editors against the local service: the phone and e-mail change
// pages end to end into the personal information row, one countdown at a time, and the
// single-field editor's rules on "完成".

#include <gtest/gtest.h>

#include "RegistrationFixture.h"
#include "account/VQEditEmailViewController.h"
#include "account/VQEditPersonInfoController.h"
#include "account/VQEditPhoneViewController.h"
#include "foundation/Log.h"

namespace {

using accounttest::RegistrationTest;

constexpr const char* kPhone = "13900000002";
constexpr const char* kMail = "z@example.com";

class EditPagesTest : public RegistrationTest {
  protected:
    void SetUp() override {
        RegistrationTest::SetUp();
        logInDirectly();
        // The account has a phone number of its own, so its row opens the change page.
        fnd::Value profile = accounttest::profileFixture();
        profile["commonPhone"] = kPhone;
        ASSERT_TRUE(ProfileFile::write(profile));
        world->editUser(accounttest::kUserName,
                        [](sim::AccountUser& u) { u.profile["commonPhone"] = kPhone; });
        person = open<VQPersonInfoController>(VQPersonInfoController::kSceneId);
    }
    template <class T>
    std::shared_ptr<T> openRow(int row) {
        EXPECT_TRUE(person->tableView()->selectRowByUser({0, row}));
        driver.settle();
        auto page = std::dynamic_pointer_cast<T>(driver.visiblePage());
        EXPECT_TRUE(page);
        return page;
    }
    fnd::Value serviceProfile() const { return world->findUser(accounttest::kUserName)->profile; }

    std::shared_ptr<VQPersonInfoController> person;
};

TEST_F(EditPagesTest, PhoneChangeWithACodeByMailUpdatesThePhoneRow) {
    auto page = openRow<VQEditPhoneViewController>(VQPersonInfoController::kPhoneRow);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->email()->text(), kMail);

    // Checks before anything is sent: empty fields turn red, then the repeat must match.
    ASSERT_TRUE(driver.tap("submitBtn"));
    driver.settle();
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(page->VerifiCode.lock()->placeholder(), "验证码不能为空");
    EXPECT_EQ(page->newphone()->placeholder(), "手机号不能为空");
    page->VerifiCode.lock()->setText("1");
    page->newphone()->setText(" 13812345678 ");
    ASSERT_TRUE(driver.tap("submitBtn"));
    driver.settle();
    EXPECT_EQ(lastAlert(), "两次输入手机号不一致|");
    ASSERT_TRUE(driver.answerAlert("确定"));
    EXPECT_TRUE(bodiesOf(msg::changePhone).empty());

    ASSERT_TRUE(driver.tap("getCode"));
    EXPECT_TRUE(page->MYactivity->isAnimating());
    finishExchanges();
    EXPECT_EQ(lastAlert(), "验证码已发送到您的邮箱|");
    ASSERT_TRUE(driver.answerAlert("确定"));
    EXPECT_EQ(bodiesOf(msg::sendMailCode).back(), (fnd::Value{{"userId", "20000002"}, {"mail", kMail}}));
    auto code = world->codeFor(kMail);
    ASSERT_TRUE(code);

    page->VerifiCode.lock()->setText(*code);
    page->newphone()->setText("13812345678");
    page->confirmphone()->setText("13812345678");
    ASSERT_TRUE(driver.tap("submitBtn"));
    finishExchanges();
    EXPECT_EQ(lastAlert(), "手机号修改成功|");
    EXPECT_EQ(driver.visiblePage(), person);
    EXPECT_EQ(person->infoContents[VQPersonInfoController::kPhoneRow], "13812345678");
    EXPECT_EQ(person->loginDataDic["commonPhone"], "13812345678");
    EXPECT_EQ(fnd::stringMember(serviceProfile(), "commonPhone"), "13812345678");
    // The file is the personal information page's to write when the user saves.
    EXPECT_EQ(fnd::stringMember(*ProfileFile::read(), "commonPhone"), kPhone);
    // The replies were logged by their keys only.
    for (const auto& line : rt.runtime().log().lines())
        if (line.rfind("dic is:", 0) == 0) {
            EXPECT_NE(line.find(" bytes, errCode "), std::string::npos) << line;
        }
    EXPECT_FALSE(rt.runtime().log().contains("13812345678"));
}

TEST_F(EditPagesTest, EmailChangeWithACodeBySmsUpdatesTheEmailRowWithOneCountdown) {
    auto page = openRow<VQEditEmailViewController>(VQPersonInfoController::kEmailRow);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->phone()->text(), kPhone);

    ASSERT_TRUE(driver.tap("getCode"));
    finishExchanges();
    EXPECT_EQ(lastAlert(), "验证码已发送到您手机|");
    ASSERT_TRUE(driver.answerAlert("确定"));
    driver.advance(10);
    EXPECT_EQ(titleOf("getCode"), "50");
    const auto first = page->timer();
    ASSERT_TRUE(first);

    // A failed exchange frees the button while the count runs; a second code restarts the
    // count instead of running a second one.
    page->error(net::SocketError{});
    driver.settle();
    ASSERT_TRUE(driver.answerAlert("确定"));
    ASSERT_TRUE(driver.tap("getCode"));
    finishExchanges();
    ASSERT_TRUE(driver.answerAlert("确定"));
    EXPECT_FALSE(first->isValid());
    driver.advance(1);
    EXPECT_EQ(titleOf("getCode"), "59");
    driver.advance(59);
    EXPECT_EQ(titleOf("getCode"), "获取验证码");
    EXPECT_EQ(page->seconds(), 60);

    auto code = world->codeFor(kPhone);
    ASSERT_TRUE(code);
    page->VerifiCode.lock()->setText(*code);
    page->newemail()->setText("new@example.com");
    page->confirmEmail()->setText("new@example.com");
    ASSERT_TRUE(driver.tap("submitBtn"));
    finishExchanges();
    EXPECT_EQ(lastAlert(), "邮箱修改成功|");
    EXPECT_EQ(driver.visiblePage(), person);
    EXPECT_EQ(person->infoContents[VQPersonInfoController::kEmailRow], "new@example.com");
    EXPECT_EQ(fnd::stringMember(serviceProfile(), "email"), "new@example.com");
    EXPECT_EQ(bodiesOf(msg::changeEmail).back(),
              (fnd::Value{
                  {"userId", "20000002"}, {"phone", kPhone}, {"mail", "new@example.com"}, {"sign", *code}}));
}

TEST_F(EditPagesTest, SingleFieldEditorAppliesItsRuleOnDone) {
    struct Case {
        int row;
        std::string typed;
        std::string stored;  // "" with an alert: unchanged
        std::string alert;
    };
    const Case cases[] = {
        {5, std::string(36, 'a'), std::string(36, 'a'), ""},
        {5, std::string(37, 'a'), "", "昵称不能超过36个字母|请重新输入"},
        {5, "小#王", "", "昵称不能包含特殊字符|请重新输入"},
        {13, "", "", ""},
        {14, "5", "5年", ""},
        {14, "7年", "7年", ""},  // no second unit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const std::string key = VQPersonInfoController::rows()[c.row].key;
        const std::string before = fnd::stringMember(person->loginDataDic, key);
        auto editor = openRow<VQEditPersonInfoController>(c.row);
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->title(), VQPersonInfoController::rows()[c.row].title);
        editor->textField->setText(c.typed);
        ASSERT_TRUE(driver.pressBarButton("完成"));
        driver.settle();
        if (c.alert.empty()) {
            EXPECT_EQ(driver.visiblePage(), person);
            EXPECT_EQ(fnd::stringMember(person->loginDataDic, key), c.stored);
        } else {
            EXPECT_EQ(lastAlert(), c.alert);
            ASSERT_TRUE(driver.answerAlert("确定"));
            EXPECT_EQ(driver.visiblePage(), editor);
            EXPECT_EQ(fnd::stringMember(person->loginDataDic, key), before);
            ASSERT_TRUE(driver.back());
            driver.settle();
        }
    }
}

TEST_F(EditPagesTest, AvatarDoneWithoutAPickChangesNothing) {
    auto editor = openRow<VQEditPersonInfoController>(VQPersonInfoController::kAvatarRow);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(driver.pressBarButton("完成"));
    driver.settle();
    EXPECT_EQ(driver.visiblePage(), person);
    EXPECT_EQ(person->loginDataDic["headImg"], "a03");

    editor = openRow<VQEditPersonInfoController>(VQPersonInfoController::kAvatarRow);
    ASSERT_TRUE(editor->collectionView->selectItemByUser({0, 7}));
    ASSERT_TRUE(driver.pressBarButton("完成"));
    driver.settle();
    EXPECT_EQ(person->loginDataDic["headImg"], "a07");
}

}  // namespace
