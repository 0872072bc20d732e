#include "foundation/Runtime.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

#include "foundation/Bundle.h"
#include "foundation/Clock.h"
#include "foundation/Deployment.h"
#include "foundation/Device.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/Notifications.h"
#include "foundation/RunLoop.h"
#include "foundation/RunLoopImpl.h"
#include "foundation/UserDefaults.h"

namespace fnd {
namespace fs = std::filesystem;

namespace {

Runtime* g_current = nullptr;

[[noreturn]] void fatal(const char* message) {
    std::fprintf(stderr, "fnd: %s\n", message);
    std::abort();
}

// The bundle: given, else $VOLMA_RESOURCES, else a resources folder near the executable.
std::string findBundle(const std::string& given) {
    if (!given.empty()) return given;
    if (const char* env = std::getenv("VOLMA_RESOURCES"); env && *env) return env;
    std::error_code ec;
    const fs::path exeDir = fs::read_symlink("/proc/self/exe", ec).parent_path();
    for (const char* rel : {"resources", "../resources", "../../resources"}) {
        const fs::path candidate = (exeDir / rel).lexically_normal();
        if (fs::is_directory(candidate, ec)) return candidate.string();
    }
    return (exeDir / "../resources").lexically_normal().string();
}

// The preferences file takes its name from the bundle id when that is a plain name.
std::string preferencesName(const Bundle& bundle) {
    const Value id = bundle.infoValue("CFBundleIdentifier");
    if (!id.is_string()) return "app";
    const std::string s = id.get<std::string>();
    if (s.empty() || s.front() == '.') return "app";
    for (const char c : s) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '-' || c == '_';
        if (!ok) return "app";
    }
    return s;
}

}  // namespace

struct Runtime::Impl {
    std::unique_ptr<Clock> clock;
    std::unique_ptr<MainLoop> loop;
    NotificationCenter notifications;
    LogSink log;
    std::unique_ptr<Bundle> bundle;
    std::unique_ptr<Deployment> deployment;
    std::unique_ptr<UserDefaults> defaults;
    std::string defaultsFile;
    DeviceInfo device;
    Screen screen;
    UrlOpener urlOpener;
    SystemSounds sounds;
    RandomSource random;
    std::mutex attachmentsMutex;
    std::map<std::type_index, std::shared_ptr<void>> attachments;
};

Runtime::Runtime(RuntimeOptions options) : options_(std::move(options)), impl_(std::make_unique<Impl>()) {
    if (g_current) fatal("a runtime is already installed; destroy it before making another");
    if (options_.homeDir.empty()) fatal("RuntimeOptions.homeDir is empty");
    // Installed before the services are made, so their start-up can already log.
    g_current = this;

    // The home folder and its standard folders are the app's alone (also those an older
    // version made open to others).
    for (const char* sub : {"", "Documents", "Library", "Library/Caches", "Library/Preferences", "tmp"}) {
        const std::string folder = *sub ? pathJoin(options_.homeDir, sub) : options_.homeDir;
        if (!files::createPrivateDirectory(folder)) fnd::log("Runtime: cannot create " + folder);
    }

    if (isVirtual()) {
        auto clock = std::make_unique<VirtualClock>(options_.virtualStartTime);
        impl_->loop = makeVirtualLoop(*clock);
        impl_->clock = std::move(clock);
    } else {
        impl_->clock = std::make_unique<SystemClock>();
        impl_->loop = makeRealLoop(*impl_->clock, options_.backgroundThreads);
    }

    const std::string bundleRoot = findBundle(options_.bundleDir);
    impl_->bundle = std::make_unique<Bundle>(bundleRoot);
    impl_->deployment =
        std::make_unique<Deployment>(bundleRoot + "/Deployment.plist", options_.deploymentOverrideFile);
    impl_->defaultsFile =
        (fs::path(options_.homeDir) / "Library/Preferences" / (preferencesName(*impl_->bundle) + ".plist"))
            .string();
    impl_->defaults = std::make_unique<UserDefaults>(impl_->defaultsFile);
    impl_->random.seed(static_cast<uint64_t>(nowMilliseconds()));
}

Runtime::~Runtime() {
    // Attached objects may hold sockets or timers on the loop: they go while it still runs.
    // Moved out first, so one that reaches for another during its destruction finds a map.
    {
        std::map<std::type_index, std::shared_ptr<void>> attachments;
        {
            std::lock_guard lock(impl_->attachmentsMutex);
            attachments.swap(impl_->attachments);
        }
        attachments.clear();
    }
    // The loop goes first, while every service its queued blocks and timers may touch is alive.
    if (impl_->loop) shutdownLoop(*impl_->loop);
    impl_->loop.reset();
    impl_->defaults.reset();
    impl_->deployment.reset();
    impl_->bundle.reset();
    g_current = nullptr;
    impl_.reset();
}

Runtime& Runtime::current() {
    if (!g_current) fatal("no runtime installed; create an fnd::Runtime (tests: vtest::TestRuntime) first");
    return *g_current;
}

std::shared_ptr<void> Runtime::attachment(std::type_index type, std::shared_ptr<void> (*make)()) {
    {
        std::lock_guard lock(impl_->attachmentsMutex);
        if (auto it = impl_->attachments.find(type); it != impl_->attachments.end()) return it->second;
    }
    // Made outside the lock: a constructor may reach for another attachment. When two threads
    // race to make one, the first to store it wins and the other copy goes.
    auto made = make();
    std::shared_ptr<void> kept;
    {
        std::lock_guard lock(impl_->attachmentsMutex);
        kept = impl_->attachments.try_emplace(type, std::move(made)).first->second;
    }
    return kept;
}

bool Runtime::installed() {
    return g_current != nullptr;
}

Clock& Runtime::clock() {
    return *impl_->clock;
}

// Services made after start-up are gone again while the runtime is torn down.
template <class T>
T& alive(const std::unique_ptr<T>& service, const char* what) {
    if (!service) {
        std::fprintf(stderr, "fnd: %s is gone (runtime shutting down)\n", what);
        std::abort();
    }
    return *service;
}

MainLoop& Runtime::mainLoop() {
    return alive(impl_->loop, "the main loop");
}
NotificationCenter& Runtime::notifications() {
    return impl_->notifications;
}
UserDefaults& Runtime::defaults() {
    return alive(impl_->defaults, "the user-defaults store");
}
Bundle& Runtime::bundle() {
    return alive(impl_->bundle, "the bundle");
}
Deployment& Runtime::deployment() {
    return alive(impl_->deployment, "the deployment settings");
}
LogSink& Runtime::log() {
    return impl_->log;
}
DeviceInfo& Runtime::device() {
    return impl_->device;
}
Screen& Runtime::screen() {
    return impl_->screen;
}
UrlOpener& Runtime::urlOpener() {
    return impl_->urlOpener;
}
SystemSounds& Runtime::sounds() {
    return impl_->sounds;
}
RandomSource& Runtime::random() {
    return impl_->random;
}

void Runtime::reopenDefaults() {
    impl_->defaults.reset();
    impl_->defaults = std::make_unique<UserDefaults>(impl_->defaultsFile);
}

}  // namespace fnd
