/*
 * Sets up a logged-in member, two dealers and three half-hour slots, then drives the booking forms
 * inside a container page. SetUp puts the service's side into the world and the member's side into
 * the stored defaults, both before a page is created. A test calls openContainer first, because it
 * fills container, which maintenance and repair dereference. After that submit types and taps on
 * the screen, and rows, lastAlert and journal read back what came of it.
 */
#pragma once
// The booking container on a navigation stack, for a member whose login by VIN stored the
// profile (name, plate, phone, member dealer), with two dealers and their slots in the world.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DealerFixture.h"
#include "connection/MemberProfileKeys.h"
#include "connection/SessionKeys.h"
#include "dealer/DealerScenes.h"
#include "dealer/VQMaintainQueryController.h"
#include "dealer/VQProtectController.h"
#include "dealer/VQRepairController.h"
#include "support/JournalLog.h"
#include "ui/SceneRegistry.h"

namespace dealertest {

class BookingTest : public DealerPageTest {
  protected:
    void SetUp() override {
        // The base goes first: it adds the member to the world and logs in with kVin, the same VIN
        // the profile below stores.
        DealerPageTest::SetUp();
        registerDealerScenes();
        setDealerData("list",
                      fnd::Value::array({{{"DLR_CODE", "D001"}, {"DLR_SHORT_NAME", "上海示范4S店"}},
                                         {{"DLR_CODE", "D004"}, {"DLR_SHORT_NAME", "北京望京4S店"}}}));
        setDealerData("slots",
                      {{"times", {"08:30", "09:00", "09:30"}}, {"takenByWeekday", fnd::Value::object()}});
        auto& d = fnd::defaults();
        d.set(session::kLoggedInKey, "1");
        for (const auto& [key, value] :
             std::vector<std::pair<const char*, const char*>>{{member::kVin, kVin},
                                                              {member::kName, "王伟"},
                                                              {member::kLicense, "沪A12345"},
                                                              {member::kPhone, "13800000000"},
                                                              {member::kMemberDlrName, "上海示范4S店"},
                                                              {member::kMemberDlrCode, "D001"}})
            d.set(key, value);
    }

    // The container as the booking tab's row makes it, pushed and shown.
    std::shared_ptr<VQMaintainQueryController> openContainer() {
        auto page = std::dynamic_pointer_cast<VQMaintainQueryController>(
            ui::SceneRegistry::createPage("VQMaintainQueryController"));
        EXPECT_TRUE(page);
        // A page of another class, or none, is reported and returned as null. container then keeps
        // its earlier value, so a test checks the result before using maintenance or repair.
        if (!page) return page;
        stack->pushViewController(page, false);
        driver.settle();
        container = page;
        return page;
    }
    std::shared_ptr<VQProtectController> maintenance() const {
        return std::dynamic_pointer_cast<VQProtectController>(container->protectVC);
    }
    std::shared_ptr<VQRepairController> repair() const {
        return std::dynamic_pointer_cast<VQRepairController>(container->repairVC);
    }
    // "title|content" of each row item.
    static std::vector<std::string> rows(const VQBaseAppointController& form) {
        std::vector<std::string> out;
        // A plate row comes out as "车牌号码|沪A12345", so one comparison covers titles, contents and
        // row order.
        for (const auto& item : form.appointItems)
            out.push_back(fnd::stringMember(item, "appointName") + "|" +
                          fnd::stringMember(item, "appointContent"));
        return out;
    }
    // Types the remark and taps "提交"; the booking, if one goes out, is answered.
    void submit(const std::string& remark = {}) {
        // An empty remark leaves the text view untouched. A failed assertion here ends submit
        // alone, and the calling test carries on.
        if (!remark.empty()) {
            ASSERT_TRUE(driver.type("remarkTextView", remark));
        }
        ASSERT_TRUE(driver.tap("提交"));
        rt.runUntilIdle();
        driver.settle();
    }
    std::string lastAlert() const {
        const auto all = alerts();
        // The placeholder tells "no alert was shown" apart from an alert with an empty text.
        return all.empty() ? std::string("(none)") : all.back();
    }
    static std::vector<std::string> journal() { return vtest::journalFirstNumbers(); }

    std::shared_ptr<VQMaintainQueryController> container;
};

}  // namespace dealertest
