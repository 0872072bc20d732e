#pragma once
// Small holders the page folders share through connection/ (they do not link each other):
// the home page writes them, trip analysis and owner services read them. They belong to the
// current runtime, so a second runtime in the same process starts empty.

#include <optional>
#include <string>

namespace holders {

// The body of the last 105/1 reply with "errCode" "0"; nothing before the first one and after
// a logout (clearLoginState clears it, so the next driver never sees the previous one's data).
std::optional<std::string> lastVehicleData();
void setLastVehicleData(std::optional<std::string> body);

// The user's current city as the home page found it; nothing until it is known.
std::optional<std::string> currentCity();
void setCurrentCity(std::optional<std::string> city);

}  // namespace holders
