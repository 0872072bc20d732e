#pragma once
// The owner pages against the local service as volma assembles it: a minimal world the tests
// fill, the owner scenes on a navigation stack, and helpers to log in as the demo user (socket
// profile and, for the rescue page, the member login by VIN).

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "VQ.IOS.SDK/VQAlertRoute.h"
#include "VQ.IOS.SDK/VQSession.h"
#include "connection/ProfileFile.h"
#include "connection/writeJournal.h"
#include "foundation/Device.h"
#include "foundation/Files.h"
#include "foundation/Text.h"
#include "foundation/UserDefaults.h"
#include "net/Reachability.h"
#include "owner/OwnerScenes.h"
#include "support/PageTest.h"
#include "ui/NavigationStack.h"
#include "ui/SceneRegistry.h"

namespace ownertest {

inline constexpr const char* kVin = "VMAAB12C7D4000001";
inline constexpr const char* kPlate = "沪A12345";

class OwnerPageTest : public vtest::PageTest {
  protected:
    void SetUp() override {
        PageTest::SetUp();
        VQSession::resetForTesting();
        VQAlertRoute::clearShown();
        net::reachability::force(net::NetworkStatus::ReachableViaWiFi);
        fnd::urlOpener().clear();
        showStack(registerOwnerScenes);
    }
    void TearDown() override {
        driver.settle();
        net::reachability::force(std::nullopt);
        PageTest::TearDown();
    }

    // The demo user as a socket login leaves it, with the profile's fields as given.
    void logInAs(fnd::Value profile) {
        sim::AccountUser user;
        user.userName = "volma";
        user.vin = kVin;
        user.profile = std::move(profile);
        world->addUser(user);
        logInDirectly("volma");
    }
    // The member login by VIN as the app makes it after the socket login.
    void memberLogin() {
        world->addMember(
            kVin,
            fnd::Value{{"VIN", kVin}, {"CUST_NAME", "王伟"}, {"ISMEMBER", "1"}, {"userid", "demo-member-1"}});
        writeJournal::startWithVin(kVin);
        service->http().clearReceived();
    }

    // Sections of the demo data file, as volma's world has them, in place of the test's own.
    void useDemoSections(std::initializer_list<const char*> sections) {
        auto demo = sim::World::load(sim::World::defaultDataFile(), rt.now());
        ASSERT_TRUE(demo);
        const fnd::Value data = demo->snapshot();
        world->edit([&](fnd::Value& d) {
            for (const char* s : sections) d[s] = data[s];
        });
    }

    template <class T>
    std::shared_ptr<T> pushScene(const std::string& sceneId) {
        auto page = std::dynamic_pointer_cast<T>(board->instantiateViewControllerWithIdentifier(sceneId));
        EXPECT_TRUE(page) << sceneId;
        if (page) stack->pushViewController(page, true);
        driver.settle();
        return page;
    }
    template <class T>
    std::shared_ptr<T> pushClass(const std::string& className) {
        auto page = std::dynamic_pointer_cast<T>(ui::SceneRegistry::createPage(className));
        EXPECT_TRUE(page) << className;
        if (page) stack->pushViewController(page, true);
        driver.settle();
        return page;
    }

    // The journal's event codes so far, in order (the journal takes them while logged in).
    std::vector<std::string> journalEvents() const {
        std::vector<std::string> codes;
        auto name = writeJournal::currentJournalName();
        if (!name) return codes;
        const auto text = fnd::files::read(*writeJournal::journalPath(*name)).value_or("");
        for (const auto& line : fnd::split(text, "\r\n")) {
            const auto fields = fnd::split(line, ";");
            if (fields.size() > 4) codes.push_back(fields[4]);
        }
        return codes;
    }
};

}  // namespace ownertest
