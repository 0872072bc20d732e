#pragma once
// The find-car and remarks pages against the local service and the map stand-in: the status
// fixture's user, whose car stands at 31.2352 N, 121.48 E; the user's phone at People's Square
// (about 800 m away) when a test moves it there.

#include "StatusFixture.h"
#include "kits/HostDefaults.h"
#include "kits/MapKit.h"
#include "kits/MapView.h"
#include "vehicle/findCarViewController.h"
#include "vehicle/remaksViewController.h"

namespace vehicletest {

inline constexpr kits::Coordinate kCarAt{31.2352, 121.48};
inline constexpr const char* kAddress = "上海市黄浦区人民大道200号";

class FindCarTest : public StatusTest {
  protected:
    void SetUp() override {
        StatusTest::SetUp();
        moveCar(kCarAt);
    }

    void moveCar(kits::Coordinate where) {
        world->editCar(kVin, [&](fnd::Value& car) {
            car["position"] = {{"lat", where.latitude}, {"lon", where.longitude}};
        });
    }
    static void answerGeocodes(int errorCode = 0) {
        kits::mapKitStandIn().geocodes.setResponder(
            [errorCode](const kits::Coordinate& c) -> std::optional<kits::ReverseGeoCodeAnswer> {
                kits::ReverseGeoCodeAnswer a;
                a.result.address = kAddress;
                a.result.addressDetail.city = "上海市";
                a.result.addressDetail.district = "黄浦区";
                a.result.location = c;
                a.errorCode = errorCode;
                return a;
            });
    }
    // The user's phone reports a position (and, with a heading, the compass).
    void userAt(kits::Coordinate where, bool heading) {
        kits::mapKitStandIn().deliverLocation({where, -1});
        if (heading) kits::mapKitStandIn().deliverHeading({where, 0});
        driver.settle();
    }
    std::shared_ptr<findCarViewController> openFindCar() {
        auto page = open<findCarViewController>(findCarViewController::kSceneId);
        finishExchanges();
        return page;
    }
    void scriptReply(const std::string& body) {
        sim::SocketReply r;
        r.body = body;
        service->socket().script(msg::queryVehicleData, r);
    }
    static std::string distanceOf(const findCarViewController& page) {
        return page.views().distanceLabel.lock()->text();
    }
};

}  // namespace vehicletest
