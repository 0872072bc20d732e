#pragma once
// A virtual runtime for one test: its own temporary home folder (removed afterwards), the
// virtual clock, a UTC+8 local zone, the project's resources folder as the bundle.

#include <functional>
#include <memory>
#include <string>

#include "foundation/Runtime.h"

namespace vtest {

struct TestRuntimeOptions {
    std::string timeZone = "Asia/Shanghai";
    double startTime = 1797379200.0;  // 2026-12-16 08:00:00 +08:00
    std::string bundleDir;            // empty: the project's resources folder
    std::string deploymentOverrideFile;
};

class TestRuntime {
  public:
    TestRuntime();
    explicit TestRuntime(TestRuntimeOptions options);
    ~TestRuntime();

    fnd::Runtime& runtime() { return *runtime_; }
    const std::string& home() const { return home_; }

    // Virtual-clock drivers (see fnd::MainLoop).
    bool runUntilIdle();
    void advance(double seconds);
    bool runUntil(const std::function<bool()>& pred, double maxVirtualSeconds = 60);
    double now() const;

  private:
    std::string home_;
    std::unique_ptr<fnd::Runtime> runtime_;
};

// A fresh temporary folder (removed by the caller or at process exit).
std::string makeTempDir(const std::string& prefix = "volma-test-");
// The project's resources folder ($VOLMA_RESOURCES or the source tree).
std::string resourcesDir();

}  // namespace vtest
