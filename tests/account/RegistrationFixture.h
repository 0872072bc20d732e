#pragma once
// The account fixture with the registration and code messages on the local service, the
// dataset's free VINs as members on the HTTP side, and the registration, recovery and change
// scenes registered (with a stand-in scanner).

#include <memory>
#include <string>

#include "AccountFixture.h"
#include "account/AccountScenes2.h"
#include "foundation/Text.h"
#include "net/Reachability.h"
#include "ui/Button.h"
#include "service/RegistrationService.h"
#include "service/TestVins.h"

namespace accounttest {

// Stands in for the code scanner: remembers the page it should fill.
struct FakeScanner : ui::Page {
    std::weak_ptr<ui::Page> opener;
};

class RegistrationTest : public AccountTest {
  protected:
    void SetUp() override {
        net::reachability::force(net::NetworkStatus::ReachableViaWiFi);
        AccountTest::SetUp();
        registration = std::make_shared<sim::RegistrationService>(accounts);
        registration->install(*service);
        sim::RegistrationService::addDatasetMembers(http);
        registerAccountPart2Scenes(*board, [this](const ui::PagePtr& opener) -> ui::PagePtr {
            auto page = std::make_shared<FakeScanner>();
            page->opener = opener;
            scanner = page;
            return page;
        });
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

    std::shared_ptr<sim::RegistrationService> registration;
    std::weak_ptr<FakeScanner> scanner;
};

}  // namespace accounttest
