// The registration page against the local service: the submit checks in their order, a whole
// registration followed by the login page's login, and a member record that feeds the request
// without being stored.

#include <gtest/gtest.h>

#include "RegistrationFixture.h"
#include "account/UserRegistrationTableViewController.h"
#include "account/userLoginViewController.h"
#include "connection/MemberProfile.h"
#include "connection/Messages.h"
#include "connection/SessionKeys.h"
#include "kits/Camera.h"
#include "widgets/RootViewController.h"

namespace {

using accounttest::RegistrationTest;
using Page = UserRegistrationTableViewController;

// The defaults form a valid registration with an empty nickname, so a case changes just the fields
// it is about. The member order matters where a test fills the form by position.
struct Form {
    std::string name = "newuser", nick = "", phone = "13912345678", password = "abc123", check = "abc123",
                mail = "new@example.com", vin = std::string(sim::vins::kGood);
};

// Tests of the page alone open it directly. The one that follows a registration into the login
// goes through openFromLogin(), since it is the login page that logs the new user in.
class RegistrationPageTest : public RegistrationTest {
  protected:
    // Opens the page as the login page does, through "ZHUCE".
    std::shared_ptr<Page> openFromLogin() {
        // The segue has to be registered before the button is tapped, as the tap opens the
        // registration page through it.
        board->registerSegue(userLoginViewController::kSceneId, {userLoginViewController::kRegistrationSegue,
                                                                 ui::StoryboardSegue::Kind::Push,
                                                                 Page::kSceneId,
                                                                 {},
                                                                 {}});
        login = open<userLoginViewController>(userLoginViewController::kSceneId);
        EXPECT_TRUE(driver.tap("registartionButton"));
        driver.settle();
        // The cast gives null if another page is on top. The EXPECT does not stop the test, so the
        // caller must check the returned page before using it.
        auto page = std::dynamic_pointer_cast<Page>(driver.visiblePage());
        EXPECT_TRUE(page);
        return page;
    }
    // Writes all seven texts, so nothing is left from an earlier fill. The texts are set directly,
    // without the Return key that driver.type() brings, so a submit meets its own checks.
    void fill(const std::shared_ptr<Page>& page, const Form& f) {
        page->userID.lock()->setText(f.name);
        page->Nickname.lock()->setText(f.nick);
        page->phoneTextField.lock()->setText(f.phone);
        page->password.lock()->setText(f.password);
        page->passwordCheck.lock()->setText(f.check);
        page->email.lock()->setText(f.mail);
        page->VINTextField.lock()->setText(f.vin);
    }
    // A failed ASSERT in here leaves this helper only. The calling test goes on and its later
    // checks then fail too.
    void submit() {
        ASSERT_TRUE(driver.tap("button"));
        finishExchanges();
        // The login the registration starts runs after the registration's reply.
        finishExchanges();
    }
    // Looks for the member login flag and for each key of the member profile. One stored entry is
    // enough for true, so a false result means that no part of the record was kept.
    bool anyMemberKeyStored() const {
        if (fnd::defaults().has(loginByVin::kKorvionIsLogin)) return true;
        for (const auto& entry : memberProfileKeys())
            if (fnd::defaults().has(entry.key)) return true;
        return false;
    }

    std::shared_ptr<userLoginViewController> login;
};

// Several cases break two fields at once and expect the alert of the earlier check. Together they
// fix the order: name, nickname, password length, e-mail, then phone.
TEST_F(RegistrationPageTest, SubmitChecksRunInOrderAndTheFirstFailureWins) {
    auto page = open<Page>(Page::kSceneId);
    // Twelve characters of three UTF-8 bytes each make 36 bytes. The name tests use the same bound
    // in plain letters: 36 pass and 37 are refused. One more Chinese character makes 39 bytes,
    // which is too long for a nickname.
    const std::string twelveChinese = "一二三四五六七八九十百千";
    struct Case {
        const char* what;
        Form form;
        std::string alert;
    };
    // Starts from the valid default form and applies the change, so a case fails for the fields it
    // names and no others.
    auto with = [](auto change) {
        Form f;
        change(f);
        return f;
    };
    const Case cases[] = {
        {"37-byte name", with([](Form& f) { f.name = std::string(37, 'a'); }),
         "您输入的用户名有误|请重新输入,用户名不能包含中文和特殊字符"},
        {"Chinese name", with([](Form& f) { f.name = "张三"; }),
         "您输入的用户名有误|请重新输入,用户名不能包含中文和特殊字符"},
        {"name before e-mail", with([](Form& f) {
             // The name and the e-mail are both bad, and the name is reported.
             f.name = "a@b";
             f.mail = "bad";
         }),
         "您输入的用户名有误|请重新输入,用户名不能包含中文和特殊字符"},
        {"13 Chinese nickname", with([&](Form& f) {
             // A name of exactly 36 bytes is accepted, otherwise the nickname check would not be
             // reached.
             f.name = std::string(36, 'a');
             f.nick = twelveChinese + "万";
         }),
         "昵称不能包含特殊字符|请重新输入"},
        {"short password", with([&](Form& f) {
             // The 36-byte nickname passes here, which sets the bound from the other side. The
             // password has five characters and its repeat differs, yet the length is what gets
             // reported.
             f.nick = twelveChinese;
             f.password = "abc12";
             f.check = "zzz";
         }),
         "密码长度不能少于6位哦|"},
        {"e-mail before phone", with([](Form& f) {
             // The address has no dot after the @ and the phone number is too short. The e-mail
             // alert comes first.
             f.mail = "new@example";
             f.phone = "123";
         }),
         "邮箱格式错误|请重新输入"},
        {"phone", with([](Form& f) { f.phone = "12345678901"; }), "请输入正确的手机号|"},
        {"check digit", with([](Form& f) { f.vin = std::string(sim::vins::kWrongCheckDigit); }),
         "VIN输入错误|请重新输入"},
        {"other maker", with([](Form& f) { f.vin = std::string(sim::vins::kOtherManufacturer); }),
         "VIN输入错误|请重新输入"},
    };
    // One page serves all cases, so each alert must be closed before the next submit. The trace
    // names the case when a check fails.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fill(page, c.form);
        ASSERT_TRUE(driver.tap("button"));
        driver.settle();
        EXPECT_EQ(lastAlert(), c.alert);
        ASSERT_TRUE(driver.answerAlert("确定"));
    }
    // None of the refused forms caused traffic: no member lookup over HTTP and no registration
    // over the socket.
    EXPECT_TRUE(service->http().received().empty());
    EXPECT_TRUE(bodiesOf(msg::registerUser).empty());
}

TEST_F(RegistrationPageTest, EmptyRequiredFieldsTurnRedWithoutAnAlert) {
    auto page = open<Page>(Page::kSceneId);
    Form f;
    // Filled by position: name, nickname, phone, password, repeat, e-mail, VIN. The nickname alone
    // has a text.
    f = Form{"", "小王", "", "", "", "", ""};
    fill(page, f);
    ASSERT_TRUE(driver.tap("button"));
    driver.settle();
    EXPECT_TRUE(alerts().empty());
    // The nickname is absent because it may be empty, as the default form shows. All six other
    // fields must be marked by one submit, not just the first empty one.
    const std::pair<std::weak_ptr<ui::TextField>, std::string> expected[] = {
        {page->phoneTextField, "手机号码不能为空"},
        {page->userID, "用户名不能为空"},
        {page->password, "密码不能为空"},
        {page->passwordCheck, "确认密码不能为空"},
        {page->email, "邮箱不能为空"},
        {page->VINTextField, "VIN码不能为空"}};
    for (const auto& [field, text] : expected) {
        EXPECT_EQ(field.lock()->placeholder(), text);
        EXPECT_EQ(field.lock()->placeholderColor(), ui::Color::redColor());
    }
    EXPECT_TRUE(service->http().received().empty());
}

// Follows the data from the form through the member lookup and the registration body to the
// world's user, then through the login to the stored session and profile file.
TEST_F(RegistrationPageTest, ANewUserRegistersAndIsLoggedInByTheLoginPage) {
    auto page = openFromLogin();
    ASSERT_TRUE(page);
    Form f;
    f.vin = fnd::toLowerAscii(f.vin);  // typed in small letters, sent in capitals
    fill(page, f);
    submit();

    auto bodies = bodiesOf(msg::registerUser);
    ASSERT_EQ(bodies.size(), 1u);
    const fnd::Value& body = bodies[0];
    std::vector<std::string> keys;
    for (auto& [k, v] : body.items()) keys.push_back(k);
    // Compared as a sequence, so a key in another place fails just as a missing one does.
    const std::vector<std::string> order = {
        "deviceType", "custNo",     "credNo",       "certType",       "YNUserId",      "passWord",
        "userType",   "dynamicKey", "organization", "saleDlrName",    "addrCity",      "vin",
        "userId",     "gender",     "birthDate",    "cardDegreeName", "addrProvince",  "phoneNo",
        "engineNo",   "carNo",      "email",        "addrCounty",     "saleDlrCode",   "memberDlrName",
        "isMember",   "custName",   "carBrandCode", "icCardNo",       "memberDlrCode", "nickName",
        "carType",    "headImg"};
    EXPECT_EQ(keys, order);
    // The form held small letters, so equality with the original VIN proves the conversion to
    // capitals.
    EXPECT_EQ(body["vin"], std::string(sim::vins::kGood));
    // This id comes from the member record found for the VIN. Without a record the typed user name
    // is sent in its place.
    EXPECT_EQ(body["YNUserId"], "M450030");
    EXPECT_EQ(body["passWord"], SHAHelper::getSha512("abc123"));
    // No car series was picked, so this is the page's starting value. Picking Velmo M7 changes it
    // to "2".
    EXPECT_EQ(body["carType"], "1");
    EXPECT_EQ(body["headImg"], "a00");
    // The key's value is not fixed here, only that the member lookup supplied one. It is empty
    // when the VIN has no member record.
    EXPECT_FALSE(fnd::textOf(body["dynamicKey"]).empty());

    auto user = world->findUser("newuser");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->passwordDigest, SHAHelper::getSha512("abc123"));
    // The first alert is taken, not the last, because the login that follows may raise alerts of
    // its own.
    EXPECT_EQ(alerts().front(), "注册成功|");
    // The login page logged the new user in with the typed name and the digest.
    auto logins = bodiesOf(msg::loginUser);
    // Exactly one login may follow the registration. It carries the same digest, so the plain
    // password is not sent here either.
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0]["userId"], "newuser");
    EXPECT_EQ(logins[0]["passWord"], SHAHelper::getSha512("abc123"));
    EXPECT_EQ(fnd::defaults().stringForKey(session::kLoggedInKey), "1");
    auto profile = ProfileFile::read();
    ASSERT_TRUE(profile);
    EXPECT_EQ(fnd::stringMember(*profile, "userName"), "newuser");
    EXPECT_EQ(fnd::stringMember(*profile, "vin"), std::string(sim::vins::kGood));
}

TEST_F(RegistrationPageTest, TheMemberRecordIsNotStoredWhenTheRegistrationIsRefused) {
    auto page = open<Page>(Page::kSceneId);
    Form f;
    f.name = accounttest::kUserName;  // taken
    fill(page, f);
    submit();
    EXPECT_EQ(lastAlert(), "用户名已存在|");
    // The member lookup did run before the refusal, so a record was at hand. That gives the next
    // check its meaning: the record was there and still was not stored.
    EXPECT_EQ(service->http().received().size(), 1u);
    EXPECT_FALSE(anyMemberKeyStored());
    // The button must work again, since the second half of this test submits the same form once
    // more.
    EXPECT_TRUE(page->button.lock()->isEnabled());

    // A refusal without a text of its own.
    service->socket().script(msg::registerUser, sim::SocketReply::json(fnd::Value{{"errCode", "9"}}));
    ASSERT_TRUE(driver.answerAlert("确定"));
    submit();
    // The reply holds just an error code, so the page falls back to its own text.
    EXPECT_EQ(lastAlert(), "注册失败|");
    EXPECT_FALSE(anyMemberKeyStored());
    // Passes when the key is absent and also when it holds something other than "1", as either
    // means nobody is logged in.
    EXPECT_FALSE(fnd::defaults().has(session::kLoggedInKey) &&
                 fnd::defaults().stringForKey(session::kLoggedInKey) == "1");
}

TEST_F(RegistrationPageTest, AVinWithoutMemberRecordRegistersWithEmptyProfileValues) {
    auto page = open<Page>(Page::kSceneId);
    Form f;
    fill(page, f);
    service->http().script(msg::loginByVin.code,
                           sim::HttpService::business(fnd::Value{{"error", msg::kHttpUnknownMember},
                                                                 {"errormessage", "会员不存在"}}));
    submit();
    auto bodies = bodiesOf(msg::registerUser);
    ASSERT_EQ(bodies.size(), 1u);
    // With no member record the typed name stands in for the member's id, the VIN comes from the
    // form, and the values a record would have supplied are sent empty.
    EXPECT_EQ(bodies[0]["YNUserId"], "newuser");
    EXPECT_EQ(bodies[0]["vin"], std::string(sim::vins::kGood));
    EXPECT_EQ(bodies[0]["custNo"], "");
    EXPECT_EQ(bodies[0]["dynamicKey"], "");
    EXPECT_EQ(alerts().front(), "注册成功|");

    // No reply at all from the member service ends the submit silently.
    ASSERT_TRUE(driver.answerAlert("确定"));
    // From here the lookup gets no answer at all, which the page treats differently from the
    // answer "unknown member": it does not go on to register.
    service->http().stop();
    // Counted after the earlier alerts, so any alert from the second submit would raise the
    // number.
    const size_t shown = alerts().size();
    ASSERT_TRUE(driver.tap("button"));
    finishExchanges();
    EXPECT_EQ(alerts().size(), shown);
    // Still the single body of the first half, so the second submit ended before the registration
    // request.
    EXPECT_EQ(bodiesOf(msg::registerUser).size(), 1u);
    EXPECT_TRUE(page->button.lock()->isEnabled());
}

TEST_F(RegistrationPageTest, EndOfEditingSeriesSheetAndScanner) {
    auto page = open<Page>(Page::kSceneId);
    // Return key on the fields.
    ASSERT_TRUE(driver.type("password", "abc12"));
    driver.settle();
    // This text writes the number as 六, while the submit check writes 6. The difference shows that
    // the alert came from the end of editing and not from a submit.
    EXPECT_EQ(lastAlert(), "密码长度不能少于六位哦|");
    ASSERT_TRUE(driver.answerAlert("确定"));
    // Five characters are too short but are still rated, and the weak label takes its colour.
    EXPECT_EQ(page->strength.weakLabel.lock()->backgroundColor(), ui::Color::rgb255(252, 114, 114));
    // Puts an acceptable password in place, so the next alert can concern only the repeat, which
    // differs in its last character.
    page->password.lock()->setText("abc123");
    ASSERT_TRUE(driver.type("passwordCheck", "abc124"));
    driver.settle();
    EXPECT_EQ(lastAlert(), "两次密码不一致|请重新输入");
    // The wrong repeat is cleared, so it has to be typed again in full.
    EXPECT_EQ(page->passwordCheck.lock()->text(), "");
    ASSERT_TRUE(driver.answerAlert("确定"));

    // The car series.
    ASSERT_TRUE(page->tableView()->selectRowByUser({1, 0}));
    driver.settle();
    ASSERT_TRUE(driver.answerSheet("Velmo M7"));
    // The choice sets two things: the code that goes into the request and the name shown in the
    // row.
    EXPECT_EQ(page->carType(), "2");
    EXPECT_EQ(page->cartypeLabel.lock()->text(), "Velmo M7");

    // 扫描: refused camera, then the code scanner over this page, whose read fills the VIN field.
    kits::cameraStandIn().status = kits::CameraAuthorization::Denied;
    ASSERT_TRUE(driver.tap("scanbt"));
    driver.settle();
    EXPECT_EQ(lastAlert(), "请到设置－隐私中打开相机访问权限|");
    ASSERT_TRUE(driver.answerAlert("确定"));
    // A denied camera ends with the alert, and no scanner page is put up.
    EXPECT_FALSE(page->presentedViewController());
    kits::cameraStandIn().status = kits::CameraAuthorization::NotDetermined;
    ASSERT_TRUE(driver.tap("scanbt"));
    driver.settle();
    auto shown = std::dynamic_pointer_cast<RootViewController>(driver.topPresentedPage());
    ASSERT_TRUE(shown);
    // The scanner holds the page that opened it, and that link is how the code it reads gets into
    // the right VIN field.
    EXPECT_EQ(shown->userRVC(), page);
    EXPECT_EQ(kits::cameraStandIn().emitCode(kits::codeTypes::code128, "LVMA1234567890123"), 1);
    driver.settle();
    EXPECT_EQ(page->VINTextField.lock()->text(), "LVMA1234567890123");
    // Reading one code is enough to close the scanner without a further tap.
    EXPECT_FALSE(page->presentedViewController());
}

}  // namespace
