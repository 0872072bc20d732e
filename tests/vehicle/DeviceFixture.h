#pragma once
// The Movaro device pages and the data plan against the local service and the unit stand-in:
// the status fixture's user, whose car's SIM card has a data plan, the unit's Wi-Fi pointed at
// the stand-in.

#include "StatusFixture.h"
#include "connection/DeploymentKeys.h"
#include "foundation/Deployment.h"
#include "foundation/Runtime.h"
#include "service/UnitStandIn.h"
#include "ui/Label.h"

namespace vehicletest {

inline constexpr const char* kCard = "8986011500000000001";

class DeviceTest : public StatusTest {
  protected:
    void SetUp() override {
        StatusTest::SetUp();
        world->editCar(kVin, [](fnd::Value& car) {
            car["sim"] = {{"cardNo", kCard}};
            car["dataPlan"] = {
                {"totalInitValue", "1000"}, {"totalSpareValue", "750"}, {"totalUsedValue", "250"}};
        });
        auto& d = fnd::Runtime::current().deployment();
        d.set(deployment::kUnitHotspotAddress, "127.0.0.1");
        d.set(deployment::kUnitHotspotPort, std::to_string(service->unitPort()));
    }

    static std::vector<std::string> journalPairs() { return vtest::journalNumberPairs(); }

    template <class T>
    static std::string textOf(const std::shared_ptr<T>& page, const std::string& name) {
        auto label = page->view()->template findByName<ui::Label>(name);
        return label ? label->text() : "(none)";
    }
};

}  // namespace vehicletest
