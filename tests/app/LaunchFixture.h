#pragma once
// The app started as the system starts it, its launch page against the local service's launch
// messages, with the push kit answering its binding. The app finds the service only through the
// settings bundle's addresses, as a fresh installation does: nothing is stored.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/AppLaunch.h"
#include "app/MainStoryboard.h"
#include "app/OpenViewController.h"
#include "connection/Encryption.h"
#include "connection/defaultSocket.h"
#include "foundation/Deployment.h"
#include "foundation/UserDefaults.h"
#include "kits/HostDefaults.h"
#include "kits/PushChannel.h"
#include "service/LaunchService.h"
#include "service/SocketService.h"
#include "support/ServerBundle.h"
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
        vtest::setServerPorts(bundle, service->port());
    }
    void TearDown() override {
        page.reset();
        delegate.reset();
        ui::Application::reset();
        rt.runUntilIdle();
        service->stop();
        kits::resetStandIns();
    }

    // Starts the app (again, on the same home folder, after the first time) and runs until the
    // requests it sent are answered. The launch page, when the start shows one.
    std::shared_ptr<OpenViewController> start() {
        if (delegate) {
            page.reset();
            delegate.reset();
            ui::Application::reset();
            rt.runUntilIdle();
            rt.runtime().reopenDefaults();
        }
        delegate = launchApplication();
        page = std::dynamic_pointer_cast<OpenViewController>(driver.keyWindow()->rootViewController());
        driver.idle();
        EXPECT_TRUE(rt.runUntil([] { return defaultSocket::defaultsocket().scoketdelegates().empty(); }, 60));
        driver.idle();
        return page;
    }
    // As `start`, for a start without a skin: the launch page is the window's root.
    std::shared_ptr<OpenViewController> show() {
        start();
        EXPECT_TRUE(page);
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

    std::string bundle = vtest::makeServerBundle();
    vtest::TestRuntime rt{[this] {
        vtest::TestRuntimeOptions o;
        o.bundleDir = bundle;
        return o;
    }()};
    ui::Driver driver;
    std::shared_ptr<sim::LaunchService> launch = sim::LaunchService::withDefaultDataset();
    std::unique_ptr<sim::SocketService> service;
    std::shared_ptr<AppDelegate> delegate;
    std::shared_ptr<OpenViewController> page;
};

}  // namespace launchtest
