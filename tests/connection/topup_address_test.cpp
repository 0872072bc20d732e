// The signed top-up address: the cut card number, the time rounded halves away from zero, the
// signature over the raw values (vectors checked with `openssl md5`), escaped query values.
#include <gtest/gtest.h>

#include "connection/DeploymentKeys.h"
#include "connection/TopUpAddress.h"
#include "foundation/Deployment.h"
#include "foundation/Log.h"
#include "foundation/Runtime.h"
#include "support/TestRuntime.h"

namespace {

constexpr const char* kPage = "http://pay.example/html/mobile/pay/pay.jsp";

// The 20-digit card loses its last digit, and 1766000000.5 becomes 1766000001. The second time
// would come out as 1439366400 under either rounding rule, so the first vector is the one that
// tells them apart.
TEST(TopUpAddress, KnownVectorsCutTheCardAndRoundTheTimeAwayFromZero) {
    struct Case {
        const char* card;
        const char* account;
        const char* signText;
        double now;
        const char* query;
    };
    const Case cases[] = {
        // printf alone would round .5 to the even neighbour.
        {"89860112345678901234", "wdz_bn", "devsign", 1766000000.5,
         "?cardNo=8986011234567890123&time=1766000001&carUser=wdz_bn&sign=bf829057ce77ba8da482a6ed5e8a04c9"},
        {"89860123456789012345", "abcdef", "1234567", 1439366399.5,
         "?cardNo=8986012345678901234&time=1439366400&carUser=abcdef&sign=9d3b8cbf8fa65b9d477c1041ac7f6620"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(topup::signedAddress(kPage, c.card, c.account, c.signText, c.now),
                  std::string(kPage) + c.query)
            << c.card;
}

TEST(TopUpAddress, CardCutTimeTextAndSignatureInput) {
    EXPECT_EQ(topup::cutCardNo("8986011500000000001"), "8986011500000000001");  // 19: whole
    EXPECT_EQ(topup::cutCardNo("123"), "123");
    // The cut counts characters, not bytes: at three bytes each, 19 bytes would end inside the
    // seventh character.
    EXPECT_EQ(topup::cutCardNo("卡卡卡卡卡卡卡卡卡卡卡卡卡卡卡卡卡卡卡卡"),
              "卡卡卡卡卡卡卡卡卡卡卡卡卡卡卡卡卡卡卡");
    EXPECT_EQ(topup::timeText(1766000000.4), "1766000000");
    EXPECT_EQ(topup::timeText(1766000002.5), "1766000003");
    // No separators: MD5("1" "a" "2" "s").
    EXPECT_EQ(topup::signature("1", "a", "2", "s"), topup::signature("1a", "", "2s", ""));
    // This is the MD5 of empty input, so nothing beyond the four values goes into the signature.
    EXPECT_EQ(topup::signature("", "", "", ""), "d41d8cd98f00b204e9800998ecf8427e");
}

// Left raw, the & would start a second sign parameter and the # would end the query. Both are
// escaped in the address, while the signature is taken over the text as given, in the order card,
// account, time, sign text.
TEST(TopUpAddress, ACardNumberCannotChangeTheQueryButIsSignedRaw) {
    const std::string address = topup::signedAddress(kPage, "12&sign=0#x=1+2", "wdz_bn", "devsign", 10);
    EXPECT_EQ(address, std::string(kPage) + "?cardNo=12%26sign%3D0%23x%3D1%2B2&time=10&carUser=wdz_bn&sign=" +
                           topup::signature("12&sign=0#x=1+2", "wdz_bn", "10", "devsign"));
}

TEST(TopUpAddress, FromSettingsAndClockWithoutLoggingTheSecret) {
    vtest::TestRuntimeOptions options;
    // The start time has to be set before the runtime is built from the options.
    options.startTime = 1766000000.5;
    vtest::TestRuntime rt(options);
    // Without a card number there is no address.
    EXPECT_FALSE(topup::signedAddressForCard(""));
    const auto address = topup::signedAddressForCard("89860112345678901234");
    ASSERT_TRUE(address);
    EXPECT_EQ(*address, fnd::setting(deployment::kTopUpPageAddress) +
                            "?cardNo=8986011234567890123&time=1766000001&carUser=wdz_bn&sign="
                            "bf829057ce77ba8da482a6ed5e8a04c9");
    auto& sink = fnd::Runtime::current().log();
    EXPECT_FALSE(sink.contains("devsign"));
    // The cut card followed by the account is how the signature input begins, so finding it would
    // mean that text had been logged.
    EXPECT_FALSE(sink.contains("8986011234567890123wdz_bn"));
}

}  // namespace
