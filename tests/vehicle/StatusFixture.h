/*
 * Prepares a logged-in user whose car has a unit and a stored report, and puts the vehicle scenes
 * on a navigation stack for the tests to open. SetUp first fills the local service through world,
 * then logs in, then shows the stack. kVin ties the user's account to the car, and kUnit stands
 * both in the profile and in the car's unit. A fixture that builds on this one calls
 * StatusTest::SetUp first and changes the car afterwards, so that its edits are not overwritten by
 * the entries made here.
 */
#pragma once
// The vehicle-status pages against the local service: a logged-in user whose car's unit has
// a report, the vehicle scenes on a navigation stack.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "connection/ProfileFile.h"
#include "connection/writeJournal.h"
#include "foundation/Files.h"
#include "foundation/Notifications.h"
#include "foundation/UserDefaults.h"
#include "kits/Speech.h"
#include "support/JournalLog.h"
#include "support/PageTest.h"
#include "ui/NavigationStack.h"
#include "ui/SceneRegistry.h"
#include "vehicle/VehicleScenes.h"

namespace vehicletest {

inline constexpr const char* kUnit = "969400000001";
inline constexpr const char* kVin = "VMAAB12C7D4000777";

// The car's latest report: locked with the right rear door open, position lights on.
inline fnd::Value carReport() {
    return fnd::Value{{"errCode", "0"},
                      {"errDesc", ""},
                      {"ignitionSignalStatus", "0"},
                      {"engineStatus", "1"},
                      {"engineSpeed", 0},
                      {"carSpeed", 0},
                      {"totalMile", "12345.6"},
                      {"fanStatus", "0"},
                      {"compressorStatus", "0"},
                      {"watherTemperature", 86},
                      {"hangBrakeStatus", "1"},
                      {"doorLockStatus", "1"},
                      {"leftForwardDoorStatus", "0"},
                      {"rightForwardDoorStatus", "0"},
                      {"leftBackDoorStatus", "0"},
                      {"rightBackDoorStatus", "1"},
                      {"farLightStatus", "0"},
                      {"nearLightStatus", "0"},
                      {"forwardFogLightStatus", "0"},
                      {"locationLightStatus", "1"},
                      {"uploadTime", "2026-12-16 07:54:00"}};
}

class StatusTest : public vtest::PageTest {
  protected:
    void SetUp() override {
        PageTest::SetUp();
        sim::AccountUser user;
        user.userName = "tester";
        user.vin = kVin;
        user.profile = {
            {"userId", "20000001"}, {"vin", kVin}, {"dcmNo", kUnit}, {"cardNo", "8986011500000000001"}};
        world->addUser(user);
        world->editCar(kVin, [](fnd::Value& car) {
            car["unit"] = {{"dcmNo", kUnit}};
            fnd::Value status = carReport();
            // carReport() is a whole reply. The two error fields belong to the reply and not to
            // the car's state, so they are taken out before it is stored.
            status.erase("errCode");
            status.erase("errDesc");
            car["status"] = status;
        });
        // By now the account and the car are complete, so a page opened after the log-in finds
        // both.
        logInDirectly("tester");

        showStack(registerVehicleScenes);
    }

    // The usage-journal events written so far, in order.
    static std::vector<std::string> journalEvents() { return vtest::journalFirstNumbers(); }

    // Counts the posts made so far, so a test can compare the number before and after a step.
    static size_t reloadPosts() { return fnd::notifications().posted("RELOAD_DCM_DATA").size(); }
};

}  // namespace vehicletest
