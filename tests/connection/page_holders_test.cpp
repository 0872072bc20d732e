// The holders the pages share: a logout clears the vehicle data (the next driver must not see
// the previous one's figures), and a new runtime in the same process starts empty.

#include <gtest/gtest.h>

#include "connection/PageHolders.h"
#include "connection/clearLoginState.h"
#include "support/TestRuntime.h"

namespace {

TEST(PageHolders, LogoutClearsTheVehicleDataButNotTheCity) {
    vtest::TestRuntime rt;
    EXPECT_FALSE(holders::lastVehicleData());
    holders::setLastVehicleData(std::string(R"({"errCode":"0","driveScore":"86"})"));
    holders::setCurrentCity(std::string("上海市"));
    clearLoginState();
    rt.runUntilIdle();
    EXPECT_FALSE(holders::lastVehicleData());
    EXPECT_EQ(holders::currentCity(), "上海市");
}

TEST(PageHolders, ASecondRuntimeStartsEmpty) {
    {
        vtest::TestRuntime first;
        holders::setLastVehicleData(std::string("{}"));
        holders::setCurrentCity(std::string("北京市"));
    }
    vtest::TestRuntime second;
    EXPECT_FALSE(holders::lastVehicleData());
    EXPECT_FALSE(holders::currentCity());
}

}  // namespace
