// The vehicle pages' messages. Each handler is a few lines over the world's sections; see
// docs/ARCHITECTURE.md for how a page adds its data and its handlers.

#include "service/Handlers.h"

namespace sim {

void installVehicleHandlers(Handlers&) {}

}  // namespace sim
