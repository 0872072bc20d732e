// volma-service: the local service on its own. Prints the ports it listens on and runs until
// interrupted.
//
//   volma-service [--host ADDR] [--socket-port N] [--unit-port N] [--resources DIR]
//                 [--deployment FILE] [--demo-password PW] [--data FILE] [--state FILE]

#include <asio.hpp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "VQ.IOS.SDK/VQHTTPRequest.h"
#include "foundation/Deployment.h"
#include "foundation/Files.h"
#include "service/LocalService.h"

namespace {

// Goes to stderr, so that stdout carries nothing but the addresses printed after a start.
void usage() {
    std::fprintf(
        stderr,
        "usage: volma-service [--host ADDR] [--socket-port N] [--unit-port N] [--resources DIR]\n"
        "                     [--deployment FILE] [--demo-password PW] [--data FILE] [--state FILE]\n"
        "  --host ADDR        address to listen on (default 127.0.0.1)\n"
        "  --socket-port N    socket port (default 0: the OS picks one)\n"
        "  --unit-port N      port of the unit stand-in (default 0: the OS picks one)\n"
        "  --resources DIR    the app's resources folder (default $VOLMA_RESOURCES when set,\n"
        "                     else the source tree's resources/)\n"
        "  --deployment FILE  property list overriding deployment settings key by key\n"
        "  --demo-password PW password of the demo account (else the demoAccountPassword setting;\n"
        "                     without either the demo account is left out)\n"
        "  --data FILE        the world's data file (default $VOLMA_SERVICE_DATA/world.json)\n"
        "  --state FILE       keeps what users change between starts (mode 0600; default: nowhere)\n");
}

// Ends the program with status 2 on a bad port, so callers need no check. 0 is allowed and leaves
// the choice to the OS.
long portArgument(const std::string& text) {
    char* end = nullptr;
    long port = std::strtol(text.c_str(), &end, 10);
    // Text left after the digits ("80x") is refused through end. Empty text needs its own test,
    // since strtol reads it as 0 with nothing left over. A number too big for long comes back as
    // the largest long and fails the range test.
    if (text.empty() || *end || port < 0 || port > 65535) {
        std::fprintf(stderr, "volma-service: bad port %s\n", text.c_str());
        std::exit(2);
    }
    return port;
}

}  // namespace

int main(int argc, char** argv) {
    std::string host = "127.0.0.1";
    long socketPort = 0, unitPort = 0;
    const char* env = std::getenv("VOLMA_RESOURCES");
    // An empty value counts as unset, as the app and its host read it.
    std::string resources = env && *env ? env : VOLMA_DEFAULT_RESOURCES;
    std::string deploymentOverride, demoPassword, dataFile, stateFile;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the option's value and moves i onto it, so the loop goes on with the argument
        // after it. The value is taken as it stands, even when it starts with dashes.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--host") {
            host = next();
        } else if (arg == "--socket-port") {
            socketPort = portArgument(next());
        } else if (arg == "--unit-port") {
            unitPort = portArgument(next());
        } else if (arg == "--resources") {
            resources = next();
        } else if (arg == "--deployment") {
            deploymentOverride = next();
        } else if (arg == "--demo-password") {
            demoPassword = next();
        } else if (arg == "--data") {
            dataFile = next();
        } else if (arg == "--state") {
            stateFile = next();
        } else {
            usage();
            // Status 2 means a wrong command line; status 1, further down, means the world or the
            // service could not be brought up.
            return 2;
        }
    }

    // The service shares the app's deployment settings (the scramble table among them).
    fnd::Deployment deployment(fnd::pathJoin(resources, "Deployment.plist"), deploymentOverride);
    // The command line wins; the deployment setting is only read when no password was given there.
    if (demoPassword.empty() && deployment.has(sim::World::kDemoPasswordSetting))
        demoPassword = deployment.get(sim::World::kDemoPasswordSetting);
    if (demoPassword.empty())
        std::fprintf(stderr, "volma-service: no demo password set; the demo account is left out\n");
    std::string error;
    // An absent password is passed as nullopt rather than as an empty string. A null world means
    // failure, with the reason in error.
    auto world = sim::LocalService::demoWorld(
        dataFile, demoPassword.empty() ? std::nullopt : std::optional<std::string>(demoPassword), &error);
    if (!world) {
        std::fprintf(stderr, "volma-service: %s\n", error.c_str());
        return 1;
    }

    sim::LocalServiceOptions options;
    options.world = world;
    options.host = host;
    // Both casts keep the value, since portArgument() lets through only 0 to 65535.
    options.socketPort = static_cast<uint16_t>(socketPort);
    options.unitPort = static_cast<int>(unitPort);
    options.table = ScrambleKeyTable::parse(deployment.has(ScrambleKeyTable::kSettingKey)
                                                ? deployment.get(ScrambleKeyTable::kSettingKey)
                                                : std::string());
    // The HTTP side opens the envelope with the same default key as the app.
    options.defaultKey = deployment.get(VQHTTPRequest::kDefaultKeySetting);
    options.stateFile = stateFile;
    sim::LocalService service(options);
    // Must come before the printing below: with port 0 the real numbers exist only once the
    // service listens.
    if (!service.start(&error)) {
        std::fprintf(stderr, "volma-service: %s\n", error.c_str());
        return 1;
    }
    std::printf("socket %s:%u\n", host.c_str(), static_cast<unsigned>(service.socketPort()));
    std::printf("http %s:%d\n", host.c_str(), service.httpPort());
    std::printf("content %s\n", service.contentBase().c_str());
    std::printf("unit %s:%d\n", host.c_str(), service.unitPort());
    std::printf("files %s\n", service.fileServiceAddress().c_str());
    // Output to a pipe or file is buffered, and the program now blocks until a signal. Without the
    // flush, a process reading the ports would wait for them until the service ends.
    std::fflush(stdout);

    // This context serves only to park the main thread until SIGINT or SIGTERM arrives. Catching
    // them in the set replaces their default action of ending the process, so stop() gets its
    // turn.
    asio::io_context signals;
    asio::signal_set set(signals, SIGINT, SIGTERM);
    // The handler has nothing to do, but the pending wait is what keeps run() from returning at
    // once. After one signal no work is left, run() returns and the shutdown follows.
    set.async_wait([](std::error_code, int) {});
    signals.run();
    service.stop();
    return 0;
}
