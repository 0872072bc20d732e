#pragma once
// The process-wide context every platform service hangs off: clock, main loop, background
// executor, home folder, bundle, stores and device facts. Exactly one is installed at a time;
// tests install a virtual one each (see tests/support/TestRuntime.h), the app host a real one.

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>

namespace asio {
class io_context;
}

namespace fnd {

class MainLoop;
class NotificationCenter;
class UserDefaults;
class Bundle;
class Deployment;
class LogSink;
struct DeviceInfo;
struct Screen;
class UrlOpener;
class SystemSounds;
class RandomSource;
class Clock;

struct RuntimeOptions {
    enum class Mode { Real, Virtual };
    Mode mode = Mode::Real;
    // App home folder: Documents, Library/Caches, Library/Preferences and tmp are made below it.
    std::string homeDir;
    // The app bundle (the resources folder). Empty: $VOLMA_RESOURCES, else next to the executable.
    std::string bundleDir;
    // A property-list file whose keys override resources/Deployment.plist key by key.
    std::string deploymentOverrideFile;
    // IANA zone for "local" dates, and the formatting locale.
    std::string timeZone = "Asia/Shanghai";
    std::string locale = "zh_CN";
    // Virtual mode only: the clock's start, in seconds since 1970.
    double virtualStartTime = 1797379200.0;  // 2026-12-16 08:00:00 +08:00
    // Background threads in real mode.
    int backgroundThreads = 4;
};

class Runtime {
  public:
    explicit Runtime(RuntimeOptions options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The installed runtime; aborts with a clear message when none is.
    static Runtime& current();
    static bool installed();

    const RuntimeOptions& options() const { return options_; }
    bool isVirtual() const { return options_.mode == RuntimeOptions::Mode::Virtual; }

    Clock& clock();
    MainLoop& mainLoop();
    NotificationCenter& notifications();
    UserDefaults& defaults();
    Bundle& bundle();
    Deployment& deployment();
    LogSink& log();
    DeviceInfo& device();
    Screen& screen();
    UrlOpener& urlOpener();
    SystemSounds& sounds();
    RandomSource& random();

    // Drops the user-defaults store and opens it again from its file, as a restart would
    // (the registration domain and the volatile overrides are empty afterwards).
    void reopenDefaults();

    // One object of type T per runtime, made on first use and destroyed with the runtime
    // (before its loop stops), so upper layers keep no process-wide state that outlives it.
    // Safe from any thread: the kits' stand-ins are reached from background work too.
    template <class T>
    T& attached() {
        return *static_cast<T*>(attachment(std::type_index(typeid(T)), [] {
                                    return std::static_pointer_cast<void>(std::make_shared<T>());
                                }).get());
    }

  private:
    std::shared_ptr<void> attachment(std::type_index type, std::shared_ptr<void> (*make)());

    struct Impl;
    RuntimeOptions options_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace fnd
