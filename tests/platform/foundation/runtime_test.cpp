#include "foundation/Runtime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "support/TestRuntime.h"

namespace {
namespace fs = std::filesystem;

TEST(Runtime, MakesTheHomeTreeInstallsItselfAndCleansUp) {
    std::string home;
    {
        vtest::TestRuntime rt;
        home = rt.home();
        EXPECT_TRUE(fnd::Runtime::installed());
        EXPECT_EQ(&fnd::Runtime::current(), &rt.runtime());
        for (const char* sub : {"Documents", "Library/Caches", "Library/Preferences", "tmp"})
            EXPECT_TRUE(fs::is_directory(fs::path(home) / sub)) << sub;
        EXPECT_TRUE(rt.runtime().isVirtual());
        EXPECT_DOUBLE_EQ(fnd::now(), 1797379200.0);
        EXPECT_EQ(fnd::nowMilliseconds(), 1797379200000LL);
        rt.advance(1.9);
        EXPECT_EQ(fnd::nowMilliseconds(), 1797379201900LL);
        EXPECT_EQ(fs::path(fnd::defaults().file()).parent_path(), fs::path(home) / "Library/Preferences");
    }
    EXPECT_FALSE(fnd::Runtime::installed());
    EXPECT_FALSE(fs::exists(home));
}

TEST(Runtime, ReopeningDefaultsSeesOnlyWhatWasSynchronised) {
    vtest::TestRuntime rt;
    fnd::defaults().set("kept", "1");
    fnd::defaults().synchronize();
    fnd::defaults().set("lost", 1);
    rt.runtime().reopenDefaults();
    EXPECT_EQ(fnd::defaults().object("kept"), fnd::Value("1"));
    EXPECT_FALSE(fnd::defaults().has("lost"));
}

TEST(Log, LinesAreCapturedInOrderWithTheLibraryPrefix) {
    vtest::TestRuntime rt;
    fnd::log("first");
    fnd::sdkLog("defaultSocket", "connect", "提示：连接失败");
    fnd::printStdout("error: no MAC");
    auto& sink = rt.runtime().log();
    EXPECT_EQ(sink.lines(),
              (std::vector<std::string>{"first", "VQ.IOS.SDK_defaultSocket_connect_提示：连接失败"}));
    EXPECT_EQ(sink.stdoutLines(), (std::vector<std::string>{"error: no MAC"}));
    EXPECT_TRUE(sink.contains("连接失败"));
    EXPECT_TRUE(sink.contains("no MAC"));
    EXPECT_FALSE(sink.contains("secret"));
    sink.clear();
    EXPECT_TRUE(sink.lines().empty());
}

}  // namespace
