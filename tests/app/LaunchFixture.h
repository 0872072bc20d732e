#pragma once
// The launch page shown as the window's root against the local service's launch messages, with
// the push kit answering its binding. The tab bar scene comes from the storyboard "Main".

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/MainStoryboard.h"
#include "app/OpenViewController.h"
#include "connection/Encryption.h"
#include "connection/defaultSocket.h"
#include "connection/scoketDelegate.h"
#include "foundation/Deployment.h"
#include "foundation/UserDefaults.h"
#include "kits/HostDefaults.h"
#include "kits/PushChannel.h"
#include "service/LaunchService.h"
#include "service/SocketService.h"
#include "support/TestRuntime.h"
#include "ui/Driver.h"
#include "ui/TabBarController.h"

namespace launchtest {

class LaunchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        kits::resetStandIns();
        kits::pushStandIn().binds.setResponder([](const int&) {
            return kits::PushStandIn::BindAnswer{kits::defaultPushBinding(), std::nullopt};
        });
        sim::SocketServiceOptions options;
        options.table = ScrambleKeyTable::parse(fnd::setting(ScrambleKeyTable::kSettingKey));
        service = std::make_unique<sim::SocketService>(options);
        launch->install(*service);
        ASSERT_TRUE(service->start());
        fnd::defaults().set(scoketDelegate::kHostKey, "127.0.0.1");
        fnd::defaults().set(scoketDelegate::kPortKey, static_cast<int>(service->port()));
        registerMainStoryboard();
    }
    void TearDown() override {
        page.reset();
        rt.runUntilIdle();
        service->stop();
        kits::resetStandIns();
    }

    // Shows a fresh launch page and runs until its requests are answered.
    std::shared_ptr<OpenViewController> show() {
        page = std::make_shared<OpenViewController>();
        driver.showRoot(page);
        driver.idle();
        EXPECT_TRUE(rt.runUntil([] { return defaultSocket::defaultsocket().scoketdelegates().empty(); }, 60));
        driver.idle();
        return page;
    }
    // The requests of one (type, function) the service took, as JSON.
    std::vector<fnd::Value> received(int type, int function) const {
        std::vector<fnd::Value> out;
        for (const auto& r : service->received())
            if (r.header.messageType == type && r.header.function == function)
                out.push_back(fnd::parseJson(r.body).value_or(fnd::Value()));
        return out;
    }
    bool tabBarPresented() const {
        return page &&
               std::dynamic_pointer_cast<ui::TabBarController>(page->presentedViewController()) != nullptr;
    }

    vtest::TestRuntime rt;
    ui::Driver driver;
    std::shared_ptr<sim::LaunchService> launch = sim::LaunchService::withDefaultDataset();
    std::unique_ptr<sim::SocketService> service;
    std::shared_ptr<OpenViewController> page;
};

}  // namespace launchtest
