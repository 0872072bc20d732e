#pragma once
// The trip pages against the local service: a logged-in user whose home page has had a vehicle
// data reply (the holder the home page fills), the trip scenes on a navigation stack.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "connection/PageHolders.h"
#include "connection/writeJournal.h"
#include "foundation/Files.h"
#include "support/PageTest.h"
#include "trip/TravelAnalysisTableViewController.h"
#include "trip/TripScenes.h"
#include "ui/NavigationStack.h"
#include "ui/SceneRegistry.h"

namespace triptest {

inline constexpr const char* kUserId = "20000001";
inline constexpr const char* kVin = "VMAAB12C7D4000777";

// The home page's last vehicle data: a 200 km trip with 41 accelerations (21 per 100 km), 101
// sharp turns (51) and 3 hard brakes (2).
inline fnd::Value vehicleData() {
    return fnd::Value{{"errCode", "0"},
                      {"errDesc", ""},
                      {"totalMile", "12345"},
                      {"curRunningMile", "200"},
                      {"curRunningFre", "3小时"},
                      {"averageSpeed", "42"},
                      {"oilWear", "7.9"},
                      {"oilPrice", "186.50"},
                      {"description", "驾驶平稳"},
                      {"driveScore", "86"},
                      {"curSafeScore", "92"},
                      {"curOilWearScore", "75"},
                      {"curStepTimes", "41"},
                      {"curTurnTimes", "101"},
                      {"curBrakeTimes", "3"}};
}

class TripTest : public vtest::PageTest {
  protected:
    void SetUp() override {
        PageTest::SetUp();
        sim::AccountUser user;
        user.userName = "tester";
        user.vin = kVin;
        user.profile = {{"userId", kUserId}, {"vin", kVin}, {"dcmNo", "969400000001"}};
        world->addUser(user);
        logInDirectly("tester");
        holders::setLastVehicleData(fnd::toJson(vehicleData()));

        showStack(registerTripScenes);
    }

    std::shared_ptr<TravelAnalysisTableViewController> open() {
        auto page = std::dynamic_pointer_cast<TravelAnalysisTableViewController>(
            board->instantiateViewControllerWithIdentifier(TravelAnalysisTableViewController::kSceneId));
        EXPECT_TRUE(page);
        stack->pushViewController(page, false);
        driver.settle();
        return page;
    }

    // The row's cell, scrolled into view as a user would.
    template <class T>
    static std::shared_ptr<T> row(TravelAnalysisTableViewController& page, int r) {
        auto table = page.tableView();
        table->scrollToRow({0, r}, ui::ScrollPosition::Middle, false);
        table->layoutIfNeeded();
        return std::dynamic_pointer_cast<T>(table->cellForRow({0, r}));
    }
    static std::string text(const std::weak_ptr<ui::Label>& label) {
        auto l = label.lock();
        return l ? l->text() : "?";
    }

    // The usage-journal codes written so far, in order.
    static std::vector<std::string> journalEvents() {
        std::vector<std::string> out;
        auto name = writeJournal::currentJournalName();
        if (!name) return out;
        const std::string all = fnd::files::read(*writeJournal::journalPath(*name)).value_or("");
        size_t start = 0;
        while (start < all.size()) {
            size_t end = all.find("\r\n", start);
            if (end == std::string::npos) end = all.size();
            // "<userId>;;;;<firstNo>;<secondNo>;;<time>;2"
            const std::string line = all.substr(start, end - start);
            size_t pos = 0;
            for (int i = 0; i < 4 && pos != std::string::npos; ++i) {
                pos = line.find(';', pos);
                if (pos != std::string::npos) ++pos;
            }
            if (pos != std::string::npos) out.push_back(line.substr(pos, line.find(';', pos) - pos));
            start = end + 2;
        }
        return out;
    }
};

}  // namespace triptest
