// Sharing the driving-behaviour page against the local service: the sheet and its picture, the
// links set after it, and one share-task claim per press for a logged-in user.

#include "kits/Sharing.h"

#include <gtest/gtest.h>

#include "TripFixture.h"
#include "connection/DeploymentKeys.h"
#include "connection/SessionKeys.h"
#include "foundation/Deployment.h"
#include "foundation/Log.h"
#include "foundation/Runtime.h"
#include "trip/TripSharing.h"
#include "ui/ImageCodec.h"
#include "ui/Screen.h"

namespace {

using triptest::TripTest;

// Presses the share button on the page that TripTest::open pushes, then compares three records:
// the sheets and calls kept by kits::shareStandIn(), the claim requests that reached the local
// service, and the journal or log lines. Between two presses the open sheet is ended with
// cancelShare or finishShare. finishExchanges runs before claims are read, so that pending
// requests are counted.
class SharingTest : public TripTest {
  protected:
    std::vector<fnd::Value> claims() { return bodiesOf(msg::completeTask); }
};

TEST_F(SharingTest, EveryPressShowsTheSheetAndClaimsTheShareTask) {
    auto page = open();
    ASSERT_TRUE(driver.pressBarButton("rightButtonClick"));
    driver.settle();
    // Ends the first sheet without sharing, so the test also shows that the claim doesn't depend
    // on the outcome.
    ASSERT_TRUE(kits::shareStandIn().cancelShare());
    driver.settle();
    ASSERT_TRUE(driver.pressBarButton("rightButtonClick"));
    finishExchanges();

    const auto sheets = kits::shareStandIn().sheets();
    // Stops the test here on a mismatch, because sheets[0] is read next.
    ASSERT_EQ(sheets.size(), 2u);
    const auto& sheet = sheets[0];
    EXPECT_EQ(sheet.presenter, page.get());
    EXPECT_EQ(sheet.appKey, "7eb789276521be92fe562dfa");
    EXPECT_EQ(sheet.text, fnd::setting(trip::kProductNameSetting));
    EXPECT_EQ(sheet.platforms,
              (std::vector<std::string>{"sina", "tencent", "wxsession", "wxtimeline", "qzone", "qq"}));
    // The sheet holds its receiver weakly and so doesn't keep the page alive; the page is compared
    // through its ShareReceiver base.
    EXPECT_EQ(sheet.receiver.lock().get(), static_cast<kits::ShareReceiver*>(page.get()));

    // The picture is the whole stack: the bar and the page, at the screen's scale.
    ASSERT_TRUE(sheet.image);
    const auto& pixels = sheet.image->pixels();
    ASSERT_TRUE(pixels);
    const auto size = stack->view()->bounds();
    // Bounds are in points and the picture in pixels: 320 points at scale 2 would give 640.
    EXPECT_EQ(pixels->width, static_cast<int>(size.width() * ui::screen::scale()));
    EXPECT_EQ(pixels->height, static_cast<int>(size.height() * ui::screen::scale()));
    size_t opaque = 0;
    // Each pixel takes four bytes with alpha last, so the loop starts at 3 and counts the pixels
    // that aren't fully transparent.
    for (size_t i = 3; i < pixels->data.size(); i += 4) opaque += pixels->data[i] != 0;
    // More than half the pixels must be painted: 100 pixels are 400 bytes, and 400 / 8 is 50. An
    // empty picture fails.
    EXPECT_GT(opaque, pixels->data.size() / 8);

    // The links follow the sheet, on every press.
    EXPECT_EQ(kits::shareStandIn().calls.ops(),
              (std::vector<std::string>{"showShareSheet", "setQzoneUrl", "setQQUrl", "showShareSheet",
                                        "setQzoneUrl", "setQQUrl"}));
    EXPECT_EQ(kits::shareStandIn().qzoneUrl, fnd::setting(deployment::kDownloadPageAddress));
    EXPECT_EQ(kits::shareStandIn().qqUrl, fnd::setting(deployment::kDownloadPageAddress));

    // A claim per press, the cancelled one included; the service grants both.
    const fnd::Value claim = {{"userId", triptest::kUserId}, {"taskId", "1002"}, {"taskPoint", "20"}};
    EXPECT_EQ(claims(), (std::vector<fnd::Value>{claim, claim}));
    EXPECT_EQ(world->snapshot()["taskClaims"].size(), 2u);
    // Opening the page writes the first code and each press writes one more; the cancel adds none.
    EXPECT_EQ(journalEvents(), (std::vector<std::string>{"xc01", "xc03", "xc03"}));
}

TEST_F(SharingTest, LoggedOutTheSheetOpensAndNothingIsClaimed) {
    auto page = open();
    // Removed after the page is open, so the login state must be read at the press, not remembered
    // from opening.
    fnd::defaults().remove(session::kLoggedInKey);
    ASSERT_TRUE(driver.pressBarButton("rightButtonClick"));
    // Gives a wrongly sent claim time to arrive; without it the empty check could pass too early.
    finishExchanges();
    EXPECT_EQ(kits::shareStandIn().sheets().size(), 1u);
    EXPECT_TRUE(claims().empty());
}

TEST_F(SharingTest, AFinishedShareLogsThePlatformOnly) {
    auto page = open();
    ASSERT_TRUE(driver.pressBarButton("rightButtonClick"));
    driver.settle();
    // A failed response that still names a platform must leave no line in the log.
    ASSERT_TRUE(kits::shareStandIn().finishShare({kits::ShareResponse::kFailed, {{"sina", "x"}}}));
    driver.settle();
    ASSERT_TRUE(driver.pressBarButton("rightButtonClick"));
    driver.settle();
    ASSERT_TRUE(kits::shareStandIn().finishShare(
        {kits::ShareResponse::kSuccess, {{"wxtimeline", {{"uid", "1"}}}, {"sina", "x"}}}));
    finishExchanges();
    std::vector<std::string> shared;
    // rfind with position 0 matches only at the start of the line, so this keeps lines that begin
    // with the text.
    for (const auto& line : rt.runtime().log().lines())
        if (line.rfind("share to sns name is", 0) == 0) shared.push_back(line);
    // The single entry covers both shares: nothing from the failed one, and from the successful
    // one neither the uid nor the second platform.
    EXPECT_EQ(shared, (std::vector<std::string>{"share to sns name is wxtimeline"}));
}

}  // namespace
