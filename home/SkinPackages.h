#pragma once
// The skin, splash and animated-image packages: the 104/13 parameters, what a reply starts
// (downloads, and version "1" stored at once), and the installation of one downloaded archive
// into the skin folder with the rule that records its version. No views here.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Value.h"
#include "ui/Geometry.h"

namespace home {

// The stored package versions (the reply names them the same).
inline constexpr const char* kSkinVerKey = "skinVer";
inline constexpr const char* kSplashVerKey = "splashVer";
inline constexpr const char* kGifVerKey = "gifVer";

enum class Package { Skin, Splash, Gif };
struct PackageInfo {
    Package package;
    const char* versionKey;  // the stored version and the reply's
    const char* urlKey;      // the reply's archive address
    const char* marker;      // the file in the skin folder that shows the package is installed
};
inline constexpr std::array<PackageInfo, 3> kPackages = {{
    {Package::Skin, kSkinVerKey, "skinUrl", "sy41.png"},
    {Package::Splash, kSplashVerKey, "splashUrl", "qd01.png"},
    {Package::Gif, kGifVerKey, "gifUrl", "sy100.gif"},
}};
const PackageInfo& packageInfo(Package p);
inline constexpr const char* kDisplayedGifKey = "isDisplayGif";
// The version that means "no package": stored at once, the built-in look stays.
inline constexpr const char* kNoPackageVersion = "1";

// "<caches>/skinVer/".
std::string skinFolder();
// Where the downloaded archives are kept: "<caches>/skinArchives".
std::string archiveFolder();

// The 104/13 parameters: the stored skin and splash versions ("1" for a missing one) and the
// screen class, "6" only for a 1242 × 2208 pixel screen.
fnd::Value skinVersionParams(const std::optional<std::string>& skinVer,
                             const std::optional<std::string>& splashVer, ui::Size screenPixels);

// What a reply starts for one package whose version differs from the stored one.
struct PackageStep {
    Package package;
    std::string version;             // the reply's, as text
    std::optional<std::string> url;  // a download; only http(s) addresses
    bool storeNow = false;           // version "1": stored at once
};
// Packages in the order skin, splash, animated image; versions compared as texts, a missing
// stored version equals nothing. `stored` reads a stored version.
std::vector<PackageStep> packageSteps(const fnd::Value& reply,
                                      const std::function<std::optional<std::string>(const char*)>& stored);

// Whether a finished package's version is recorded: its marker is in the folder and its
// version's number value is above the stored one's.
bool recordsVersion(bool markerPresent, const std::string& version, const std::optional<std::string>& stored);
// Whether the stored animated image is newer than the one last shown.
bool gifIsNew(const std::string& gifVer, const std::string& displayed);

// Why an installation stopped; Installed when the package's files are in the skin folder.
enum class InstallOutcome { Installed, Refused, Failed };
// One downloaded archive (`file`, suggested name `name`): moved into the archive folder under
// that name, cut to a plain file name (replacing an older archive of the name), unpacked whole into a staging
// folder and only then laid over the skin folder, files of the same names replaced. On Installed the
// package's version is recorded by the marker rule and the store saved.
InstallOutcome installPackage(Package p, const std::string& version, const std::string& file,
                              const std::string& name);

}  // namespace home
