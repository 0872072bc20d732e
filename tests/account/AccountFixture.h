#pragma once
// The account pages against the local service over loopback: the test user in the world (and a
// member for the login by VIN), the scenes registered, a navigation stack on a key window.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "VQ.IOS.SDK/VQSession.h"
#include "account/AccountScenes.h"
#include "connection/ProfileFile.h"
#include "connection/SHAHelper.h"
#include "connection/defaultSocket.h"
#include "connection/scoketDelegate.h"
#include "foundation/Deployment.h"
#include "foundation/Runtime.h"
#include "foundation/UserDefaults.h"
#include "support/PageTest.h"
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

class AccountTest : public vtest::PageTest {
  protected:
    void SetUp() override {
        PageTest::SetUp();
        // The session values live for the process; a member login of an earlier test in this
        // program would otherwise sign this one's requests with its key.
        VQSession::resetForTesting();
        world->addUser({kUserName, kVin, SHAHelper::getSha512(kPassword), profileFixture(), ""});
        world->addMember(kVin, fnd::Value{{"CUST_NAME", "张三"}, {"userid", "M1"}});

        showStack(registerAccountScenes);
    }

    // The test user signed in, as a login would leave it.
    void logInDirectly() { PageTest::logInDirectly(kUserName); }
};

}  // namespace accounttest
