#include "kits/Sharing.h"

#include <gtest/gtest.h>

#include "platform/kits/KitsFixture.h"

namespace {

using namespace kits;
using kitstest::KitsTest;

struct Page : ShareReceiver {
    std::vector<std::string> heard;
    void didFinishShare(const ShareResponse& r) override {
        // An empty object has no first key to read, so the name stays blank. A cancel without data
        // therefore gives "5010  main" with two blanks.
        std::string first = r.data.empty() ? "" : r.data.begin().key();
        heard.push_back(std::to_string(r.responseCode) + " " + first + (fnd::isMainThread() ? " main" : ""));
    }
};

TEST_F(KitsTest, ShareSheetRecordsItsArgumentsAndLinksAndTheFinishComesOnMain) {
    SocialShare::setAppKey("7eb789276521be92fe562dfa");
    SocialShare::openSingleSignOn("sina", "");
    SocialShare::setWechatApp("wx0123456789abcdef", "secret", "http://r/");
    SocialShare::setQQApp("1000000001", "key", "http://r/");
    SocialShare::setWechatMessageType(2);
    // The first two links carry the ids set above, as the whole scheme or after "tencent", and are
    // accepted. The web address is refused, yet its call is recorded like the others.
    EXPECT_TRUE(SocialShare::handleOpenUrl("wx0123456789abcdef://oauth?code=1"));
    EXPECT_TRUE(SocialShare::handleOpenUrl("tencent1000000001://qzapp"));
    EXPECT_FALSE(SocialShare::handleOpenUrl("http://example.com/"));

    auto page = std::make_shared<Page>();
    std::vector<std::string> ids{"sina", "tencent", "wxsession", "wxtimeline", "qzone", "qq"};
    SocialShare::showShareSheet(page, "7eb789276521be92fe562dfa", "VolMa",
                                ui::Image::make("screenshot", {320, 568}, 2), ids, page);
    SocialShare::setQzoneUrl("http://h:5500/download.html");
    SocialShare::setQQUrl("http://h:5500/download.html");
    auto& s = shareStandIn();
    EXPECT_EQ(s.calls.ops(),
              (std::vector<std::string>{"setAppKey", "openSingleSignOn", "setWechatApp", "setQQApp",
                                        "setWechatMessageType", "handleOpenUrl", "handleOpenUrl",
                                        "handleOpenUrl", "showShareSheet", "setQzoneUrl", "setQQUrl"}));
    ASSERT_EQ(s.sheets().size(), 1u);
    EXPECT_EQ(s.sheets()[0].platforms, ids);
    EXPECT_EQ(s.sheets()[0].text, "VolMa");
    EXPECT_EQ(s.sheets()[0].image->size().width, 320);
    EXPECT_EQ(s.sheets()[0].presenter, page.get());
    EXPECT_EQ(presentations("share").size(), 1u);

    // The data's first key names the platform, whatever its alphabetical place.
    fnd::Value data = fnd::Value::object();
    data["wxtimeline"] = "";
    data["aaa"] = 1;
    EXPECT_TRUE(s.finishShare({200, data}));
    EXPECT_FALSE(s.cancelShare());  // the sheet is closed already
    rt.runUntilIdle();
    // The first sheet is closed, so a cancel needs a new one. This one also shows that a sheet may
    // have no image.
    SocialShare::showShareSheet(page, "k", "t", nullptr, ids, page);
    EXPECT_TRUE(s.cancelShare());
    rt.runUntilIdle();
    EXPECT_EQ(page->heard, (std::vector<std::string>{"200 wxtimeline main", "5010  main"}));
}

}  // namespace
