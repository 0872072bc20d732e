#include "support/ServerBundle.h"

#include <filesystem>
#include <stdexcept>

#include "foundation/Plist.h"
#include "support/TestRuntime.h"

namespace fs = std::filesystem;

namespace vtest {

namespace {
constexpr const char* kSettings = "Settings.bundle";
}

std::string makeServerBundle() {
    const auto dir = makeTempDir("volma-bundle-");
    // A link to the settings folder would lead the later write through to the project's own file.
    for (const auto& entry : fs::directory_iterator(resourcesDir()))
        if (entry.path().filename() != kSettings)
            fs::create_symlink(entry.path(), fs::path(dir) / entry.path().filename());
    return dir;
}

void setServerPorts(const std::string& bundle, uint16_t socketPort, uint16_t httpPort) {
    const auto from = fs::path(resourcesDir()) / kSettings / "Root.plist";
    auto root = fnd::plist::readFile(from.string());
    if (!root || !root->contains("PreferenceSpecifiers"))
        throw std::runtime_error("no settings bundle in " + resourcesDir());
    for (auto& entry : (*root)["PreferenceSpecifiers"]) {
        if (!entry.is_object() || !entry.contains("Key")) continue;
        const auto key = entry["Key"].get<std::string>();
        // With httpPort 0 both HTTP entries keep the project's defaults, while the socket entries
        // are set regardless.
        if (key == "VolMaServersURL" || (key == "ServersURL" && httpPort))
            entry["DefaultValue"] = "127.0.0.1";
        // Ports are stored as text: 8080 becomes "8080".
        if (key == "VolMaServersPort") entry["DefaultValue"] = std::to_string(socketPort);
        if (key == "ServersPort" && httpPort) entry["DefaultValue"] = std::to_string(httpPort);
    }
    const auto dir = fs::path(bundle) / kSettings;
    fs::create_directories(dir);
    if (!fnd::plist::writeFile((dir / "Root.plist").string(), *root))
        throw std::runtime_error("cannot write the settings bundle in " + bundle);
}

}  // namespace vtest
