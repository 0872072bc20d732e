#pragma once
// A bundle folder for tests that reach the local service through the app's own settings: every
// resource of the project's bundle, with a settings bundle whose server addresses are the
// loopback ports the test's services listen on. Nothing is stored in the user defaults, so the
// app finds its servers only once its start-up has registered the settings bundle.

#include <cstdint>
#include <string>

namespace vtest {

// A fresh folder holding links to every resource except the settings bundle (removed at exit).
// Make the runtime with it as `bundleDir`, then call `setServerPorts` once the ports are known.
std::string makeServerBundle();

// Writes the folder's settings bundle: the project's own, with the socket port and, when given,
// the HTTP port set on 127.0.0.1.
void setServerPorts(const std::string& bundle, uint16_t socketPort, uint16_t httpPort = 0);

}  // namespace vtest
