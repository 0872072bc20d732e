#pragma once
// The account fixture with the registration and code messages on the local service, the
// dataset's free VINs as members on the HTTP side, and the registration, recovery and change
// scenes registered.

#include <memory>
#include <string>

#include "AccountFixture.h"
#include "account/AccountFormScenes.h"
#include "foundation/Text.h"
#include "net/Reachability.h"
#include "service/TestVins.h"
#include "ui/Button.h"

namespace accounttest {

// The member record of a car that is free to register.
inline fnd::Value freeCarMember(std::string_view vin) {
    const std::string tail(vin.substr(vin.size() >= 6 ? vin.size() - 6 : 0));
    return fnd::Value{{"VIN", std::string(vin)},
                      {"userid", "M" + tail},
                      {"usertype", "1"},
                      {"organization", "VOLMA"},
                      {"CUST_NO", "C" + tail},
                      {"CUST_NAME", "车主" + tail},
                      {"CRED_NO", "31010119800101" + tail.substr(0, 4)},
                      {"CRED_TYPE", "1"},
                      {"GENDER", "男"},
                      {"BIRTH_DATE", "1980-01-01"},
                      {"PHONE", "13900" + tail},
                      {"CAR_LICENSE_NO", "沪B" + tail.substr(1)},
                      {"ENGINE_NO", "E" + tail},
                      {"CAR_BRAND_CODE", "VM"},
                      {"IC_CARD_NO", "IC" + tail},
                      {"ISMEMBER", "1"},
                      {"CARD_DEGREE_NAME", "普卡"},
                      {"ADDR_PROVINCE", "上海"},
                      {"ADDR_CITY", "上海市"},
                      {"ADDR_COUNTY", "浦东新区"},
                      {"SALE_DLR_CODE", "D001"},
                      {"SALE_DLR_NAME", "上海一店"},
                      {"MEMBER_DLR_CODE", "D001"},
                      {"MEMBER_DLR_NAME", "上海一店"}};
}

class RegistrationTest : public AccountTest {
  protected:
    void SetUp() override {
        net::reachability::force(net::NetworkStatus::ReachableViaWiFi);
        AccountTest::SetUp();
        // The cars that are free to register: papers with the dealer, no account yet.
        for (auto vin : sim::vins::kAccepted) world->addMember(std::string(vin), freeCarMember(vin));
        registerAccountFormScenes(*board);
    }
    void TearDown() override {
        AccountTest::TearDown();
        net::reachability::force(std::nullopt);
    }

    // The text of a button found by outlet name.
    std::string titleOf(const std::string& name) {
        auto b = driver.find<ui::Button>(name);
        return b ? b->currentTitle() : std::string("<none>");
    }
    std::string lastAlert() const {
        auto all = alerts();
        return all.empty() ? std::string() : all.back();
    }
};

}  // namespace accounttest
