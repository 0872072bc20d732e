// The vehicle pages' messages. Each handler is a few lines over the world's sections; see
// docs/ARCHITECTURE.md for how a page adds its data and its handlers.

#include "connection/MessageHeader.h"
#include "connection/Messages.h"
#include "connection/VehicleDataRequest.h"
#include "service/Handlers.h"

namespace sim {

namespace {

// The car whose unit has that number; nothing for an empty or unknown number.
const fnd::Value* carWithUnit(const fnd::Value& data, const std::string& dcmNo) {
    if (dcmNo.empty()) return nullptr;
    const auto& cars = fnd::member(data, "cars");
    if (!cars.is_object()) return nullptr;
    for (const auto& [vin, car] : cars.items()) {
        if (fnd::stringMember(fnd::member(car, "unit"), "dcmNo") == dcmNo) return &car;
    }
    return nullptr;
}

// The unit's latest report: the car's status fields and its position.
SocketReply queryVehicleData(Request& r) {
    const auto* car = carWithUnit(r.data, r.text(vehicledata::kUnitKey));
    if (!car) return refuse(msg::kErrUnknownUnit, "未找到该Movaro设备");
    fnd::Value report = fnd::member(*car, "status");
    if (!report.is_object()) report = fnd::Value::object();
    const auto& position = fnd::member(*car, "position");
    if (position.is_object()) {
        report["lat"] = fnd::member(position, "lat");
        report["lng"] = fnd::member(position, "lon");
    }
    return ok(report);
}

// The data plan of the SIM card in a car's unit: total, left and used, in megabytes. Like the
// unit's report, it is found by the number the request names.
SocketReply queryDataPlan(Request& r) {
    const std::string card = r.text("cardNo");
    const auto& cars = fnd::member(r.data, "cars");
    if (!card.empty() && cars.is_object()) {
        for (const auto& [vin, car] : cars.items()) {
            if (fnd::stringMember(fnd::member(car, "sim"), "cardNo") != card) continue;
            const auto& plan = fnd::member(car, "dataPlan");
            if (plan.is_object() && !plan.empty()) return ok(plan);
        }
    }
    return refuse(msg::kErrUnknownCard, "未找到该流量卡");
}

// The route the call centre prepared, for a user the world knows.
SocketReply queryServiceRoute(Request& r) {
    const fnd::Value& route = fnd::member(r.data, "serviceRoute");
    if (!r.world.userById(r.data, r.text("userId")) || !route.is_object())
        return refuse(msg::kErrNoRoute, "暂无客服规划路线");
    return ok(route);
}

// The route page's journal event: kept in the world's "journalEvents".
SocketReply sendJournalEvent(Request& r) {
    r.data["journalEvents"].push_back(r.body);
    return ok();
}

}  // namespace

void installVehicleHandlers(Handlers& table) {
    table.on(msg::queryVehicleData, queryVehicleData);
    table.on(msg::queryDataPlan, queryDataPlan);
    table.on(msg::queryServiceRoute, queryServiceRoute);
    table.on(msg::sendJournalEvent, sendJournalEvent);
}

}  // namespace sim
