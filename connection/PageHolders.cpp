/*
 * Keeps two optional texts in one record attached to the current runtime. Getters hand out copies,
 * and setters replace the whole value, so passing nothing clears it.
 */
#include "connection/PageHolders.h"

#include "foundation/Runtime.h"

namespace holders {
namespace {

struct Held {
    std::optional<std::string> vehicleData;
    std::optional<std::string> city;
};

// Returns a reference, so a setter changes the runtime's own record.
Held& held() {
    return fnd::Runtime::current().attached<Held>();
}

}  // namespace

std::optional<std::string> lastVehicleData() {
    return held().vehicleData;
}

void setLastVehicleData(std::optional<std::string> body) {
    held().vehicleData = std::move(body);
}

std::optional<std::string> currentCity() {
    return held().city;
}

void setCurrentCity(std::optional<std::string> city) {
    held().city = std::move(city);
}

}  // namespace holders
