#pragma once
// The vehicle-status pages against a local socket service whose car answers 105/1 by unit
// number, a logged-in user with a bound unit, the vehicle scenes on a navigation stack and the
// driver.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "connection/ProfileFile.h"
#include "connection/defaultSocket.h"
#include "connection/scoketDelegate.h"
#include "connection/writeJournal.h"
#include "foundation/Deployment.h"
#include "foundation/Files.h"
#include "foundation/Notifications.h"
#include "foundation/UserDefaults.h"
#include "kits/Speech.h"
#include "service/SocketService.h"
#include "support/TestRuntime.h"
#include "ui/Driver.h"
#include "ui/NavigationStack.h"
#include "ui/SceneRegistry.h"
#include "vehicle/VehicleScenes.h"

namespace vehicletest {

inline constexpr const char* kUnit = "969400000001";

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

class StatusTest : public ::testing::Test {
  protected:
    void SetUp() override {
        kits::speechStandIn().reset();
        sim::SocketServiceOptions options;
        options.table = ScrambleKeyTable::parse(fnd::setting(ScrambleKeyTable::kSettingKey));
        ASSERT_TRUE(options.table);
        service = std::make_unique<sim::SocketService>(options);
        service->setHandler(105, 1, [](const sim::SocketRequest& request) {
            auto body = fnd::parseJson(request.body);
            if (body && fnd::stringMember(*body, "dcmNo") == kUnit)
                return sim::SocketReply::json(carReport());
            return sim::SocketReply::json({{"errCode", "105001001"}, {"errDesc", "未找到该Movaro设备"}});
        });
        ASSERT_TRUE(service->start());
        fnd::defaults().set(scoketDelegate::kHostKey, "127.0.0.1");
        fnd::defaults().set(scoketDelegate::kPortKey, static_cast<int>(service->port()));
        fnd::defaults().set("conversationID", "S-vehicle");
        fnd::defaults().set("VOLMAisLogin", "1");
        ASSERT_TRUE(ProfileFile::write(
            {{"userId", "20000001"}, {"dcmNo", kUnit}, {"cardNo", "8986011500000000001"}}));

        board = ui::SceneRegistry::named("Main");
        registerVehicleScenes(*board);
        stack = ui::NavigationStack::create(std::make_shared<ui::Page>());
        driver.showRoot(stack);
        driver.settle();
    }
    void TearDown() override {
        rt.runUntil([] { return defaultSocket::defaultsocket().scoketdelegates().empty(); });
        rt.runUntilIdle();
        service->stop();
    }

    template <class T>
    std::shared_ptr<T> open(const std::string& sceneId) {
        auto page = std::dynamic_pointer_cast<T>(board->instantiateViewControllerWithIdentifier(sceneId));
        EXPECT_TRUE(page);
        stack->pushViewController(page, false);
        driver.settle();
        return page;
    }

    void finishExchanges(double maxSeconds = 60) {
        ASSERT_TRUE(
            rt.runUntil([] { return defaultSocket::defaultsocket().scoketdelegates().empty(); }, maxSeconds));
        driver.idle();
    }

    std::vector<fnd::Value> bodiesOf(int type, int function) const {
        std::vector<fnd::Value> out;
        for (const auto& r : service->received()) {
            if (r.header.messageType != type || r.header.function != function) continue;
            auto parsed = fnd::parseJson(r.body);
            out.push_back(parsed ? *parsed : fnd::Value());
        }
        return out;
    }

    // The usage-journal events written so far, in order.
    static std::vector<std::string> journalEvents() {
        std::vector<std::string> out;
        auto name = writeJournal::currentJournalName();
        if (!name) return out;
        const std::string text = fnd::files::read(*writeJournal::journalPath(*name)).value_or("");
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find("\r\n", start);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(start, end - start);
            // "<userId>;;;;<firstNo>;<secondNo>;;<time>;2"
            size_t field = 0, pos = 0;
            for (int i = 0; i < 4 && pos != std::string::npos; ++i) pos = line.find(';', pos) + 1;
            field = line.find(';', pos);
            if (pos != std::string::npos && field != std::string::npos)
                out.push_back(line.substr(pos, field - pos));
            start = end + 2;
        }
        return out;
    }

    static size_t reloadPosts() { return fnd::notifications().posted("RELOAD_DCM_DATA").size(); }

    vtest::TestRuntime rt;
    ui::Driver driver;
    std::unique_ptr<sim::SocketService> service;
    ui::SceneRegistryPtr board;
    std::shared_ptr<ui::NavigationStack> stack;
};

}  // namespace vehicletest
