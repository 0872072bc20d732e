#pragma once
// The app started as the system starts it, its launch page against the local service's launch
// messages, with the push kit answering its binding. The app finds the service only through the
// settings bundle's addresses, as a fresh installation does: nothing is stored. The world offers
// no update unless a test does.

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
#include "support/PageTest.h"
#include "support/ServerBundle.h"
#include "ui/Driver.h"
#include "ui/TabBarController.h"

namespace launchtest {

class LaunchTest : public vtest::PageTest {
  protected:
    LaunchTest() : PageTest(bundleOptions()) {}
    static vtest::TestRuntimeOptions bundleOptions() {
        vtest::TestRuntimeOptions o;
        o.bundleDir = vtest::makeServerBundle();
        return o;
    }

    void SetUp() override {
        PageTest::SetUp();
        kits::pushStandIn().binds.setResponder([](const int&) {
            return kits::PushStandIn::BindAnswer{kits::defaultPushBinding(), std::nullopt};
        });
    }
    void pointAppAtService() override {
        vtest::setServerPorts(rt.runtime().options().bundleDir, service->socketPort(),
                              static_cast<uint16_t>(service->httpPort()));
    }
    void TearDown() override {
        page.reset();
        delegate.reset();
        ui::Application::reset();
        PageTest::TearDown();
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
    std::vector<fnd::Value> received(const SocketMessage& m) const { return bodiesOf(m); }
    bool tabBarPresented() const {
        return page &&
               std::dynamic_pointer_cast<ui::TabBarController>(page->presentedViewController()) != nullptr;
    }
    // Offers a newer build than the app's, as the data file may.
    void offerUpdate(const std::string& versionNo = "2") {
        world->edit([&](fnd::Value& data) { return data["launch"]["versionNo"] = versionNo; });
    }
    fnd::Value launchData() const { return world->section("launch"); }

    std::shared_ptr<AppDelegate> delegate;
    std::shared_ptr<OpenViewController> page;
};

}  // namespace launchtest
