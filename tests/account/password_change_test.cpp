// The password change page against the local service: field checks, the digests on the wire,
// the three outcomes and the logout after a change.

#include <gtest/gtest.h>

#include "AccountFixture.h"
#include "account/passwordChangeViewController.h"
#include "connection/SHAHelper.h"
#include "connection/SessionKeys.h"

namespace {

using accounttest::AccountTest;
using accounttest::kPassword;
using accounttest::kUserName;

// Fills the three password fields, taps the send button and checks the outcome on the page, at the
// service and in the stored login. Each test starts logged in with the page open above the root,
// so a stack of two means the page is still there and one means the logout has happened. Input
// that fails the page's own checks must never reach the socket. Otherwise the service answers,
// from a script or from its own accounts, and the test reads the result after finishExchanges.
class PasswordChangeTest : public AccountTest {
  protected:
    void SetUp() override {
        AccountTest::SetUp();
        // Comes before the page opens, so that there is a login for a change to end and for a
        // refusal to keep.
        logInDirectly();
        page = open<passwordChangeViewController>(passwordChangeViewController::kSceneId);
    }
    // Types as a person does, so a field the navigation bar covers cannot be filled.
    void fill(const std::string& o, const std::string& n, const std::string& s) {
        ASSERT_TRUE(driver.replaceText(page->old.lock(), o).ok);
        ASSERT_TRUE(driver.replaceText(page->now.lock(), n).ok);
        ASSERT_TRUE(driver.replaceText(page->nowsure.lock(), s).ok);
    }
    // Both the text and the colour must match, so a grey placeholder or a red one with other words
    // does not count.
    bool red(const std::weak_ptr<ui::TextField>& f) {
        auto field = f.lock();
        return field->placeholder() == "密码不能为空" && field->placeholderColor() == ui::Color::redColor();
    }

    std::shared_ptr<passwordChangeViewController> page;
};

TEST_F(PasswordChangeTest, FieldChecksSendNothing) {
    struct Case {
        std::string o, n, s;
        std::vector<bool> redFields;  // old, now, nowsure
        std::string alert;
    };
    // The second case has differing passwords too, yet expects only the red field: an empty field
    // is reported before a mismatch. In the third, a single trailing blank makes the passwords
    // differ, so nothing is trimmed.
    const Case cases[] = {
        {"", "", "", {true, true, true}, ""},
        {"a", "b", "", {false, false, true}, ""},
        {"a", "new", "new ", {false, false, false}, "两次密码不一致|"},
    };
    for (const auto& c : cases) {
        // A new page for each case, so red placeholders from the one before cannot carry over.
        page = open<passwordChangeViewController>(passwordChangeViewController::kSceneId);
        fill(c.o, c.n, c.s);
        // The alert log grows over the cases, so only the difference tells what this tap added.
        const size_t before = driver.alertLog().size();
        ASSERT_TRUE(driver.tap("sendUPbutton"));
        driver.settle();
        EXPECT_EQ(red(page->old), c.redFields[0]);
        EXPECT_EQ(red(page->now), c.redFields[1]);
        EXPECT_EQ(red(page->nowsure), c.redFields[2]);
        const auto log = alerts();
        EXPECT_EQ(log.size() - before, c.alert.empty() ? 0u : 1u);
        if (!c.alert.empty()) {
            EXPECT_EQ(log.back(), c.alert);
            driver.answerAlert("确定");
        }
        EXPECT_TRUE(page->sendUPbutton.lock()->isEnabled());
    }
    EXPECT_TRUE(service->socket().received().empty());
}

// The placeholders, grey or red, and the typed dots stand inside each field, off its edges.
TEST_F(PasswordChangeTest, FieldTextKeepsOffTheFieldsEdges) {
    // Finds the first text the field draws, be it the placeholder or the dots.
    auto textIn = [](const std::shared_ptr<ui::TextField>& field) {
        for (const auto& op : field->displayList().ops)
            if (op.kind == ui::DrawOp::Kind::Text) return op;
        return ui::DrawOp{};
    };
    auto check = [&](const char* when) {
        driver.settle();
        for (const auto& f : {page->old, page->now, page->nowsure}) {
            auto field = f.lock();
            auto text = textIn(field);
            SCOPED_TRACE(std::string(when) + " " + field->name());
            ASSERT_EQ(text.kind, ui::DrawOp::Kind::Text);
            // The text must keep 5 points from either side: in a field 200 wide it has to lie
            // between 5 and 195.
            EXPECT_GE(text.rect.minX(), 5);
            EXPECT_LE(text.rect.maxX(), field->bounds().width() - 5);
        }
    };
    check("placeholders");
    // All the fields are still empty, so this tap sends nothing and turns the placeholders red.
    ASSERT_TRUE(driver.tap("sendUPbutton"));
    check("red placeholders");
    fill("a", "b", "c");
    check("dots");
}

TEST_F(PasswordChangeTest, AcceptedChangeLogsOutAfterTheAlert) {
    fill(kPassword, "N3w-pass", "N3w-pass");
    ASSERT_TRUE(driver.tap("sendUPbutton"));
    EXPECT_FALSE(page->sendUPbutton.lock()->isEnabled());
    finishExchanges();

    auto sent = bodiesOf(msg::changePassword);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(fnd::stringMember(sent[0], "userId"), "20000002");
    EXPECT_EQ(fnd::stringMember(sent[0], "passWord"), SHAHelper::getSha512(kPassword));
    EXPECT_EQ(fnd::stringMember(sent[0], "passWordNew"), SHAHelper::getSha512("N3w-pass"));
    // The service's own account now has the new digest, so the change was carried out and not just
    // acknowledged.
    EXPECT_EQ(world->findUser(kUserName)->passwordDigest, SHAHelper::getSha512("N3w-pass"));

    EXPECT_EQ(alerts(), std::vector<std::string>{"修改成功,请重新登录|"});
    // Logged in until the button is tapped.
    EXPECT_TRUE(fnd::defaults().has(session::kLoggedInKey));
    // Answering the alert is what sets off the logout, so the checks for a cleared session come
    // after it.
    ASSERT_TRUE(driver.answerAlert("确定"));
    driver.settle();
    EXPECT_FALSE(fnd::defaults().has(session::kLoggedInKey));
    EXPECT_FALSE(fnd::defaults().has(session::kConversationIdKey));
    EXPECT_FALSE(ProfileFile::read());
    EXPECT_EQ(stack->viewControllers().size(), 1u);
}

TEST_F(PasswordChangeTest, RefusalsKeepTheSession) {
    struct Case {
        const char* scripted;  // nullptr: the service's own answer
        std::string alert;
    };
    // The first case relies on the wrong old password to be refused by the service itself; the
    // other two script an unknown code and a body that is not JSON, which share the general alert.
    const Case cases[] = {
        {nullptr, "旧密码错误|"},
        {R"({"errCode":"7"})", "修改失败|"},
        {"not json", "修改失败|"},
    };
    for (const auto& c : cases) {
        // Removes the previous case's script, so that its reply cannot answer this one.
        service->socket().clearScripts();
        if (c.scripted) {
            sim::SocketReply r;
            r.body = c.scripted;
            service->socket().script(msg::changePassword, r);
        }
        // The two new passwords match and no field is empty, so the page's own checks pass and the
        // request goes out.
        fill("wrong-old", "x", "x");
        ASSERT_TRUE(driver.tap("sendUPbutton"));
        finishExchanges();
        EXPECT_EQ(alerts().back(), c.alert);
        ASSERT_TRUE(driver.answerAlert("确定"));
        driver.settle();
        // Checked after the alert is answered, because that is the moment at which an accepted
        // change would log out.
        EXPECT_TRUE(fnd::defaults().has(session::kLoggedInKey));
        EXPECT_TRUE(ProfileFile::read());
        EXPECT_TRUE(page->sendUPbutton.lock()->isEnabled());
        EXPECT_EQ(stack->viewControllers().size(), 2u);
    }
    // None of the three refusals may have changed the password at the service.
    EXPECT_EQ(world->findUser(kUserName)->passwordDigest, SHAHelper::getSha512(kPassword));
}

}  // namespace
