// The binding page against the local service: the profile file takes only the two numbers, and
// only when the service accepts; the journal pair on every press; the scanner fills the unit
// field; the settings scene's segue opens the page.
#include "DeviceFixture.h"
#include "connection/AppKeys.h"
#include "foundation/Files.h"
#include "kits/Camera.h"
#include "ui/Text.h"
#include "ui/TextField.h"
#include "vehicle/bindingDCMViewController.h"
#include "widgets/RootViewController.h"

namespace vehicletest {
namespace {

// SetUp leaves the page open for an account that has no unit, and bind() plays one whole attempt.
// The numbers are held in two places, the service's account and the local profile file, so both
// are emptied.
class BindingPageTest : public DeviceTest {
  protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // An account without a unit.
        world->editUser("tester", [](sim::AccountUser& u) {
            u.profile["dcmNo"] = "";
            u.profile["cardNo"] = "";
        });
        ASSERT_TRUE(ProfileFile::update([](fnd::Value& p) {
            p["dcmNo"] = "";
            p["cardNo"] = "";
            // A third field that binding must not touch; a bind that wrote a new profile instead
            // of changing the old one would lose it.
            p["nickName"] = "测试";
        }));
        page = open<bindingDCMViewController>(bindingDCMViewController::kSceneId);
    }
    // Runs one attempt: alerts left by the attempt before are answered first, then both fields are
    // replaced, the button is pressed and the exchange is finished. A failed ASSERT here leaves
    // only this helper, and the calling test carries on.
    void bind(const std::string& unit, const std::string& card) {
        while (!driver.panelsOnScreen().empty()) ASSERT_TRUE(driver.answerAlert("确定").ok);
        ASSERT_TRUE(driver.replaceText(page->InPutVinTF.lock(), unit).ok);
        ASSERT_TRUE(driver.replaceText(page->InPutVinTF1.lock(), card).ok);
        ASSERT_TRUE(driver.tap("binddcm").ok);
        finishExchanges();
    }
    // Gives the raw text, so a change in the file's layout shows as well as a change in its
    // values.
    static std::string profileText() { return fnd::files::read(ProfileFile::path()).value_or(""); }

    std::shared_ptr<bindingDCMViewController> page;
};

TEST_F(BindingPageTest, AnAcceptedBindRewritesOnlyTheTwoNumbersAndReturns) {
    auto before = *ProfileFile::read();
    // The unit number goes in with small letters and has to come out in capitals in the request,
    // the file and the account.
    bind("9694abcdefgh", "8986012345678901234");
    ASSERT_EQ(bodiesOf(msg::bindUnit).size(), 1u);
    EXPECT_EQ(bodiesOf(msg::bindUnit)[0], (fnd::Value{{"deviceType", "0"},
                                                      {"userId", "20000001"},
                                                      {"dcmNo", "9694ABCDEFGH"},
                                                      {"cardNo", "8986012345678901234"},
                                                      {"bindType", "0"}}));
    EXPECT_EQ(alerts(), std::vector<std::string>{"绑定成功|"});
    // The expected profile is the old one with two fields changed, so the comparison also proves
    // that nickName and the rest survived.
    before["dcmNo"] = "9694ABCDEFGH";
    before["cardNo"] = "8986012345678901234";
    EXPECT_EQ(ProfileFile::read(), before);
    EXPECT_EQ(fnd::stringMember(world->findUser("tester")->profile, "dcmNo"), "9694ABCDEFGH");
    EXPECT_EQ(fnd::defaults().stringForKey(appkeys::kDcm), "1");
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    EXPECT_EQ(journalPairs(), (std::vector<std::string>{"wd0805;", "wd080502;", "101;1"}));
}

// With no profile file there is no profile to change: an accepted bind writes none, rather than a
// profile of the two numbers alone.
TEST_F(BindingPageTest, AnAcceptedBindWithoutAProfileFileWritesNone) {
    // Removed after SetUp has opened the page, so the press itself meets the missing file.
    ASSERT_TRUE(ProfileFile::remove());
    // Our service wants the account's "userId"; a service that binds by the session accepts.
    service->socket().script(msg::bindUnit, sim::SocketReply::json({{"errCode", "0"}}));
    bind("969412345678", "8986012345678901234");
    ASSERT_EQ(bodiesOf(msg::bindUnit).size(), 1u);
    // The userId comes from the profile file; without one the key is left out of the request
    // rather than sent empty.
    EXPECT_FALSE(bodiesOf(msg::bindUnit)[0].contains("userId"));
    EXPECT_EQ(alerts(), std::vector<std::string>{"绑定成功|"});
    EXPECT_FALSE(fnd::files::exists(ProfileFile::path()));
    EXPECT_EQ(fnd::defaults().stringForKey(appkeys::kDcm), "1");
    EXPECT_EQ(stack->viewControllers().size(), 1u);
}

TEST_F(BindingPageTest, ARefusalOrAWrongFieldKeepsTheProfileAndEveryPressWritesThePair) {
    // This second account already holds the unit and the card of the third attempt below, which is
    // what makes the service refuse it.
    sim::AccountUser other;
    other.userName = "other";
    other.vin = "VMAAB12C7D4000778";
    other.profile = {{"userId", "20000002"}, {"dcmNo", "969412345678"}, {"cardNo", "8986012345678901234"}};
    world->addUser(other);
    const std::string before = profileText();

    bind("96941234567", "8986012345678901234");   // 11 characters
    bind("969412345678", "898601234567890123");   // the card is one short
    bind("969412345678", "8986012345678901234");  // another account's unit
    // The 11-character unit and the 18-digit card are stopped on the page; only the third attempt
    // reaches the service.
    EXPECT_EQ(bodiesOf(msg::bindUnit).size(), 1u);
    EXPECT_EQ(alerts(), (std::vector<std::string>{"Movaro编号错误|请重新输入", "流量卡号错误|",
                                                  "绑定失败|该Movaro已被其他账号绑定"}));
    EXPECT_EQ(profileText(), before);
    EXPECT_FALSE(fnd::defaults().object(appkeys::kDcm));
    EXPECT_EQ(stack->topViewController(), page);
    EXPECT_EQ(page->InPutVinTF.lock()->text(), "969412345678");
    EXPECT_EQ(journalPairs(), (std::vector<std::string>{"wd0805;", "wd080502;", "101;1", "wd080502;", "101;1",
                                                        "wd080502;", "101;1"}));
}

TEST_F(BindingPageTest, TheScannerFillsTheUnitFieldUncheckedUnlessTheCameraIsDenied) {
    kits::cameraStandIn().status = kits::CameraAuthorization::Denied;
    ASSERT_TRUE(driver.tap("beginScan").ok);
    driver.settle();
    EXPECT_EQ(alerts(), std::vector<std::string>{"请到设置－隐私中打开相机访问权限|"});
    EXPECT_FALSE(stack->presentedViewController());
    const auto answered = driver.answerAlert("确定");
    ASSERT_TRUE(answered.ok) << answered.reason;

    kits::cameraStandIn().status = kits::CameraAuthorization::Authorized;
    ASSERT_TRUE(driver.tap("beginScan").ok);
    driver.settle();
    // Presented full screen, over the navigation stack that holds the page.
    auto scanner = std::dynamic_pointer_cast<RootViewController>(stack->presentedViewController());
    ASSERT_TRUE(scanner);
    EXPECT_EQ(scanner->BDC(), page);
    // Forty digits are far more than the 12 characters of the unit numbers that a bind lets
    // through, so finding them in the field shows that the scan result is entered without a length
    // check.
    const std::string code(40, '7');
    EXPECT_EQ(kits::cameraStandIn().emitCode(kits::codeTypes::code128, code), 1);
    driver.settle();
    EXPECT_EQ(page->InPutVinTF.lock()->text(), code);
    EXPECT_FALSE(stack->presentedViewController());
    EXPECT_TRUE(bodiesOf(msg::bindUnit).empty());
    // Both presses are recorded, the denied one too, and the scan itself adds nothing.
    EXPECT_EQ(journalEvents(), (std::vector<std::string>{"wd0805", "wd080501", "wd080501"}));
}

TEST_F(BindingPageTest, BothPromptsShowWholeInTheirFields) {
    // On the narrowest screen, drawn as the field draws its placeholder: one line, cut at the tail.
    for (const auto& field : {page->InPutVinTF.lock(), page->InPutVinTF1.lock()}) {
        ASSERT_TRUE(field);
        SCOPED_TRACE(field->placeholder());
        EXPECT_FALSE(field->placeholder().empty());
        // Laid out with the field's own font and bounds. A prompt that is too long would be cut,
        // and so fail both the truncated check and the comparison of its text.
        const auto drawn = ui::text::layout(field->placeholder(), field->font(),
                                            {field->bounds().width(), field->bounds().height()},
                                            ui::LineBreak::TruncateTail, 1);
        EXPECT_FALSE(drawn.truncated);
        ASSERT_EQ(drawn.lines.size(), 1u);
        EXPECT_EQ(drawn.lines[0], field->placeholder());
    }
}

TEST_F(BindingPageTest, TheSettingsScenesSegueOpensThePage) {
    // A blank page takes the place of the settings page: the segue's identifier alone has to lead
    // to the binding page.
    board->registerScene<ui::Page>(bindingDCMViewController::kSettingsSceneId);
    auto settings = open<ui::Page>(bindingDCMViewController::kSettingsSceneId);
    settings->performSegueWithIdentifier(bindingDCMViewController::kFromSettingsSegue, {});
    driver.settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<bindingDCMViewController>(stack->topViewController()));
}

}  // namespace
}  // namespace vehicletest
