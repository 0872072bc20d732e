#pragma once
// One tab menu on a navigation stack in a fresh application, the storyboard "Main" as the app
// registers it, and a way to tap a row and name the page that opened.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/MainStoryboard.h"
#include "app/VQBaseTableViewController.h"
#include "connection/MemberProfile.h"
#include "connection/MemberProfileKeys.h"
#include "connection/SessionKeys.h"
#include "connection/writeJournal.h"
#include "foundation/Files.h"
#include "foundation/UserDefaults.h"
#include "kits/HostDefaults.h"
#include "support/PageTest.h"
#include "ui/DriverTables.h"
#include "ui/NavigationStack.h"
#include "ui/SceneRegistry.h"

namespace menutest {

class MenuTest : public vtest::PageTest {
  protected:
    void SetUp() override {
        PageTest::SetUp();
        registerMainStoryboard();
    }

    // The menu of that scene as the root of its tab's stack, on screen.
    // Alerts a page opened before left behind (e.g. find car failing to reach the service) are
    // closed first, so they do not cover the menu.
    std::shared_ptr<VQBaseTableViewController> show(const std::string& scene) {
        // Late replies of a page opened before raise their alerts first.
        finishExchanges();
        for (int i = 0; i < 8 && !driver.panelsOnScreen().empty(); ++i)
            if (!driver.answerAlert(0).ok) break;
        auto page = ui::SceneRegistry::named("Main")->instantiateViewControllerWithIdentifier(scene);
        menu = std::dynamic_pointer_cast<VQBaseTableViewController>(page);
        nav = ui::NavigationStack::create(page);
        driver.showRoot(nav);
        driver.settle();
        return menu;
    }
    static void logIn(bool member = true) {
        fnd::defaults().set(session::kLoggedInKey, "1");
        fnd::defaults().set(loginByVin::kKorvionIsLogin, "1");
        fnd::defaults().set(member::kIsMember, member ? "1" : "0");
    }
    // Taps the row; names what opened on top of the menu: its scene id, else its class ("" when
    // nothing opened).
    std::string tapRow(int section, int row) {
        EXPECT_TRUE(ui::drive::selectRow(driver, menu->tableView(), {section, row}).ok);
        driver.settle();
        auto top = nav->topViewController();
        if (top == menu) return "";
        if (!top->sceneIdentifier().empty()) return top->sceneIdentifier();
        return top->className();
    }
    // The event codes the usage journal file took since the last call, in order. The journal
    // takes events only while a user is logged in.
    std::vector<std::string> newJournalEvents() {
        std::vector<std::string> codes;
        auto name = writeJournal::currentJournalName();
        if (!name) return codes;
        const auto text = fnd::files::read(*writeJournal::journalPath(*name)).value_or("");
        size_t line = 0;
        for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos;
             start = end + 2, ++line) {
            if (line < journalLinesRead) continue;
            // user id;;;;first number;second number;;time;2
            std::vector<std::string> fields;
            for (size_t a = start, b; a <= end; a = b + 1) {
                b = std::min(text.find(';', a), end);
                fields.push_back(text.substr(a, b - a));
            }
            codes.push_back(fields.size() > 4 ? fields[4] : std::string());
        }
        journalLinesRead = line;
        return codes;
    }
    void backToMenu() {
        nav->popToRootViewControllerAnimated(false);
        driver.settle();
    }

    std::shared_ptr<VQBaseTableViewController> menu;
    std::shared_ptr<ui::NavigationStack> nav;
    size_t journalLinesRead = 0;
};

}  // namespace menutest
