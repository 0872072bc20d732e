// The personal information editors against the local service: the phone and e-mail change
// pages end to end into the personal information row and the profile file, their refusals,
// one countdown at a time, and the single-field editor's rules on "完成".

#include <gtest/gtest.h>

#include "RegistrationFixture.h"
#include "account/VQEditEmailViewController.h"
#include "account/VQEditPersonInfoController.h"
#include "account/VQEditPhoneViewController.h"
#include "connection/clearLoginState.h"
#include "foundation/Log.h"
#include "ui/Button.h"

namespace {

using accounttest::RegistrationTest;

constexpr const char* kPhone = "13900000002";
constexpr const char* kMail = "z@example.com";

// The two change pages told apart by the row that opens them.
struct ChangePageNames {
    int row;
    const char* profileKey;
    const char* target;  // the field the code goes to
    const char* next;    // the new value, and its repeat
    const char* confirm;
    const char* changed;  // the success alert
    const SocketMessage& change;
    const SocketMessage& code;
    const char* codeKey;    // the target's key in the code request
    const char* changeKey;  // the new value's key in the change request
};
const ChangePageNames kPhonePage{VQPersonInfoController::kPhoneRow,
                                 "commonPhone",
                                 "email",
                                 "newphone",
                                 "confirmphone",
                                 "手机号修改成功|",
                                 msg::changePhone,
                                 msg::sendMailCode,
                                 "mail",
                                 "phone"};
const ChangePageNames kEmailPage{VQPersonInfoController::kEmailRow,
                                 "email",
                                 "phone",
                                 "newemail",
                                 "confirmEmail",
                                 "邮箱修改成功|",
                                 msg::changeEmail,
                                 msg::sendSmsCode,
                                 "phone",
                                 "mail"};
constexpr int kNickRow = 5;
constexpr int kProfessionRow = 13;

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
    // A change page opened from its row with a code asked for and the new value typed twice;
    // the code is the one the service sent, or a wrong one.
    std::shared_ptr<ContactChangePage> fillChange(const ChangePageNames& names, const std::string& value,
                                                  bool rightCode = true) {
        auto page = openRow<ContactChangePage>(names.row);
        if (!page) return page;
        EXPECT_TRUE(driver.tap("getCode"));
        finishExchanges();
        EXPECT_TRUE(driver.answerAlert("确定"));
        auto code = world->codeFor(field(names.target)->text());
        EXPECT_TRUE(code);
        if (!code) return nullptr;
        page->VerifiCode.lock()->setText(rightCode ? *code : std::string("000000"));
        field(names.next)->setText(value);
        field(names.confirm)->setText(value);
        return page;
    }
    // Saves the personal information page and answers its alert.
    void saveProfile() {
        ASSERT_TRUE(driver.pressBarButton("保存"));
        finishExchanges();
        EXPECT_EQ(lastAlert(), "保存成功|");
        ASSERT_TRUE(driver.answerAlert("确定"));
    }
    // Edits 昵称 on its single-field editor, back on the personal information page.
    void editNickName(const std::string& nickName) {
        auto editor = openRow<VQEditPersonInfoController>(kNickRow);
        ASSERT_TRUE(editor);
        editor->textField->setText(nickName);
        ASSERT_TRUE(driver.pressBarButton("完成"));
        driver.settle();
    }
    std::string fileValue(const char* key) const {
        auto profile = ProfileFile::read();
        return profile ? fnd::stringMember(*profile, key) : std::string("(no profile)");
    }
    std::string serviceValue(const char* key) const { return fnd::stringMember(serviceProfile(), key); }
    fnd::Value serviceProfile() const { return world->findUser(accounttest::kUserName)->profile; }
    std::shared_ptr<ui::TextField> field(const std::string& name) { return driver.find<ui::TextField>(name); }
    // The value a row of the personal information page shows.
    std::string shown(int row) {
        return person->cellForRow(*person->tableView(), {0, row})->detailTextLabel()->text();
    }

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
    // The number the service confirmed is the profile's at once.
    EXPECT_EQ(fnd::stringMember(*ProfileFile::read(), "commonPhone"), "13812345678");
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

// A change the service confirmed stays: the personal information page opened again shows it,
// and saving another field afterwards does not send the old value back.
TEST_F(EditPagesTest, ConfirmedChangeSurvivesReopeningAndTheNextSave) {
    struct Case {
        ChangePageNames page;
        std::string value;
        std::string nickName;
    };
    const Case cases[] = {{kPhonePage, "13900000055", "小王"}, {kEmailPage, "new@example.com", "小李"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page.profileKey);
        if (driver.visiblePage() != person)
            person = open<VQPersonInfoController>(VQPersonInfoController::kSceneId);
        // An edit the user has not saved stays unsaved.
        person->refreshCell(kProfessionRow, "教师");
        ASSERT_TRUE(fillChange(c.page, c.value));
        ASSERT_TRUE(driver.tap("submitBtn"));
        finishExchanges();
        EXPECT_EQ(lastAlert(), c.page.changed);
        ASSERT_TRUE(driver.answerAlert("确定"));
        ASSERT_EQ(driver.visiblePage(), person);
        EXPECT_EQ(shown(c.page.row), c.value);

        // Back to the menu, and the page again: the new value, and the unsaved edit gone.
        ASSERT_TRUE(driver.back());
        driver.settle();
        person = open<VQPersonInfoController>(VQPersonInfoController::kSceneId);
        EXPECT_EQ(shown(c.page.row), c.value);
        EXPECT_EQ(shown(kProfessionRow), "工程师");

        // Another field saved: the service keeps the new value.
        auto editor = openRow<VQEditPersonInfoController>(5);
        ASSERT_TRUE(editor);
        editor->textField->setText(c.nickName);
        ASSERT_TRUE(driver.pressBarButton("完成"));
        driver.settle();
        saveProfile();
        EXPECT_EQ(fnd::stringMember(serviceProfile(), "nickName"), c.nickName);
        EXPECT_EQ(fnd::stringMember(serviceProfile(), c.page.profileKey), c.value);
        EXPECT_EQ(fnd::stringMember(*ProfileFile::read(), c.page.profileKey), c.value);
    }
}

// What the service confirmed is the value sent: a character typed while the reply is on its way
// reaches neither the row, the page's copy nor the profile file.
TEST_F(EditPagesTest, ConfirmedChangeKeepsTheValueSent) {
    const std::pair<ChangePageNames, std::string> cases[] = {{kPhonePage, "13900000077"},
                                                             {kEmailPage, "sent@example.com"}};
    for (const auto& [names, value] : cases) {
        SCOPED_TRACE(names.profileKey);
        auto gate = holdReplies(names.change);
        auto page = fillChange(names, value);
        ASSERT_TRUE(page);
        ASSERT_TRUE(driver.tap("submitBtn"));
        driver.settle();
        field(names.next)->setText(value + "9");
        gate->open();
        finishExchanges();
        EXPECT_EQ(lastAlert(), names.changed);
        ASSERT_TRUE(driver.answerAlert("确定"));
        ASSERT_EQ(driver.visiblePage(), person);
        EXPECT_EQ(shown(names.row), value);
        EXPECT_EQ(fnd::stringMember(person->loginDataDic, names.profileKey), value);
        EXPECT_EQ(fnd::stringMember(*ProfileFile::read(), names.profileKey), value);
        EXPECT_EQ(fnd::stringMember(serviceProfile(), names.profileKey), value);
    }
}

// Back pressed before the reply: a confirmed change still reaches the profile file and the
// personal information page (so its next save keeps it), with no alert and no page popped; a
// refused one changes nothing.
TEST_F(EditPagesTest, ChangeAnsweredAfterBackReachesThePersonalPage) {
    struct Case {
        ChangePageNames names;
        std::string value;
        bool rightCode;
    };
    const Case cases[] = {{kPhonePage, "13900000088", true},
                          {kEmailPage, "later@example.com", true},
                          {kPhonePage, "13900000099", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        if (driver.visiblePage() != person)
            person = open<VQPersonInfoController>(VQPersonInfoController::kSceneId);
        const std::string before = shown(c.names.row);
        auto gate = holdReplies(c.names.change);
        std::weak_ptr<ContactChangePage> page = fillChange(c.names, c.value, c.rightCode);
        ASSERT_TRUE(page.lock());
        ASSERT_TRUE(driver.tap("submitBtn"));
        driver.settle();
        ASSERT_TRUE(driver.back());
        driver.settle();
        ASSERT_TRUE(page.expired());
        const size_t alertsBefore = alerts().size();
        gate->open();
        finishExchanges();
        EXPECT_EQ(alerts().size(), alertsBefore);
        ASSERT_EQ(driver.visiblePage(), person);
        const std::string kept = c.rightCode ? c.value : before;
        EXPECT_EQ(shown(c.names.row), kept);
        EXPECT_EQ(fnd::stringMember(*ProfileFile::read(), c.names.profileKey), kept);

        saveProfile();
        EXPECT_EQ(fnd::stringMember(serviceProfile(), c.names.profileKey), kept);
        EXPECT_EQ(fnd::stringMember(*ProfileFile::read(), c.names.profileKey), kept);
    }
}

// The service has applied a change and its reply is on the way. A personal information page
// holding the old copy, opened again meanwhile or left open, shows the confirmed value once it
// comes, and its save, made after the reply or held while it was on its way, keeps that value
// in the service and in the file beside the field the person changed.
TEST_F(EditPagesTest, AnOldCopyNeverUndoesAChangeAnsweredLater) {
    struct Case {
        std::string what;
        ChangePageNames names;
        std::string value;
        bool reopen;           // back twice and the page opened again, else back once to it
        bool saveBeforeReply;  // 保存 while the reply is on its way, else after it
        std::string nickName;
    };
    const Case cases[] = {
        {"opened again, saved after the reply", kPhonePage, "13900000061", true, false, "小王"},
        {"opened again, saved before the reply", kPhonePage, "13900000062", true, true, "小李"},
        {"left open, saved before the reply", kPhonePage, "13900000063", false, true, "小赵"},
        {"left open, saved after the reply", kEmailPage, "late@example.com", false, false, "小孙"},
        {"e-mail, left open, saved before the reply", kEmailPage, "held@example.com", false, true, "小钱"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (driver.visiblePage() != person)
            person = open<VQPersonInfoController>(VQPersonInfoController::kSceneId);
        const std::string before = shown(c.names.row);
        auto gate = holdReplies(c.names.change, true);
        ASSERT_TRUE(fillChange(c.names, c.value));
        ASSERT_TRUE(driver.tap("submitBtn"));
        driver.settle();
        ASSERT_TRUE(rt.runUntil([&] { return serviceValue(c.names.profileKey) == c.value; }));
        ASSERT_TRUE(driver.back());
        driver.settle();
        if (c.reopen) {
            ASSERT_TRUE(driver.back());
            driver.settle();
            person = open<VQPersonInfoController>(VQPersonInfoController::kSceneId);
            EXPECT_EQ(shown(c.names.row), before);
        }
        ASSERT_EQ(driver.visiblePage(), person);
        editNickName(c.nickName);
        const size_t updates = bodiesOf(msg::updateUserInfo).size();
        if (c.saveBeforeReply) {
            ASSERT_TRUE(driver.pressBarButton("保存"));
            driver.settle();
            // Held: nothing written or sent, 保存 greyed until the change's answer.
            EXPECT_TRUE(person->saveHeld());
            EXPECT_FALSE(person->saveItem->isEnabled());
            EXPECT_EQ(fileValue("nickName"), "小张");
            EXPECT_EQ(bodiesOf(msg::updateUserInfo).size(), updates);
            gate->open();
            finishExchanges();
        } else {
            gate->open();
            finishExchanges();
            EXPECT_EQ(shown(c.names.row), c.value);
            ASSERT_TRUE(driver.pressBarButton("保存"));
            finishExchanges();
        }
        EXPECT_EQ(lastAlert(), "保存成功|");
        ASSERT_TRUE(driver.answerAlert("确定"));
        EXPECT_EQ(bodiesOf(msg::updateUserInfo).size(), updates + 1);
        EXPECT_EQ(serviceValue(c.names.profileKey), c.value);
        EXPECT_EQ(serviceValue("nickName"), c.nickName);
        EXPECT_EQ(fileValue(c.names.profileKey), c.value);
        EXPECT_EQ(fileValue("nickName"), c.nickName);
        ProfileFile::update([](fnd::Value& p) { p["nickName"] = "小张"; });
    }
}

// Every open personal information page of the account shows a confirmed change, not only the
// one that opened it; the field changed here wins over an unsaved edit of the same field.
TEST_F(EditPagesTest, EveryOpenPersonalPageShowsAConfirmedChange) {
    auto gate = holdReplies(msg::changePhone);
    ASSERT_TRUE(fillChange(kPhonePage, "13900000067"));
    ASSERT_TRUE(driver.tap("submitBtn"));
    driver.settle();
    ASSERT_TRUE(driver.back());
    driver.settle();
    ASSERT_TRUE(driver.back());
    driver.settle();
    auto second = open<VQPersonInfoController>(VQPersonInfoController::kSceneId);
    // An older page, still open on another stack.
    auto other = std::dynamic_pointer_cast<VQPersonInfoController>(
        board->instantiateViewControllerWithIdentifier(VQPersonInfoController::kSceneId));
    ASSERT_TRUE(other);
    auto otherStack = ui::NavigationStack::create(other);
    otherStack->loadViewIfNeeded();
    other->loadViewIfNeeded();
    other->refreshCell(VQPersonInfoController::kPhoneRow, "13900000000");
    gate->open();
    finishExchanges();
    for (const auto& page : {second, other}) {
        EXPECT_EQ(page->cellForRow(*page->tableView(), {0, VQPersonInfoController::kPhoneRow})
                      ->detailTextLabel()
                      ->text(),
                  "13900000067");
        EXPECT_EQ(fnd::stringMember(page->loginDataDic, "commonPhone"), "13900000067");
    }
    other->refreshCell(kProfessionRow, "教师");
    other->saveToServer();
    finishExchanges();
    EXPECT_EQ(serviceValue("commonPhone"), "13900000067");
    EXPECT_EQ(serviceValue("profession"), "教师");
}

// A held save whose change times out goes then, with the profile as the file holds it: the
// change's result is unknown, so the file's value is what the service gets.
TEST_F(EditPagesTest, AHeldSaveGoesWithTheFilesValueWhenTheChangeTimesOut) {
    auto answer = service->socket().handler(msg::changePhone);
    ASSERT_TRUE(answer);
    service->socket().setHandler(msg::changePhone, [answer](const sim::SocketRequest& request) {
        auto reply = answer(request);
        reply.silent = true;
        return reply;
    });
    ASSERT_TRUE(fillChange(kPhonePage, "13900000068"));
    ASSERT_TRUE(driver.tap("submitBtn"));
    driver.settle();
    ASSERT_TRUE(driver.back());
    driver.settle();
    person->refreshCell(kProfessionRow, "教师");
    const double start = rt.now();
    ASSERT_TRUE(driver.pressBarButton("保存"));
    driver.settle();
    EXPECT_TRUE(person->saveHeld());
    finishExchanges(120);
    EXPECT_GE(rt.now() - start, 15.0);
    EXPECT_EQ(lastAlert(), "保存成功|");
    EXPECT_EQ(fileValue("commonPhone"), kPhone);
    EXPECT_EQ(serviceValue("commonPhone"), kPhone);
    EXPECT_EQ(serviceValue("profession"), "教师");
}

// A held save outlives its page: when the person leaves before the answer it still goes, with
// the page's edits, and nothing is shown. A logout ends it instead: no profile is left, so
// nothing is sent and the open page says 保存失败.
TEST_F(EditPagesTest, AHeldSaveAfterLeavingOrALogout) {
    struct Case {
        std::string what;
        bool logout;
        std::string value;
        std::string profession;
    };
    const Case cases[] = {{"left", false, "13900000069", "教师"},
                          {"logged out", true, "13900000070", "医生"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (driver.visiblePage() != person)
            person = open<VQPersonInfoController>(VQPersonInfoController::kSceneId);
        auto gate = holdReplies(msg::changePhone);
        ASSERT_TRUE(fillChange(kPhonePage, c.value));
        ASSERT_TRUE(driver.tap("submitBtn"));
        driver.settle();
        ASSERT_TRUE(driver.back());
        driver.settle();
        person->refreshCell(kProfessionRow, c.profession);
        ASSERT_TRUE(driver.pressBarButton("保存"));
        driver.settle();
        ASSERT_TRUE(person->saveHeld());
        const size_t alertsBefore = alerts().size();
        const size_t updates = bodiesOf(msg::updateUserInfo).size();
        std::weak_ptr<VQPersonInfoController> held = person;
        if (c.logout) {
            clearLoginState();
            driver.settle();
            EXPECT_EQ(lastAlert(), "保存失败|");
            EXPECT_FALSE(person->saveHeld());
            ASSERT_TRUE(driver.answerAlert("确定"));
        } else {
            ASSERT_TRUE(driver.back());
            driver.settle();
            person.reset();
            ASSERT_TRUE(held.expired());
        }
        gate->open();
        finishExchanges();
        EXPECT_EQ(bodiesOf(msg::updateUserInfo).size(), updates + (c.logout ? 0 : 1));
        if (c.logout) {
            EXPECT_FALSE(ProfileFile::read());
            EXPECT_NE(serviceValue("profession"), c.profession);
        } else {
            EXPECT_EQ(alerts().size(), alertsBefore);
            EXPECT_EQ(fileValue("commonPhone"), c.value);
            EXPECT_EQ(fileValue("profession"), c.profession);
            EXPECT_EQ(serviceValue("commonPhone"), c.value);
            EXPECT_EQ(serviceValue("profession"), c.profession);
        }
    }
}

// The checks take the values without the blanks around them; so do the requests, the profile
// file and the row.
TEST_F(EditPagesTest, ChangeSendsAndStoresTheValuesWithoutBlanks) {
    struct Case {
        ChangePageNames names;
        std::string target, value;  // as typed
        std::string trimmedTarget, trimmedValue;
    };
    const Case cases[] = {
        {kPhonePage, " z@example.com ", " 13900000066 ", kMail, "13900000066"},
        // The code goes to the number the first row stored.
        {kEmailPage, " 13900000066 ", " blank@example.com ", "13900000066", "blank@example.com"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names.profileKey);
        auto page = openRow<ContactChangePage>(c.names.row);
        ASSERT_TRUE(page);
        field(c.names.target)->setText(c.target);
        ASSERT_TRUE(driver.tap("getCode"));
        finishExchanges();
        ASSERT_TRUE(driver.answerAlert("确定"));
        EXPECT_EQ(fnd::stringMember(bodiesOf(c.names.code).back(), c.names.codeKey), c.trimmedTarget);
        auto code = world->codeFor(c.trimmedTarget);
        ASSERT_TRUE(code);
        page->VerifiCode.lock()->setText(*code);
        field(c.names.next)->setText(c.value);
        field(c.names.confirm)->setText(c.value);
        ASSERT_TRUE(driver.tap("submitBtn"));
        finishExchanges();
        EXPECT_EQ(lastAlert(), c.names.changed);
        ASSERT_TRUE(driver.answerAlert("确定"));
        const fnd::Value body = bodiesOf(c.names.change).back();
        EXPECT_EQ(fnd::stringMember(body, c.names.changeKey), c.trimmedValue);
        if (c.names.row == VQPersonInfoController::kEmailRow) {
            EXPECT_EQ(fnd::stringMember(body, c.names.codeKey), c.trimmedTarget);
        }
        EXPECT_EQ(shown(c.names.row), c.trimmedValue);
        EXPECT_EQ(fileValue(c.names.profileKey), c.trimmedValue);
        EXPECT_EQ(serviceValue(c.names.profileKey), c.trimmedValue);
    }
}

// A refused code or change leaves the page open with its fields, frees its button, and changes
// neither the row, the profile file nor the service's record.
TEST_F(EditPagesTest, RefusalsKeepThePageAndTheProfile) {
    struct Case {
        std::string what;
        ChangePageNames page;
        bool change;                          // the change refused, else the code
        std::string target;                   // typed over the opener's value when not empty
        std::optional<std::string> scripted;  // the reply body in place of the service's answer
        std::string alert;
    };
    const Case cases[] = {
        // The phone page reads the same refusal whatever the service says.
        {"mail code, service's text", kPhonePage, false, "", R"({"errCode":"5","errDesc":"稍后再试"})",
         "|此邮箱未注册"},
        {"mail code, no JSON", kPhonePage, false, "", "<html>", "|此邮箱未注册"},
        {"sms code to another number", kEmailPage, false, "13700000000", std::nullopt, "|此号码未注册"},
        {"sms code, no JSON", kEmailPage, false, "", "<html>", "|"},
        {"phone change, wrong code", kPhonePage, true, "", std::nullopt, "|验证码错误"},
        {"e-mail change, wrong code", kEmailPage, true, "", std::nullopt, "|验证码错误"},
        {"phone change, no JSON", kPhonePage, true, "", "<html>", "|"},
    };
    const fnd::Value fileBefore = *ProfileFile::read();
    const fnd::Value serviceBefore = serviceProfile();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        service->socket().clearScripts();
        if (c.scripted) {
            sim::SocketReply reply;
            reply.body = *c.scripted;
            const bool phonePage = c.page.row == VQPersonInfoController::kPhoneRow;
            const SocketMessage& m = c.change ? (phonePage ? msg::changePhone : msg::changeEmail)
                                              : (phonePage ? msg::sendMailCode : msg::sendSmsCode);
            service->socket().script(m, reply);
        }
        const std::string rowBefore = shown(c.page.row);
        const size_t alertsBefore = alerts().size();
        auto page = openRow<ContactChangePage>(c.page.row);
        ASSERT_TRUE(page);
        if (!c.target.empty()) field(c.page.target)->setText(c.target);
        const std::string next =
            c.page.row == VQPersonInfoController::kPhoneRow ? "13900000066" : "x@example.com";
        if (c.change) {
            page->VerifiCode.lock()->setText("000000");
            field(c.page.next)->setText(next);
            field(c.page.confirm)->setText(next);
        }
        ASSERT_TRUE(driver.tap(c.change ? "submitBtn" : "getCode"));
        finishExchanges();
        EXPECT_EQ(alerts().size(), alertsBefore + 1);
        EXPECT_EQ(lastAlert(), c.alert);
        ASSERT_TRUE(driver.answerAlert("确定"));
        EXPECT_EQ(driver.visiblePage(), page);
        EXPECT_FALSE(page->MYactivity->isAnimating());
        EXPECT_TRUE(driver.find<ui::Button>(c.change ? "submitBtn" : "getCode")->isEnabled());
        EXPECT_EQ(titleOf("getCode"), "获取验证码");
        if (c.change) {
            EXPECT_EQ(field(c.page.next)->text(), next);
            EXPECT_EQ(page->VerifiCode.lock()->text(), "000000");
        }
        ASSERT_TRUE(driver.back());
        driver.settle();
        EXPECT_EQ(shown(c.page.row), rowBefore);
        EXPECT_EQ(*ProfileFile::read(), fileBefore);
        EXPECT_EQ(serviceProfile(), serviceBefore);
    }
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
