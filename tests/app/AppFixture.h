#pragma once
// The whole app against the local service (the shared page-test fixture: a fresh home, a minimal
// world, empty kit stand-ins), and a restart that keeps the home folder (stored defaults and
// files) as a second start of the app would.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/AppLaunch.h"
#include "app/OpenViewController.h"
#include "foundation/Files.h"
#include "foundation/Runtime.h"
#include "foundation/UserDefaults.h"
#include "support/PageTest.h"
#include "ui/Driver.h"
#include "ui/Screen.h"

namespace apptest {

class AppTest : public vtest::PageTest {
  protected:
    // A fresh installation: the app finds its servers only through its settings bundle, so the
    // service's addresses are stored only by a test that calls PageTest::pointAppAtService().
    void pointAppAtService() override {}

    void TearDown() override {
        rt.runUntilIdle();
        delegate.reset();
        PageTest::TearDown();
    }

    // Starts the app and lets the queued start-up work run.
    std::shared_ptr<AppDelegate> launch(const fnd::Value& options = nullptr) {
        delegate = launchApplication(options);
        driver.settle();
        return delegate;
    }
    // Starts the app as a later start does: the guide was seen, so the launch page waits its two
    // seconds and presents the tab bar.
    std::shared_ptr<AppDelegate> launchToTabBar(const fnd::Value& options = nullptr) {
        fnd::defaults().set(OpenViewController::kSecondKey, "YES");
        launch(options);
        driver.advance(OpenViewController::kLaunchWait);
        driver.settle();
        return delegate;
    }
    // Ends this run and starts again on the same home folder.
    std::shared_ptr<AppDelegate> restart(const fnd::Value& options = nullptr) {
        delegate.reset();
        ui::Application::reset();
        rt.runUntilIdle();
        rt.runtime().reopenDefaults();
        return launch(options);
    }

    std::string skinFolder() const { return fnd::pathJoin(fnd::cachesDirectory(), "skinVer"); }
    // Puts a file of the skin package in place.
    void writeSkinFile(const std::string& name) {
        fnd::files::createDirectories(skinFolder());
        fnd::files::writeAtomic(fnd::pathJoin(skinFolder(), name), pngBytes());
    }
    // A 4 × 4 pixel PNG.
    static std::string pngBytes() {
        static const char* hex =
            "89504e470d0a1a0a0000000d4948445200000004000000040806000000a9f19e7e0000001249444154789c63f8cf"
            "c0f01f1933902e00003c401fe1e08177b40000000049454e44ae426082";
        std::string out;
        for (const char* p = hex; p[0] && p[1]; p += 2)
            out += static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16));
        return out;
    }

    std::shared_ptr<AppDelegate> delegate;
};

}  // namespace apptest
