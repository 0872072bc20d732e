// volma-service: the local service on its own. Prints the ports it listens on and runs until
// interrupted.
//
//   volma-service [--host ADDR] [--socket-port N] [--resources DIR] [--deployment FILE]
//                 [--demo-password PW]

#include <asio.hpp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/Deployment.h"
#include "foundation/Files.h"
#include "service/AccountService.h"
#include "service/HttpService.h"
#include "service/LaunchService.h"
#include "service/RegistrationService.h"
#include "service/SocketService.h"

namespace {

void usage() {
    std::fprintf(
        stderr,
        "usage: volma-service [--host ADDR] [--socket-port N] [--resources DIR] [--deployment FILE]\n"
        "                     [--demo-password PW]\n"
        "  --host ADDR        address to listen on (default 127.0.0.1)\n"
        "  --socket-port N    socket port (default 0: the OS picks one)\n"
        "  --resources DIR    the app's resources folder (default $VOLMA_RESOURCES)\n"
        "  --deployment FILE  property list overriding deployment settings key by key\n"
        "  --demo-password PW password of the demo account (else the demoAccountPassword setting;\n"
        "                     without either the demo account is left out)\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::string host = "127.0.0.1";
    long socketPort = 0;
    const char* env = std::getenv("VOLMA_RESOURCES");
    std::string resources = env ? env : VOLMA_DEFAULT_RESOURCES;
    std::string deploymentOverride;
    std::string demoPassword;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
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
            socketPort = std::strtol(next().c_str(), nullptr, 10);
        } else if (arg == "--resources") {
            resources = next();
        } else if (arg == "--deployment") {
            deploymentOverride = next();
        } else if (arg == "--demo-password") {
            demoPassword = next();
        } else {
            usage();
            return 2;
        }
    }
    if (socketPort < 0 || socketPort > 65535) {
        std::fprintf(stderr, "volma-service: bad port %ld\n", socketPort);
        return 2;
    }

    // The service shares the app's deployment settings (the scramble table among them).
    fnd::Deployment deployment(fnd::pathJoin(resources, "Deployment.plist"), deploymentOverride);
    sim::SocketServiceOptions options;
    options.host = host;
    options.port = static_cast<uint16_t>(socketPort);
    options.table = ScrambleKeyTable::parse(deployment.has(ScrambleKeyTable::kSettingKey)
                                                ? deployment.get(ScrambleKeyTable::kSettingKey)
                                                : std::string());
    if (!options.table) {
        std::fprintf(stderr, "volma-service: the scrambleKeyTable setting is missing or not 30 hex digits\n");
        return 1;
    }

    // The user table with its demo account; installed on the socket service made below.
    if (demoPassword.empty() && deployment.has(sim::AccountService::kDemoPasswordSetting))
        demoPassword = deployment.get(sim::AccountService::kDemoPasswordSetting);
    if (demoPassword.empty())
        std::fprintf(stderr, "volma-service: no demo password set; the demo account is left out\n");
    auto accounts = sim::AccountService::withDefaultDataset(
        demoPassword.empty() ? std::nullopt : std::optional<std::string>(demoPassword));
    sim::registerAccountHandlers(accounts);
    sim::registerRegistrationHandlers(accounts);
    sim::registerLaunchHandlers(sim::LaunchService::withDefaultDataset());

    sim::SocketService socketService(options);
    std::string error;
    if (!socketService.start(&error)) {
        std::fprintf(stderr, "volma-service: %s\n", error.c_str());
        return 1;
    }
    std::printf("socket %s:%u\n", host.c_str(), static_cast<unsigned>(socketService.port()));
    // The HTTP side opens the envelope with the same default key as the app.
    sim::HttpService httpService(deployment.get("defaultAESKey"));
    if (httpService.start(host) < 0) {
        std::fprintf(stderr, "volma-service: cannot listen for HTTP on %s\n", host.c_str());
        return 1;
    }
    // The dataset's cars that are free to register are members on the HTTP side.
    sim::RegistrationService::addDatasetMembers(httpService);
    std::printf("http %s:%d\n", host.c_str(), httpService.port());
    std::fflush(stdout);

    asio::io_context signals;
    asio::signal_set set(signals, SIGINT, SIGTERM);
    set.async_wait([](std::error_code, int) {});
    signals.run();
    httpService.stop();
    socketService.stop();
    return 0;
}
