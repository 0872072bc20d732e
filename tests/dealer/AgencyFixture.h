#pragma once
// The agency pages' tests: bookings of the fixture's card in the world, the ids a list holds,
// the failure tip laid over a page, a user's pull, and remarks of a given length.

#include <gtest/gtest.h>

#include <string>

#include "DealerFixture.h"
#include "dealer/DealerScenes.h"
#include "ui/Label.h"
#include "ui/RefreshControl.h"
#include "widgets/MyHttpRequestFailed.h"

namespace agencytest {

// `count` ideographs: 16 points wide each in a 16-point font.
inline std::string ideographs(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += "灯";
    return out;
}

// Bookings 1001 .. 1000 + count of the fixture's card; `time` follows each expected date.
inline fnd::Value bookings(int count, const std::string& time = "") {
    fnd::Value rows = fnd::Value::array();
    for (int i = 1; i <= count; ++i)
        rows.push_back({{"AGENT_SE_ID", std::to_string(1000 + i)},
                        {"IC_CARD_NO", "880000001"},
                        {"STATUS_NAME", i % 2 ? "待受理" : "已完成"},
                        {"AGENT_NAME", "年检代办"},
                        {"DLR_NAME", "上海示范4S店"},
                        {"AGENT_BU_FEE", "150"},
                        {"AGENT_FORMALITE_FEE", 80},
                        {"REMARK", "请顺便检查一下灯光"},
                        {"EXPECT_FINISH_DATE", "2026-12-2" + std::to_string(i % 10) + time}});
    return rows;
}

class AgencyListTest : public dealertest::DealerPageTest {
  protected:
    void SetUp() override {
        DealerPageTest::SetUp();
        registerDealerScenes();
    }
    void setBookings(int count, const std::string& time = "") {
        world->edit([&](fnd::Value& data) { data["agencyBookings"] = bookings(count, time); });
    }
    // The rows' "AGENT_SE_ID"s, blank-separated.
    static std::string idsOf(const fnd::Value& rows) {
        std::string out;
        for (const auto& row : rows) out += (out.empty() ? "" : " ") + fnd::stringMember(row, "AGENT_SE_ID");
        return out;
    }
    // The topmost tip's text over the view ("" without one).
    static std::string tipOver(const ui::ViewPtr& view) {
        std::string text;
        for (const auto& v : view->subviews())
            if (auto label = std::dynamic_pointer_cast<ui::Label>(v);
                label && label->name() == MyHttpRequestFailed::kLabelName)
                text = label->text();
        return text;
    }
    void pull(const ui::PullRefreshViewPtr& control) {
        ASSERT_TRUE(control);
        ASSERT_TRUE(control->pullByUser());
        driver.settle();
    }
};

}  // namespace agencytest
