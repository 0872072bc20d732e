#pragma once
// The dealer pages against the local service as volma assembles it: a minimal world with the
// demo member, logged in by VIN (as every user who reaches these pages is), a navigation stack
// on a key window, and the driver. Tests put the dealer data they state into the world's
// "dealers" section, or script a reply.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "VQ.IOS.SDK/VQAlertRoute.h"
#include "VQ.IOS.SDK/VQSession.h"
#include "connection/writeJournal.h"
#include "net/Reachability.h"
#include "support/PageTest.h"
#include "ui/Label.h"
#include "ui/NavigationStack.h"
#include "ui/Rasterizer.h"
#include "ui/SceneRegistry.h"
#include "ui/TableViewCell.h"

namespace dealertest {

inline constexpr const char* kVin = "VMAAB12C7D4000001";

class DealerPageTest : public vtest::PageTest {
  protected:
    void SetUp() override {
        PageTest::SetUp();
        VQSession::resetForTesting();
        VQAlertRoute::clearShown();
        net::reachability::force(net::NetworkStatus::ReachableViaWiFi);
        world->addMember(kVin, fnd::Value{{"VIN", kVin},
                                          {"CAR_BRAND_CODE", "VM"},
                                          {"CUST_NAME", "王伟"},
                                          {"IC_CARD_NO", "880000001"},
                                          {"ISMEMBER", "1"},
                                          {"MEMBER_DLR_CODE", "D001"},
                                          {"MEMBER_DLR_NAME", "上海示范4S店"},
                                          {"userid", "demo-member-1"}});
        writeJournal::startWithVin(kVin);
        http().clearReceived();

        showStack(nullptr);
    }
    void TearDown() override {
        driver.settle();
        net::reachability::force(std::nullopt);
        PageTest::TearDown();
    }

    sim::HttpService& http() { return service->http(); }
    // One part of the world's dealer data ("list", "cities", "slots", ...).
    void setDealerData(const std::string& part, fnd::Value value) {
        world->edit([&](fnd::Value& data) { data["dealers"][part] = std::move(value); });
    }

    // Makes the page by its class name, as the opening pages do, lets `configure` set its
    // properties, pushes it and lets it appear.
    template <class T, class F>
    std::shared_ptr<T> push(const std::string& className, F configure, bool animated = true) {
        auto page = std::dynamic_pointer_cast<T>(ui::SceneRegistry::createPage(className));
        EXPECT_TRUE(page) << className;
        if (!page) return page;
        configure(*page);
        stack->pushViewController(page, animated);
        driver.settle();
        return page;
    }

    // After a dealer page tinted the bar black: its items (the back arrow and title, plain
    // buttons) are drawn black, and its background is the bar's own, not black.
    void expectBarItemsBlack() {
        const auto& bar = stack->navigationBar();
        EXPECT_EQ(bar->tintColor(), ui::Color::blackColor());
        EXPECT_FALSE(bar->barTintColor());
        bar->layoutIfNeeded();
        const auto p = ui::raster::renderView(*bar, 2);
        int black = 0, defaultBlue = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const auto c = p.at(x, y);
                if (x < 2 * 60 && std::max({c[0], c[1], c[2]}) < 60) ++black;
                if (c[0] < 25 && std::abs(c[1] - 122) < 25 && c[2] > 230) ++defaultBlue;
            }
        EXPECT_GT(black, 20) << "the back item in black";
        EXPECT_EQ(defaultBlue, 0) << "no item in the default tint";
        const auto corner = p.at(2, 2);
        EXPECT_GT(std::max({corner[0], corner[1], corner[2]}), 100) << "the background is not black";
    }

    // Where a list row's value ends as drawn (its rightmost dark pixel, in points; the
    // accessory's mark is a light grey), and where the same text ends drawn right-aligned to the
    // row's right margin: a glyph's own side bearing shows in both.
    static double inkEnd(const ui::View& view) {
        const auto p = ui::raster::renderView(view, 2);
        for (int x = p.width - 1; x >= 0; --x)
            for (int y = 0; y < p.height; ++y)
                if (std::max({p.at(x, y)[0], p.at(x, y)[1], p.at(x, y)[2]}) < 100) return (x + 1) / 2.0;
        return 0;
    }
    static std::pair<double, double> valueEndAndMargin(ui::TableViewCell& cell) {
        cell.layoutIfNeeded();
        const auto& value = cell.detailTextLabel();
        auto atMargin =
            ui::Label::create({0, 0, cell.contentView()->frame().maxX() - 15, cell.bounds().height()});
        atMargin->setFont(value->font());
        atMargin->setText(value->text());
        atMargin->setTextColor(ui::Color::blackColor());
        atMargin->setTextAlignment(ui::TextAlignment::Right);
        atMargin->setBackgroundColor(ui::Color::whiteColor());
        return {inkEnd(cell), inkEnd(*atMargin)};
    }

    // The classes on the navigation stack, bottom first.
    std::vector<std::string> pages() const {
        std::vector<std::string> out;
        for (const auto& p : stack->viewControllers()) out.push_back(p->className());
        return out;
    }
};

}  // namespace dealertest
