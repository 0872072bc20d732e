// The library's small services: UUIDs, time texts on the virtual clock, the grey image, the
// settings file, percent escaping, sounds, and the reachability watcher with its delegate.
#include <gtest/gtest.h>

#include "VQ.IOS.SDK/VQCheckNetwork.h"
#include "VQ.IOS.SDK/VQCommon.h"
#include "VQ.IOS.SDK/media/VQCommonImage.h"
#include "foundation/Dates.h"
#include "foundation/Device.h"
#include "foundation/Files.h"
#include "foundation/Runtime.h"
#include "net/Reachability.h"
#include "support/TestRuntime.h"
#include "ui/ImageCodec.h"

namespace {

TEST(VQCommonTest, UuidTextAndBytesRoundTrip) {
    vtest::TestRuntime rt;
    const std::string text = "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9";
    // Each pair of hex digits becomes one byte in text order: the first pair, 0A, is byte 0 and
    // the last, F9, is byte 15.
    auto bytes = VQCommon::stringWithUUID(text);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 16u);
    EXPECT_EQ(static_cast<unsigned char>((*bytes)[0]), 0x0A);
    EXPECT_EQ(static_cast<unsigned char>((*bytes)[15]), 0xF9);
    EXPECT_EQ(VQCommon::GetUUIDStringFromBytes(*bytes), text);
    // Lower-case digits are accepted on the way in, and the text built from the bytes is upper
    // case, so a round trip also normalises the case.
    EXPECT_EQ(
        VQCommon::GetUUIDStringFromBytes(*VQCommon::stringWithUUID("0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9")),
        text);

    // The last two are near misses: one is a digit short at 35 characters, the other has all 32
    // digits but no hyphens and a stray Z.
    for (const char* bad :
         {"", "not-a-uuid", "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F", "0A1B2C3D4E5F60718293A4B5C6D7E8F9Z"})
        EXPECT_FALSE(VQCommon::stringWithUUID(bad)) << bad;
    // Five bytes instead of 16 give an empty text, not a partial UUID.
    EXPECT_EQ(VQCommon::GetUUIDStringFromBytes("short"), "");

    // Without an argument the same name makes a new UUID as text: 32 digits and 4 hyphens, 36
    // characters.
    const std::string fresh = VQCommon::stringWithUUID();
    EXPECT_EQ(fresh.size(), 36u);
    EXPECT_NE(fresh, VQCommon::stringWithUUID());
    EXPECT_EQ(VQCommon::getUUIDBytes().size(), 16u);
}

TEST(VQCommonTest, TimeTextsFollowTheInstalledClockAndLocalZone) {
    vtest::TestRuntime rt;  // 2026-12-16 08:00:00 +08:00
    // The fraction is cut, not rounded: 1.9 s after the start reads as one second past, both in
    // the stamp and in the local time.
    rt.advance(1.9);
    EXPECT_EQ(VQCommon::getTimeStamp(), 1797379201);
    EXPECT_EQ(VQCommon::getLocalCurrentTime(fnd::DateFormatter("HH:mm:ss")), "08:00:01");
    // This second is midnight UTC, so the text shows 08:00 only because the local zone is +08:00.
    EXPECT_EQ(VQCommon::dateToString(1797379200), "2026-12-16 08:00:00");
    EXPECT_EQ(VQCommon::stringFromData(1797379200, "yyyy年MM月dd日"), "2026年12月16日");
    EXPECT_EQ(VQCommon::stringToDate("2026-12-16 08:00:00"), 1797379200.0);
    // Parsing wants the full date and time; a date alone gives no value instead of midnight.
    EXPECT_FALSE(VQCommon::stringToDate("2026-12-16"));
    EXPECT_FALSE(VQCommon::stringToDate("garbage"));
}

TEST(VQCommonTest, GrayImageIsEightBitGreyAtTheSizeInPoints) {
    vtest::TestRuntime rt;
    auto red =
        ui::images::imageWithPixels(ui::Pixels::filled(9, 5, {255, 0, 0, 255}), 2);  // 4.5 x 2.5 points
    auto grey = VQCommonImage::getGrayImage(red);
    ASSERT_TRUE(grey);
    auto pixels = ui::images::pixelsOf(grey);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->format, ui::Pixels::Format::Grey8);
    // The size is in points with the fraction cut, so 4.5 x 2.5 becomes 4 x 2 pixels and the scale
    // of 2 is not carried over.
    EXPECT_EQ(pixels->width, 4);
    EXPECT_EQ(pixels->height, 2);
    EXPECT_EQ(pixels->at(1, 1)[0], pixels->at(1, 1)[1]);
    // 0.299 x 255 is about 76; the tolerance of 2 leaves room for rounding.
    EXPECT_NEAR(pixels->at(1, 1)[0], 76, 2);  // the luma of pure red

    EXPECT_FALSE(VQCommonImage::getGrayImage(nullptr));
    // Half a point of width cuts down to 0 pixels, and the result is null as for a missing source.
    EXPECT_FALSE(VQCommonImage::getGrayImage(ui::Image::make("thin", {0.5, 10})));
}

TEST(VQCommonTest, SystemSettingFileRoundTripsAndRefusesNonDictionaries) {
    vtest::TestRuntime rt;
    EXPECT_FALSE(VQCommon::getSystemSetting());
    // A bool, a number and non-ASCII text show that types and encoding survive the file.
    fnd::Value setting{{"sound", true}, {"volume", 3}, {"name", "车"}};
    ASSERT_TRUE(VQCommon::saveSystemSetting(setting));
    EXPECT_TRUE(fnd::files::exists(fnd::pathJoin(fnd::documentsDirectory(), "SystemSetting.plist")));
    EXPECT_EQ(VQCommon::getSystemSetting(), setting);

    EXPECT_FALSE(VQCommon::saveSystemSetting(fnd::Value::array({1, 2})));
    EXPECT_EQ(VQCommon::getSystemSetting(), setting);  // the old file stays
    // Damaged content reads as no value, the same answer as a file that was never written.
    fnd::files::writeAtomic(fnd::pathJoin(fnd::documentsDirectory(), "SystemSetting.plist"), "not a plist");
    EXPECT_FALSE(VQCommon::getSystemSetting());
}

TEST(VQCommonTest, PercentEscapingAndControlCharacters) {
    vtest::TestRuntime rt;
    // Each of the six UTF-8 bytes is escaped on its own, and a space becomes %20, not a plus sign.
    EXPECT_EQ(VQCommon::URLCode("上海 a"), "%E4%B8%8A%E6%B5%B7%20a");
    // The delimiters of a URL pass unchanged, so a whole address keeps its structure.
    EXPECT_EQ(VQCommon::URLCode("http://h/p?q=1&r=2"), "http://h/p?q=1&r=2");
    EXPECT_EQ(VQCommon::URLUnCode("%E4%B8%8A"), "上");
    EXPECT_FALSE(VQCommon::URLUnCode("%zz"));
    // The length of 5 is given because the text holds a NUL; built from the literal alone, the
    // string would end after "b".
    EXPECT_EQ(VQCommon::stringEscapeChar(std::string("a\tb\0c", 5)), "a\\tb\\0c");
    EXPECT_EQ(VQCommon::stringEscapeChar("plain"), "plain");
}

TEST(VQCommonTest, SoundsAndVibration) {
    vtest::TestRuntime rt;
    VQCommon::playSound(1007);
    VQCommon::shake();
    // Vibration goes through the same sound service, so it is recorded after the sound, under the
    // id 4095.
    EXPECT_EQ(fnd::systemSounds().played(), (std::vector<int>{1007, 4095}));
}

// Keeps one word per callback in order of arrival, so the test can check the sequence as well as
// the set of calls.
class NetworkRecorder : public VQCheckNetworkDelegate {
  public:
    void isReachable() override { calls.push_back("reachable"); }
    void isUnReachable() override { calls.push_back("unreachable"); }
    void isReachableViaWiFi() override { calls.push_back("wifi"); }
    void isReachableViaWWAN() override { calls.push_back("wwan"); }
    std::vector<std::string> calls;
};

TEST(VQCheckNetworkTest, DelegateHearsEachChangeOfTheProbeHost) {
    vtest::TestRuntime rt;
    auto recorder = std::make_shared<NetworkRecorder>();
    auto check = VQCheckNetwork::create();
    check->setVQCheckNetworkDelegate(recorder);
    check->startcheckingNetworkEnvironment();
    ASSERT_TRUE(check->reach());
    EXPECT_EQ(check->reach()->host(), net::reachability::probeHost());

    // The loop runs after each forced status, so one change is delivered before the next is made.
    net::reachability::force(net::NetworkStatus::NotReachable);
    rt.runUntilIdle();
    net::reachability::force(net::NetworkStatus::ReachableViaWWAN);
    rt.runUntilIdle();
    net::reachability::force(net::NetworkStatus::ReachableViaWiFi);
    rt.runUntilIdle();
    // Going offline makes one call, while each reachable status makes two, the general one and
    // then the kind of link. Three changes therefore give five calls, and the start itself adds
    // none.
    EXPECT_EQ(recorder->calls,
              (std::vector<std::string>{"unreachable", "reachable", "wwan", "reachable", "wifi"}));

    // Another host's monitor is not ours.
    recorder->calls.clear();
    fnd::notifications().post(net::kReachabilityChangedNotification, "10.0.0.9",
                              fnd::Value{{"host", "10.0.0.9"}, {"status", 0}});
    EXPECT_TRUE(recorder->calls.empty());

    // Stopped: no more news; discarded: no subscription left behind.
    check->stopCheckingNetworkEnvironment();
    net::reachability::force(net::NetworkStatus::NotReachable);
    // Two poll intervals are enough for a live monitor to notice the change, so an empty list here
    // means silence and not too short a wait.
    rt.advance(2 * net::ReachabilityMonitor::kPollInterval);
    EXPECT_TRUE(recorder->calls.empty());
    check->startcheckingNetworkEnvironment();
    // Released while still running, without a stop, so the destructor itself has to end the
    // subscription.
    check.reset();
    net::reachability::force(net::NetworkStatus::ReachableViaWiFi);
    rt.advance(2 * net::ReachabilityMonitor::kPollInterval);
    EXPECT_TRUE(recorder->calls.empty());
    // The status was forced through a free function, not through rt, so it is lifted here by hand.
    net::reachability::force(std::nullopt);
}

}  // namespace
