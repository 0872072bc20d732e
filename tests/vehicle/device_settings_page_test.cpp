// The device settings page over real loopback TCP: the interval command as the plain frame on
// the page's own connection (its bytes, the reply framing, status 10, a refused connect, the
// value stored) and the Wi-Fi password frame to the unit stand-in (answers, silence, no unit,
// the password checked at the press).
#include "DeviceFixture.h"
#include "connection/DeploymentKeys.h"
#include "connection/SessionKeys.h"
#include "foundation/Log.h"
#include "ui/Controls.h"
#include "vehicle/DeviceRules.h"
#include "vehicle/dcmSetTableViewController.h"

namespace vehicletest {
namespace {

// Opens the settings page before each test and gives the tests a way to press a button and read
// the alert that follows. The page's controls are weak references, so the tests lock them at each
// use.
class DeviceSettingsTest : public DeviceTest {
  protected:
    void SetUp() override {
        DeviceTest::SetUp();
        page = open<dcmSetTableViewController>(dcmSetTableViewController::kSceneId);
    }
    // Runs until the page has raised one more alert than before, then lets queued work settle.
    void waitForAlert(size_t before) {
        // The count is taken before the press, so an alert from an earlier step cannot end the
        // wait. A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(rt.runUntil([&] { return driver.alertLog().size() > before; }, 30));
        driver.settle();
    }
    // Answers the first button of each open alert until none is left. The break ends the loop when
    // an answer fails, as the panel would then stay on screen and the loop would never finish.
    void closeAlerts() {
        while (!driver.panelsOnScreen().empty())
            if (!driver.answerAlert(0).ok) break;
    }
    // Clears old alerts, taps, waits for a new alert and returns it as "title|message"; without a
    // message nothing follows the bar. EXPECT is used because the ASSERT macros need a function
    // that returns void.
    std::string press(const std::string& button) {
        closeAlerts();
        const size_t before = driver.alertLog().size();
        EXPECT_TRUE(driver.tap(button).ok);
        waitForAlert(before);
        return alerts().back();
    }
    // Picks the unit commands out of everything the service received, by message type and
    // function, so other exchanges do not disturb the counts.
    std::vector<sim::SocketRequest> commands() const {
        std::vector<sim::SocketRequest> out;
        for (const auto& r : service->socket().received())
            if (msg::sendUnitCommand.is(r.header.messageType, r.header.function)) out.push_back(r);
        return out;
    }

    std::shared_ptr<dcmSetTableViewController> page;
};

TEST_F(DeviceSettingsTest, TheIntervalGoesAsAPlainFrameAndTheSentValueIsKept) {
    EXPECT_EQ(page->timeLabel.lock()->text(), "30");
    EXPECT_EQ(page->title(), "智慧Movaro设置");
    // 47.9 is cut down to 45 by the slider rule, and the label shows the result before anything is
    // sent.
    ASSERT_TRUE(driver.slide("mySlider", 47.9f).ok);
    EXPECT_EQ(page->timeLabel.lock()->text(), "45");
    const size_t before = driver.alertLog().size();
    ASSERT_TRUE(driver.tap("sumit").ok);
    // The button is off while the request is out, so a second press cannot start another.
    EXPECT_FALSE(page->sumit.lock()->isEnabled());
    // The label moves on while the request is out; the value sent is what counts.
    page->timeLabel.lock()->setText("100");
    waitForAlert(before);
    EXPECT_EQ(alerts().back(), "设置成功|");

    const auto sent = commands();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rawHeader.size(), 71u);
    EXPECT_EQ(sent[0].rawHeader[9], 0);  // encrypt byte: plain
    EXPECT_FALSE(sent[0].scrambled);
    EXPECT_EQ(sent[0].body, R"({"dcmNo":"969400000001","cmdType":"3","cmdValue":"45"})");
    // The plain frame needs no random number from the server first, so no such request may be
    // seen.
    EXPECT_TRUE(bodiesOf(msg::fetchRandom).empty());
    // The stored value is the 45 that was sent, not the 100 the label shows by the time the reply
    // comes.
    EXPECT_EQ(fnd::defaults().stringForKey(device::kIntervalKey), "45");
    ASSERT_EQ(world->unitCommands().size(), 1u);
    // The body above has no userId, so the one in the world's record does not come from the body.
    EXPECT_EQ(world->unitCommands()[0]["userId"], "20000001");
    EXPECT_EQ(stack->viewControllers().size(), 1u);

    // A newly opened page takes the stored interval for both label and slider, in place of the 30
    // shown at first.
    auto again = open<dcmSetTableViewController>(dcmSetTableViewController::kSceneId);
    EXPECT_EQ(again->timeLabel.lock()->text(), "45");
    EXPECT_FLOAT_EQ(again->mySlider.lock()->value(), 45);
    EXPECT_EQ(journalPairs(), (std::vector<std::string>{"wd0802;4", "wd080201;", "wd0802;4"}));
}

TEST_F(DeviceSettingsTest, RepliesAreFramedOverTheWholeBuffer) {
    const std::string refusal = R"({"errCode":"1","errDesc":"VQ设备离线"})";
    // The offset counts from the start of the whole reply: 71 header bytes plus the 26 body bytes
    // before "VQ" make 97. A split there makes the next chunk start with these two letters.
    const size_t vq = 71 + refusal.find("VQ");
    struct Case {
        const char* what;
        std::vector<size_t> splitAt;
        std::string trailing;
        const char* alert;
    };
    // A split inside the header and surplus bytes after the body change nothing. When a chunk of
    // the body itself starts with "VQ", the server's text is lost and the general network alert
    // appears.
    const Case cases[] = {
        {"one chunk", {}, "", "设置失败|VQ设备离线"},
        {"split inside the header", {30}, "", "设置失败|VQ设备离线"},
        {"a body chunk starting with VQ", {vq}, "", "设置失败|请检查网络，稍后再试"},
        {"surplus after the body", {}, "VQ and more", "设置失败|VQ设备离线"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim::SocketReply reply;
        reply.body = refusal;
        reply.splitAt = c.splitAt;
        reply.chunkDelay = c.splitAt.empty() ? 0 : 0.05;
        reply.trailing = c.trailing;
        // The page frames what each read brings, so the chunk that starts with "VQ" must come
        // in a read of its own: it waits until the page has read the header before it.
        std::shared_ptr<vtest::ReplyGate> gate;
        // Only the split at 97 gets a gate. The split at 30 falls inside the header, where the
        // short delay between chunks is enough.
        if (c.splitAt.size() == 1 && c.splitAt[0] > 71) {
            gate = closedGate();
            // The callback holds its own shared pointer, so the gate lives as long as the scripted
            // reply may still call it.
            reply.beforeChunk = [gate](size_t) { gate->wait(); };
        }
        service->socket().script(msg::sendUnitCommand, reply);
        if (gate) {
            // press() cannot be used here: it waits for the alert, which cannot come before the
            // gate opens. So its steps are written out, with the gate opened between tap and wait.
            closeAlerts();
            const size_t before = driver.alertLog().size();
            ASSERT_TRUE(driver.tap("sumit").ok);
            // A length other than 0 is the sign that the header has been read. The case before
            // left the body's size there, so this wait relies on the tap setting it back to 0.
            ASSERT_TRUE(rt.runUntil([&] { return page->length != 0; }, 30));
            gate->open();
            waitForAlert(before);
            EXPECT_EQ(alerts().back(), c.alert);
        } else {
            EXPECT_EQ(press("sumit"), c.alert);
        }
        EXPECT_TRUE(page->sumit.lock()->isEnabled());
        EXPECT_FALSE(page->myav.lock()->isAnimating());
        // The length is the body's size in bytes. Surplus bytes are not counted, and the chunk
        // starting with "VQ" does not overwrite it.
        EXPECT_EQ(page->length, static_cast<int32_t>(refusal.size()));
    }
    // A refused command must not store the interval, or the next page would show a value the unit
    // never took.
    EXPECT_FALSE(fnd::defaults().object(device::kIntervalKey));
}

TEST_F(DeviceSettingsTest, StatusTenLogsOutAndNoServerOrNoUnitShowTheirAlerts) {
    fnd::defaults().set(scoketDelegate::kPortKey, 1);  // nothing listens there
    EXPECT_EQ(press("sumit"), "连接服务器失败|请检查网络");
    EXPECT_TRUE(page->sumit.lock()->isEnabled());
    pointAppAtService();

    // An empty unit number stops the press on the page itself. The count of 0 commands below
    // covers this press and the refused connection before it.
    ASSERT_TRUE(ProfileFile::update([](fnd::Value& p) { p["dcmNo"] = ""; }));
    EXPECT_EQ(press("sumit"), "您还没有绑定OBD|请先绑定OBD再进行设置");
    ASSERT_TRUE(ProfileFile::update([](fnd::Value& p) { p["dcmNo"] = kUnit; }));
    EXPECT_EQ(commands().size(), 0u);

    sim::SocketReply ended;
    ended.body = R"({"errCode":"1"})";
    // Status 10 decides over the body: its errCode 1 alone would be an ordinary failure, but the
    // alert is the one for a login elsewhere.
    ended.status = 10;
    service->socket().script(msg::sendUnitCommand, ended);
    EXPECT_EQ(press("sumit"), "您的帐号在别处登陆|请重新登录并尽快修改密码");
    // The activity indicator still runs while the alert is up. The log-out checked below, with the
    // login key and the profile removed, is read after the alert's button is answered.
    EXPECT_TRUE(page->myav.lock()->isAnimating());
    ASSERT_TRUE(driver.answerAlert("确定").ok);
    driver.settle();
    EXPECT_FALSE(fnd::defaults().object(session::kLoggedInKey));
    EXPECT_FALSE(ProfileFile::read());
    EXPECT_EQ(stack->viewControllers().size(), 1u);
}

TEST_F(DeviceSettingsTest, ThePasswordFrameReachesTheUnitAndItsAnswerIsShown) {
    struct Case {
        const char* what;
        sim::UnitStandIn::Mode mode;
        const char* password;
        const char* alert;
    };
    // The first four rows reach the unit and the last two are stopped by the password check. Five
    // bytes are fewer than the ten an answer needs, so they count as a failed change, while
    // silence gets the alert for no connection. The Chinese password has nine characters, so
    // length is not what refuses it.
    const Case cases[] = {
        {"changed", sim::UnitStandIn::Mode::Answer, "new-pass-1", "密码修改成功|"},
        {"refused", sim::UnitStandIn::Mode::Refuse, "new-pass-2", "密码修改失败|"},
        {"a 5-byte answer, then close", sim::UnitStandIn::Mode::Short, "new-pass-3", "密码修改失败|"},
        {"silence", sim::UnitStandIn::Mode::Silent, "new-pass-4",
         "无法连接Movaro设备|请先连接Movaro设备Wi-Fi"},
        {"too short", sim::UnitStandIn::Mode::Answer, "1234567", "密码不能小于8位|"},
        {"not ASCII", sim::UnitStandIn::Mode::Answer, "新密码新密码新密码", "密码不能有中文|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        service->unit().setMode(c.mode);
        closeAlerts();
        ASSERT_TRUE(driver.replaceText(page->myTF.lock(), c.password).ok);
        EXPECT_EQ(press("sumit1"), c.alert);
        EXPECT_TRUE(page->sumit1.lock()->isEnabled());
    }
    const auto frames = service->unit().received();
    // Four frames for six presses: the two refused passwords sent nothing.
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].dcmNo, kUnit);
    EXPECT_EQ(frames[3].password, "new-pass-4");
    // Only the first password took effect; the refused, short and silent cases left it in place.
    EXPECT_EQ(fnd::stringMember(world->car(kVin)->at("unit"), "wifiPassword"), "new-pass-1");

    // No unit on the network.
    fnd::Runtime::current().deployment().set(deployment::kUnitHotspotPort, "1");
    closeAlerts();
    ASSERT_TRUE(driver.replaceText(page->myTF.lock(), "new-pass-5").ok);
    EXPECT_EQ(press("sumit1"), "无法连接Movaro设备|请先连接Movaro设备Wi-Fi");
    // The typed passwords must not appear in the log. The five that were sent or tried against the
    // unit share the beginning "new-pass", so one search covers them.
    for (const auto& line : fnd::Runtime::current().log().lines())
        EXPECT_EQ(line.find("new-pass"), std::string::npos) << line;
}

TEST_F(DeviceSettingsTest, ThePasswordSentIsTheOneCheckedAtThePress) {
    ASSERT_TRUE(driver.replaceText(page->myTF.lock(), "checked-1").ok);
    const size_t before = driver.alertLog().size();
    ASSERT_TRUE(driver.tap("sumit1").ok);
    // The field changes after the tap to a text the check would refuse. A page that read the field
    // again when sending would send this one or show an alert.
    page->myTF.lock()->setText("改");
    waitForAlert(before);
    EXPECT_EQ(alerts().back(), "密码修改成功|");
    ASSERT_EQ(service->unit().received().size(), 1u);
    EXPECT_EQ(service->unit().received()[0].password, "checked-1");
}

}  // namespace
}  // namespace vehicletest
