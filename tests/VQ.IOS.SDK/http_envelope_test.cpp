// The envelope client against the local service on a loopback port.
#include <gtest/gtest.h>

#include "VQ.IOS.SDK/VQAlertRoute.h"
#include "VQ.IOS.SDK/VQApns.h"
#include "VQ.IOS.SDK/VQCommon.h"
#include "VQ.IOS.SDK/VQHTTPRequest.h"
#include "VQ.IOS.SDK/VQSecurityUtil.h"
#include "VQ.IOS.SDK/VQSession.h"
#include "connection/Messages.h"
#include "foundation/Bundle.h"
#include "foundation/Deployment.h"
#include "foundation/Device.h"
#include "foundation/Text.h"
#include "foundation/UserDefaults.h"
#include "net/Reachability.h"
#include "service/HttpService.h"
#include "support/Replies.h"
#include "support/TestRuntime.h"
#include "widgets/Presenters.h"

namespace {

using sim::HttpService;

fnd::Value obj(std::string_view json) {
    return *fnd::parseJson(json);
}

class EnvelopeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        widgets::installPresenters();  // as the app's start-up does
        VQSession::resetForTesting();
        VQAlertRoute::clearShown();
        net::reachability::force(net::NetworkStatus::ReachableViaWiFi);
        service.keepRecords(true);
        ASSERT_GT(service.start(), 0);
        fnd::defaults().set(VQHTTPRequest::kHostKey, " 127.0.0.1\n");
        fnd::defaults().set(VQHTTPRequest::kPortKey, std::to_string(service.port()));
        service.setHandler("20010099", [](const sim::HttpServiceRequest& r) {
            fnd::Value reply = obj(vtest::replyText(msg::kHttpSuccess, R"("errormessage":"")").c_str());
            reply["echo"] = r.parameters;
            return reply;
        });
    }
    void TearDown() override { net::reachability::force(std::nullopt); }

    std::optional<fnd::Value> post(fnd::Value params = fnd::Value::object(),
                                   const std::string& code = "20010099") {
        return VQHTTPRequest::PostServiceData("2001", code, params);
    }

    vtest::TestRuntime rt;
    const std::string defaultKey = fnd::setting(VQHTTPRequest::kDefaultKeySetting);
    HttpService service{defaultKey};
};

TEST_F(EnvelopeTest, EnvelopeTextIsEscapedTwiceOnTheWire) {
    VQHTTPRequest::PostServiceDataForString(R"({"a":"b"})");
    ASSERT_EQ(service.formBodies().size(), 1u);
    EXPECT_EQ(service.formBodies()[0], "json=%257B%2522a%2522%253A%2522b%2522%257D");
}

TEST_F(EnvelopeTest, FirstPostGoesUnderTheDefaultKeyWithTheDeviceFields) {
    fnd::device().idiom = fnd::DeviceInfo::Idiom::Pad;
    fnd::defaults().set(VQApns::kDeviceTokenKey, "tok");
    fnd::Value params = obj(R"({"devicetype":"2","CITY":"上海"})");
    auto reply = VQHTTPRequest::PostServiceData("2001", "20010099", params);  // no session: asks for a login
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["error"], msg::kHttpSessionExpired);

    // The caller's own dictionary carries the additions.
    EXPECT_EQ(params["devicetype"], "3");
    EXPECT_EQ(params["devicetoken"], "tok");
    EXPECT_EQ(params["appname"], "vqapp");
    EXPECT_EQ(params["appversion"], fnd::mainBundle().buildVersion());
    EXPECT_EQ(params["ipaddress"], "");

    auto seen = service.received();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].isDefault, "1");
    EXPECT_EQ(seen[0].user, "");
    EXPECT_EQ(seen[0].serviceCode, "2001");
    EXPECT_EQ(seen[0].functionCode, "20010099");
    EXPECT_EQ(seen[0].lan, "zh-CN");
    EXPECT_EQ(seen[0].deviceToken, "tok");
    EXPECT_EQ(seen[0].parameters, params);
    EXPECT_EQ(VQSession::sessionDynamicKey(), defaultKey);
    EXPECT_EQ(VQHTTPRequest::networkActivityCount(), 0);
}

TEST_F(EnvelopeTest, ReplyMarkedDefaultOpensWithTheDefaultKeyWhileASessionKeyIsSet) {
    VQSession::setSessionDynamicKey("UNKNOWNSESSIONKY");
    VQSession::setSessionUserId("U1");
    auto reply = post();
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["error"], msg::kHttpSessionExpired);
    ASSERT_EQ(service.received().size(), 1u);
    EXPECT_EQ(service.received()[0].isDefault, "0");
    EXPECT_EQ(service.received()[0].user, "U1");
}

TEST_F(EnvelopeTest, UndecodableRepliesGiveNothingAndOnlyEnvelopeErrorsAlert) {
    const std::string sealedLf =
        VQSecurityUtil::encryptAESData("{\"error\":\"20010000\",\"t\":\"a\nb\"}", defaultKey);
    const std::string sealedTab = VQSecurityUtil::encryptAESData("{\"error\":\t\"20010000\"}", defaultKey);
    struct Case {
        std::string name;
        HttpService::Scripted reply;
        std::string alert;  // "" for none
    };
    const std::vector<Case> cases = {
        {"non-JSON", HttpService::raw("hello"), ""},
        {"HTML error page", HttpService::raw("<html><body>500 Internal Server Error</body></html>"), ""},
        {"bad Base64", HttpService::raw(R"({"encrytype":"3","data":"@@not base64@@"})"), ""},
        {"wrong key", HttpService::wrongKey(obj(vtest::replyText(msg::kHttpSuccess).c_str())), ""},
        {"truncated",
         HttpService::truncated(obj(vtest::replyText(msg::kHttpSuccess, R"("result":{"a":"b"})").c_str())),
         ""},
        {"no reply", HttpService::noReply(), ""},
        {"bad percent escape", HttpService::raw("%ZZ"), ""},
        {"body is a number",
         HttpService::raw(R"({"encrytype":"0","data":{"error":"0000","isdefault":"1","body":42}})"), ""},
        {"tab between tokens",
         HttpService::raw(R"({"encrytype":"0","data":{"error":"0000","isdefault":"1","body":")" + sealedTab +
                          "\"}}"),
         ""},
        {"envelope error", HttpService::envelopeError("0002", "系统繁忙"),
         "错误码:0002\r\n 错误内容系统繁忙"},
        {"error as a number", HttpService::raw(R"({"encrytype":"0","data":{"error":0,"errormassage":"x"}})"),
         "错误码:0\r\n 错误内容x"},
    };
    VQSession::setSessionUserId("U9");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VQAlertRoute::clearShown();
        service.script("20010099", c.reply);
        EXPECT_FALSE(post());
        auto alerts = VQAlertRoute::shown();
        if (c.alert.empty()) {
            EXPECT_TRUE(alerts.empty());
        } else {
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_EQ(alerts[0].message, c.alert);
            EXPECT_EQ(alerts[0].title, fnd::mainBundle().localizedString("Alert"));
            EXPECT_EQ(alerts[0].buttons,
                      std::vector<std::string>{fnd::mainBundle().localizedString("Confirm")});
        }
        EXPECT_EQ(VQSession::sessionUserId(), "U9");  // the session survives every failure
        EXPECT_EQ(VQHTTPRequest::networkActivityCount(), 0);
    }

    // A raw line break inside a string is escaped before parsing, and a plain middle layer
    // ("encrytype" "0") is read as it is.
    service.script("20010099",
                   HttpService::raw(R"({"encrytype":"0","data":{"error":"0000","isdefault":"1","body":")" +
                                    sealedLf + "\"}}"));
    auto reply = post();
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["t"], "a\nb");
}

TEST_F(EnvelopeTest, NoNetworkSendsNothing) {
    net::reachability::force(net::NetworkStatus::NotReachable);
    EXPECT_FALSE(post());
    EXPECT_TRUE(service.formBodies().empty());
    EXPECT_TRUE(VQAlertRoute::shown().empty());
}

TEST_F(EnvelopeTest, EndpointFallsBackToTheLibraryHostAndPort) {
    fnd::defaults().remove(VQHTTPRequest::kHostKey);
    fnd::defaults().remove(VQHTTPRequest::kPortKey);
    VQCommon::SetServerIP("127.0.0.1");
    VQCommon::SetServerPort(std::to_string(service.port()));
    EXPECT_EQ(VQHTTPRequest::endpoint(),
              "http://127.0.0.1:" + std::to_string(service.port()) + "//VQAPPServer//WSDLServices");
    EXPECT_TRUE(post());
}

TEST(LanguageTagTest, Replacements) {
    vtest::TestRuntime rt;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"zh-Hans", "zh-CN"}, {"en-GB", "en-US-GB"}, {"en", "en-US"}, {"ja", "ja-JP"}, {"fr-FR", "fr-FR"}};
    for (const auto& [preferred, tag] : cases) {
        fnd::device().preferredLanguages = {preferred};
        EXPECT_EQ(VQHTTPRequest::languageTag(), tag) << preferred;
    }
    fnd::device().macAddress.reset();
    EXPECT_EQ(VQHTTPRequest::getCurrentDeviceInfo()["devid"], "");
}

}  // namespace
