// libFuzzer target: the vehicle pages' reply readers (status, find car, place suggestions, the
// call centre's route, the data plan) on one reply body.

#include <cmath>

#include "fuzz/FuzzRuntime.h"
#include "fuzz/PageReply.h"
#include "vehicle/CallCentreRoute.h"
#include "vehicle/DeviceRules.h"
#include "vehicle/FindCarRules.h"
#include "vehicle/PlaceSuggestions.h"
#include "vehicle/VehicleStatusRules.h"

using fuzz::require;

// Turns the input into one reply and runs each reader on it in turn, independently of the others.
// Most results are dropped, so those calls find only crashes and failed checks inside the readers.
// The status rules run only on bytes that isVehicleData accepts, while the other readers get the
// bytes whatever they hold. The explicit checks cover a car fix and the via points of a route.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Home::get();
    const auto reply = fuzz::pageReply(data, size);

    if (vehiclestatus::isVehicleData(reply.bytes)) {
        const fnd::Value status = vehiclestatus::decodeReply(reply.bytes);
        vehiclestatus::roundedSpeed(status);
        const vehiclestatus::WarningSwitches all;
        for (auto form : {vehiclestatus::WarningForm::List, vehiclestatus::WarningForm::RedDot})
            vehiclestatus::warningsFor(status, all, form);
        vehiclestatus::warningTexts(status, all);
        vehiclestatus::lightIsOn(status);
        for (auto form : {vehiclestatus::InstrumentForm::Table, vehiclestatus::InstrumentForm::Direct})
            vehiclestatus::instrumentRows(status, form);
        vehiclestatus::speedText(status);
        vehiclestatus::exteriorLayers(status);
    }

    if (auto fix = findcar::carFixOf(reply.bytes)) {
        // A position is one the map can show.
        require(std::isfinite(fix->lat) && std::isfinite(fix->lng));
        // Both bounds are inclusive: a latitude of 90 passes and 90.5 stops the run.
        require(std::fabs(fix->lat) <= 90 && std::fabs(fix->lng) <= 180);
        const kits::Coordinate car{fix->lat, fix->lng};
        // The second point is fixed, so the distance varies with the fuzzed fix alone; the same
        // metres then feed the text and the route choice.
        const double metres = findcar::distanceBetween(car, {31.2304, 121.4737});
        findcar::distanceText(metres);
        findcar::routeKindFor(metres);
    }
    for (const fnd::Value* v : reply.values) findcar::mapCoordinateOf(*v);

    const auto places = placesuggestions::readReply(reply.bytes);
    for (const auto& place : places.places) {
        placesuggestions::subtitleOf(place);
        placesuggestions::chosenText(place);
    }
    const auto route = callcentre::readRouteReply(reply.bytes);
    // Via points may come only with the Route kind.
    if (route.kind != callcentre::RouteReply::Kind::Route) require(route.viaPoints.empty());
    device::dataPlanView(reply.value);
    fuzz::endInput();
    return 0;
}
