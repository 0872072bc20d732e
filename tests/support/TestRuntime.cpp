/*
 * Gives each test a virtual-time runtime in a fresh home folder, and hands out other temporary
 * folders. The two kinds of folder live differently: a home folder goes with its TestRuntime,
 * while one from makeTempDir stays until the process exits and the static registry is destroyed.
 * The stepping methods pass straight through to the runtime's main loop.
 */
#include "support/TestRuntime.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "foundation/Clock.h"
#include "foundation/RunLoop.h"

namespace vtest {
namespace fs = std::filesystem;

namespace {

// Folders handed out by makeTempDir without an owner that removes them.
struct TempRegistry {
    std::mutex mutex;
    std::vector<std::string> dirs;
    // The error code overload does not throw on a file system error, so one folder that cannot be
    // removed does not keep the rest from being tried.
    ~TempRegistry() {
        for (const auto& d : dirs) {
            std::error_code ec;
            fs::remove_all(d, ec);
        }
    }
};

TempRegistry& registry() {
    static TempRegistry r;
    return r;
}

std::string makeDir(const std::string& prefix) {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset, so "volma-home-" then gives "/tmp/volma-home-XXXXXX".
    // mkdtemp overwrites the X's in place, hence the writable, null-terminated copy.
    std::string pattern = (base && *base ? std::string(base) : std::string("/tmp")) + "/" + prefix + "XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    return buf.data();
}

}  // namespace

std::string makeTempDir(const std::string& prefix) {
    std::string dir = makeDir(prefix);
    std::lock_guard lock(registry().mutex);
    registry().dirs.push_back(dir);
    return dir;
}

std::string resourcesDir() {
    // A variable that is set but empty falls back to the source tree too.
    if (const char* env = std::getenv("VOLMA_RESOURCES"); env && *env) return env;
    return VOLMA_SOURCE_DIR "/resources";
}

TestRuntime::TestRuntime() : TestRuntime(TestRuntimeOptions{}) {}

TestRuntime::TestRuntime(TestRuntimeOptions options) : home_(makeDir("volma-home-")) {
    fnd::RuntimeOptions o;
    o.mode = fnd::RuntimeOptions::Mode::Virtual;
    o.homeDir = home_;
    o.bundleDir = options.bundleDir.empty() ? resourcesDir() : options.bundleDir;
    o.deploymentOverrideFile = options.deploymentOverrideFile;
    o.timeZone = options.timeZone;
    o.virtualStartTime = options.startTime;
    runtime_ = std::make_unique<fnd::Runtime>(std::move(o));
}

TestRuntime::~TestRuntime() {
    // The runtime ends before the home folder it was given is deleted.
    runtime_.reset();
    std::error_code ec;
    fs::remove_all(home_, ec);
}

bool TestRuntime::runUntilIdle() {
    return runtime_->mainLoop().runUntilIdle();
}

void TestRuntime::advance(double seconds) {
    runtime_->mainLoop().advance(seconds);
}

bool TestRuntime::runUntil(const std::function<bool()>& pred, double maxVirtualSeconds) {
    return runtime_->mainLoop().runUntil(pred, maxVirtualSeconds);
}

double TestRuntime::now() const {
    return runtime_->clock().now();
}

}  // namespace vtest
