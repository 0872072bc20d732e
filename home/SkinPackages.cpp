#include "home/SkinPackages.h"

#include "foundation/Files.h"
#include "foundation/Format.h"
#include "foundation/Log.h"
#include "foundation/Text.h"
#include "foundation/UserDefaults.h"
#include "foundation/Zip.h"

namespace home {

namespace {

bool isHttpAddress(const std::string& url) {
    const auto lower = fnd::toLowerAscii(url);
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

// Lays the unpacked files over the skin folder; false when one could not be placed.
bool layOver(const std::string& staging, const std::vector<std::string>& files, const std::string& folder) {
    bool whole = true;
    for (const auto& relative : files) {
        const auto from = fnd::pathJoin(staging, relative);
        const auto to = fnd::pathJoin(folder, relative);
        if (fnd::files::isDirectory(from)) continue;
        fnd::files::createDirectories(fnd::deletingLastPathComponent(to));
        if (fnd::files::exists(to) && !fnd::files::remove(to)) whole = false;
        if (!fnd::files::move(from, to)) whole = false;
    }
    return whole;
}

// The service's suggested name as one plain file name: nothing before a slash, no control
// characters, no longer than a file name may be, never "." or "..".
std::string archiveName(const std::string& suggested) {
    std::string name = suggested.substr(suggested.find_last_of('/') + 1);
    std::erase_if(name, [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    name = fnd::fittingFileName(name);
    return name.empty() || name == "." || name == ".." ? std::string("download") : name;
}

}  // namespace

const PackageInfo& packageInfo(Package p) {
    for (const auto& info : kPackages)
        if (info.package == p) return info;
    return kPackages[0];
}

std::string skinFolder() {
    return fnd::format("%@/skinVer/", fnd::cachesDirectory());
}

std::string archiveFolder() {
    return fnd::pathJoin(fnd::cachesDirectory(), "skinArchives");
}

fnd::Value skinVersionParams(const std::optional<std::string>& skinVer,
                             const std::optional<std::string>& splashVer, ui::Size screenPixels) {
    const bool large = screenPixels.width == 1242 && screenPixels.height == 2208;
    return fnd::Value{{"skinVer", skinVer.value_or(kNoPackageVersion)},
                      {"splashVer", splashVer.value_or(kNoPackageVersion)},
                      {"dpi", large ? "6" : "7"}};
}

std::vector<PackageStep> packageSteps(const fnd::Value& reply,
                                      const std::function<std::optional<std::string>(const char*)>& stored) {
    std::vector<PackageStep> steps;
    if (!reply.is_object()) return steps;
    for (const auto& info : kPackages) {
        const auto& sent = fnd::member(reply, info.versionKey);
        const std::string version = fnd::textOf(sent);
        const auto have = stored(info.versionKey);
        if (have && !sent.is_null() && *have == version) continue;
        PackageStep step{info.package, version, std::nullopt, false};
        const auto url = fnd::stringMember(reply, info.urlKey);
        if (!url.empty() && isHttpAddress(url)) step.url = url;
        step.storeNow = !sent.is_null() && version == kNoPackageVersion;
        if (step.url || step.storeNow) steps.push_back(step);
    }
    return steps;
}

bool recordsVersion(bool markerPresent, const std::string& version,
                    const std::optional<std::string>& stored) {
    return markerPresent && fnd::floatValue(version) > fnd::floatValue(stored.value_or(""));
}

bool gifIsNew(const std::string& gifVer, const std::string& displayed) {
    return !gifVer.empty() && fnd::floatValue(gifVer) > fnd::floatValue(displayed);
}

InstallOutcome installPackage(Package p, const std::string& version, const std::string& file,
                              const std::string& name) {
    const auto& info = packageInfo(p);
    const auto caches = fnd::cachesDirectory();
    // The archives keep a folder of their own, so that no name the service suggests can reach the
    // skin folder or the staging folder.
    const auto archives = archiveFolder();
    const auto archive = fnd::pathJoin(archives, archiveName(name));
    // A newer archive of the same name replaces the older one: unpacking the stale file would
    // install the wrong package.
    // An archive an older installation kept in the caches folder under this very name gives way.
    if (!fnd::files::isDirectory(archives)) fnd::files::remove(archives);
    fnd::files::createDirectories(archives);
    if (fnd::files::exists(archive)) fnd::files::remove(archive);
    if (!fnd::files::move(file, archive)) {
        fnd::log(fnd::format("skin package: cannot keep %@", name));
        return InstallOutcome::Failed;
    }
    const auto folder = skinFolder();
    const auto staging = fnd::pathJoin(caches, ".skinVer-unpacking");
    const auto unpacked = fnd::zip::extract(archive, staging);
    if (!unpacked) {
        fnd::log(fnd::format("skin package %@ refused: %@ %@", name, fnd::zip::errorName(unpacked.error),
                             unpacked.entry));
        fnd::files::remove(staging);
        return InstallOutcome::Refused;
    }
    fnd::files::createDirectories(folder);
    const bool whole = layOver(staging, unpacked.files, folder);
    fnd::files::remove(staging);
    if (!whole) return InstallOutcome::Failed;

    auto& store = fnd::defaults();
    const auto storedVersion = store.object(info.versionKey);
    const std::optional<std::string> have =
        storedVersion ? std::optional<std::string>(fnd::textOf(*storedVersion)) : std::nullopt;
    if (recordsVersion(fnd::files::exists(fnd::pathJoin(folder, info.marker)), version, have)) {
        store.set(info.versionKey, version);
        store.synchronize();
    }
    return InstallOutcome::Installed;
}

}  // namespace home
