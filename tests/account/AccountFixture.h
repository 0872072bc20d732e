#pragma once
// The account pages against the local service over loopback: a socket service with the user
// table, an HTTP service for the member login by VIN, the scenes registered, a navigation stack
// on a key window and the driver.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "account/AccountScenes.h"
#include "connection/ProfileFile.h"
#include "connection/SHAHelper.h"
#include "connection/defaultSocket.h"
#include "connection/scoketDelegate.h"
#include "foundation/Deployment.h"
#include "foundation/Runtime.h"
#include "foundation/UserDefaults.h"
#include "service/AccountService.h"
#include "service/HttpService.h"
#include "service/SocketService.h"
#include "support/TestRuntime.h"
#include "ui/Driver.h"
#include "ui/NavigationStack.h"
#include "ui/SceneRegistry.h"

namespace accounttest {

inline constexpr const char* kUserName = "tester";
inline constexpr const char* kVin = "VMAAB12C3D4000777";
inline constexpr const char* kPassword = "Secr3t-Pa55";

// A profile of eleven keys and more, texts only.
inline fnd::Value profileFixture() {
    return fnd::Value{{"userId", "20000002"},
                      {"userName", kUserName},
                      {"vin", kVin},
                      {"dcmNo", "860000000000777"},
                      {"cardNo", "1064800000777"},
                      {"phoneNo", "13900000002"},
                      {"carNo", "沪B54321"},
                      {"custName", "张三"},
                      {"nickName", "小张"},
                      {"headImg", "a03"},
                      {"carType", "1"},
                      {"gender", "女"},
                      {"addrProvince", "江苏"},
                      {"addrCity", "南京市"},
                      {"personalitySign", "你好"},
                      {"commonPhone", ""},
                      {"email", "z@example.com"},
                      {"profession", "工程师"},
                      {"drivingYears", "5"}};
}

class AccountTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sim::SocketServiceOptions options;
        options.table = ScrambleKeyTable::parse(fnd::setting(ScrambleKeyTable::kSettingKey));
        ASSERT_TRUE(options.table);
        service = std::make_unique<sim::SocketService>(options);
        accounts = std::make_shared<sim::AccountService>();
        sim::AccountUser user;
        user.userName = kUserName;
        user.vin = kVin;
        user.passwordDigest = SHAHelper::getSha512(kPassword);
        user.profile = profileFixture();
        accounts->addUser(user);
        accounts->install(*service);
        ASSERT_TRUE(service->start());
        fnd::defaults().set(scoketDelegate::kHostKey, "127.0.0.1");
        fnd::defaults().set(scoketDelegate::kPortKey, static_cast<int>(service->port()));

        ASSERT_GT(http.start(), 0);
        fnd::defaults().set("ServersURL", "127.0.0.1");
        fnd::defaults().set("ServersPort", http.port());
        http.addMember(kVin, fnd::Value{{"CUST_NAME", "张三"}, {"userid", "M1"}});

        board = ui::SceneRegistry::named("Main");
        registerAccountScenes(*board);
        stack = ui::NavigationStack::create(std::make_shared<ui::Page>());
        driver.showRoot(stack);
        driver.settle();
    }
    void TearDown() override {
        rt.runUntil([] { return defaultSocket::defaultsocket().scoketdelegates().empty(); });
        rt.runUntilIdle();
        service->stop();
        http.stop();
    }

    // Pushes a scene and lets it appear.
    template <class T>
    std::shared_ptr<T> open(const std::string& sceneId) {
        auto page = std::dynamic_pointer_cast<T>(board->instantiateViewControllerWithIdentifier(sceneId));
        EXPECT_TRUE(page);
        stack->pushViewController(page, false);
        driver.settle();
        return page;
    }

    // Runs until every exchange has closed, then lets queued alerts and pops run.
    void finishExchanges(double maxSeconds = 60) {
        ASSERT_TRUE(
            rt.runUntil([] { return defaultSocket::defaultsocket().scoketdelegates().empty(); }, maxSeconds));
        driver.settle();
    }

    // A logged-in session as a login would leave it, without the login page.
    void logInDirectly() {
        std::string session = "S-test-session";
        auto user = accounts->find(kUserName);
        ASSERT_TRUE(user);
        user->session = session;
        accounts->addUser(*user);
        fnd::defaults().set("conversationID", session);
        fnd::defaults().set("VOLMAisLogin", "1");
        ASSERT_TRUE(ProfileFile::write(profileFixture()));
    }

    // The requests of one (type, function), as the service unscrambled them.
    std::vector<fnd::Value> bodiesOf(int type, int function) const {
        std::vector<fnd::Value> out;
        for (const auto& r : service->received()) {
            if (r.header.messageType != type || r.header.function != function) continue;
            auto parsed = fnd::parseJson(r.body);
            out.push_back(parsed ? *parsed : fnd::Value());
        }
        return out;
    }

    // Titles and messages of the alerts shown so far, "title|message".
    std::vector<std::string> alerts() const {
        std::vector<std::string> out;
        for (const auto& r : driver.alertLog())
            out.push_back(r.title.value_or("") + "|" + r.message.value_or(""));
        return out;
    }

    vtest::TestRuntime rt;
    ui::Driver driver;
    std::unique_ptr<sim::SocketService> service;
    std::shared_ptr<sim::AccountService> accounts;
    sim::HttpService http{fnd::setting("defaultAESKey")};
    ui::SceneRegistryPtr board;
    std::shared_ptr<ui::NavigationStack> stack;
};

}  // namespace accounttest
