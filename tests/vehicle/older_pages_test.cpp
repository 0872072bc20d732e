// The two older vehicle pages on their own connections: the position page's pin from a split
// reply, its "errDesc" alert, status 10 and a time-out; the tab bar page keeps exactly the
// announced body, a refresh drops the running query, and a reply of status 10 is read as any.
#include "FindCarFixture.h"
#include "connection/SessionKeys.h"
#include "ui/SceneRegistry.h"
#include "vehicle/carAddressViewController.h"
#include "vehicle/carStatusTabBarViewController.h"

namespace vehicletest {
namespace {

class OlderPagesTest : public FindCarTest {
  protected:
    template <class T>
    std::shared_ptr<T> create(const char* className) {
        auto page = std::dynamic_pointer_cast<T>(ui::SceneRegistry::createPage(className));
        EXPECT_TRUE(page) << className;
        return page;
    }
    std::shared_ptr<carAddressViewController> openPosition() {
        auto page = create<carAddressViewController>(carAddressViewController::kClassName);
        stack->pushViewController(page, false);
        driver.settle();
        return page;
    }
    void waitUntil(const std::function<bool()>& done) {
        ASSERT_TRUE(rt.runUntil(done, 30));
        driver.settle();
    }
    static sim::SocketReply reply(const std::string& body) {
        sim::SocketReply r;
        r.body = body;
        return r;
    }
    static size_t pins(const carAddressViewController& page) {
        return page.mapView.lock()->annotations().size();
    }
};

TEST_F(OlderPagesTest, ThePositionPageShowsThePinFromASplitReply) {
    answerGeocodes();
    auto split = reply(fnd::toJson(carReport()));
    split.splitAt = {40, 90};
    split.chunkDelay = 0.05;
    service->socket().script(msg::queryVehicleData, split);
    auto page = openPosition();
    waitUntil([&] { return pins(*page) == 1; });
    const auto pin = page->mapView.lock()->annotations().front();
    EXPECT_EQ(pin->title, kAddress);
    EXPECT_EQ(page->length, static_cast<int32_t>(split.body.size()));
    EXPECT_EQ(page->mutableData, split.body);
    EXPECT_TRUE(alerts().empty());
    // The request: the plain frame of the vehicle query with the profile's unit.
    ASSERT_EQ(bodiesOf(msg::queryVehicleData).size(), 1u);
    EXPECT_EQ(fnd::stringMember(bodiesOf(msg::queryVehicleData)[0], "dcmNo"), kUnit);
    EXPECT_TRUE(bodiesOf(msg::fetchRandom).empty());
}

// A reported place that is no place on earth goes as a reply without a position does: the
// address of 0, 0, and the map there.
TEST_F(OlderPagesTest, ThePositionPageTakesAPlaceOffTheEarthForNoPosition) {
    answerGeocodes();
    auto report = carReport();
    report["lat"] = 1e30;
    report["lng"] = "inf";
    service->socket().script(msg::queryVehicleData, reply(fnd::toJson(report)));
    auto page = openPosition();
    waitUntil([&] { return pins(*page) == 1; });
    const auto map = page->mapView.lock();
    EXPECT_EQ(page->carLocation, (kits::Coordinate{0, 0}));
    EXPECT_EQ(map->annotations().front()->coordinate, (kits::Coordinate{0, 0}));
    EXPECT_EQ(map->region().center, (kits::Coordinate{0, 0}));
}

TEST_F(OlderPagesTest, ThePositionPageAlertsOnARefusalStatusTenAndATimeOut) {
    service->socket().script(msg::queryVehicleData,
                             reply(std::string(R"({"errCode":")") + msg::kErrUnknownUnit +
                                   R"(","errDesc":"未找到该Movaro设备"})"));
    auto page = openPosition();
    waitUntil([&] { return !alerts().empty(); });
    EXPECT_EQ(alerts(), std::vector<std::string>{"未找到该Movaro设备|"});
    EXPECT_EQ(pins(*page), 0u);
    ASSERT_TRUE(driver.answerAlert(0).ok);

    auto silent = reply("");
    silent.silent = true;
    service->socket().script(msg::queryVehicleData, silent);
    ASSERT_TRUE(driver.pressBarButton("refresh").ok);
    EXPECT_TRUE(page->myAV.lock()->isAnimating());
    waitUntil([&] { return alerts().size() >= 2; });
    EXPECT_EQ(alerts()[1], "获取数据超时|网络慢,请稍后再试");
    EXPECT_FALSE(page->myAV.lock()->isAnimating());
    EXPECT_TRUE(page->navigationItem().rightBarButtonItem()->isEnabled());
    while (!driver.panelsOnScreen().empty()) ASSERT_TRUE(driver.answerAlert(0).ok);

    auto ended = reply(R"({"errCode":"1"})");
    ended.status = 10;
    service->socket().script(msg::queryVehicleData, ended);
    const size_t before = alerts().size();
    ASSERT_TRUE(driver.pressBarButton("refresh").ok);
    waitUntil([&] { return alerts().size() > before; });
    EXPECT_EQ(alerts().back(), "您的帐号在别处登陆|请重新登录并尽快修改密码");
    ASSERT_TRUE(driver.answerAlert("确定").ok);
    driver.settle();
    EXPECT_FALSE(fnd::defaults().object(session::kLoggedInKey));
    EXPECT_EQ(stack->viewControllers().size(), 1u);
}

TEST_F(OlderPagesTest, TheTabBarPageKeepsTheAnnouncedBodyAndARefreshDropsTheRunningQuery) {
    auto page = create<carStatusTabBarViewController>(carStatusTabBarViewController::kClassName);
    stack->pushViewController(page, false);
    driver.settle();
    auto surplus = reply(fnd::toJson(carReport()));
    surplus.trailing = "VQ surplus";
    surplus.delay = 0.05;
    service->socket().script(msg::queryVehicleData, surplus);
    page->getDcmState();
    page->getDcmState();  // drops the first
    EXPECT_TRUE(page->dcmData.empty());
    waitUntil([&] { return !page->dcmData.empty(); });
    EXPECT_EQ(page->dcmData, surplus.body);
    rt.runUntilIdle();
    EXPECT_TRUE(alerts().empty());

    // Status 10 is only logged here: the reply is read on, split or not, and kept or shown as any
    // other; nobody is logged out.
    auto ended = reply(fnd::toJson(carReport()));
    ended.status = 10;
    ended.splitAt = {40, 90};
    ended.chunkDelay = 0.05;
    service->socket().script(msg::queryVehicleData, ended);
    page->getDcmState();
    EXPECT_TRUE(page->dcmData.empty());
    waitUntil([&] { return !page->dcmData.empty(); });
    EXPECT_EQ(page->dcmData, ended.body);
    auto refused = reply(R"({"errCode":"1","errDesc":"您的帐号在别处登陆"})");
    refused.status = 10;
    service->socket().script(msg::queryVehicleData, refused);
    page->getDcmState();
    waitUntil([&] { return !alerts().empty(); });
    EXPECT_EQ(alerts(), std::vector<std::string>{"您的帐号在别处登陆|"});
    EXPECT_TRUE(page->dcmData.empty());
    EXPECT_TRUE(fnd::defaults().object(session::kLoggedInKey));
}

}  // namespace
}  // namespace vehicletest
