/*
 * Checks a runtime's life cycle and the services reached through it: clock, files, defaults and
 * log. A test first creates a runtime as a local; free functions such as fnd::now, fnd::defaults
 * and fnd::log then act on the installed one, so that local has to come before them. When a
 * TestRuntime goes out of scope it uninstalls itself and removes its home, so state does not pass
 * from one test to the next.
 */
#include "foundation/Runtime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/Clock.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "support/TestRuntime.h"

namespace {
namespace fs = std::filesystem;

TEST(Runtime, MakesTheHomeTreeInstallsItselfAndCleansUp) {
    // Declared outside the inner scope so the path is still known once the runtime is gone and its
    // removal can be checked.
    std::string home;
    {
        vtest::TestRuntime rt;
        home = rt.home();
        EXPECT_TRUE(fnd::Runtime::installed());
        EXPECT_EQ(&fnd::Runtime::current(), &rt.runtime());
        for (const char* sub : {"Documents", "Library/Caches", "Library/Preferences", "tmp"})
            EXPECT_TRUE(fs::is_directory(fs::path(home) / sub)) << sub;
        EXPECT_TRUE(rt.runtime().isVirtual());
        // The virtual clock stands still until advanced, so exact comparison works; both calls
        // give the same instant, in seconds and in milliseconds.
        EXPECT_DOUBLE_EQ(fnd::now(), 1797379200.0);
        EXPECT_EQ(fnd::nowMilliseconds(), 1797379200000LL);
        // The fraction has to survive: 1797379200 s plus 1.9 s is 1797379201900 ms, where whole
        // seconds would give 1797379201000.
        rt.advance(1.9);
        EXPECT_EQ(fnd::nowMilliseconds(), 1797379201900LL);
        EXPECT_EQ(fs::path(fnd::defaults().file()).parent_path(), fs::path(home) / "Library/Preferences");
    }
    EXPECT_FALSE(fnd::Runtime::installed());
    EXPECT_FALSE(fs::exists(home));
}

// The home folder is private, as a phone's sandbox is: the home, its standard folders (also
// those an older version left open to others) and every folder the app makes in it are 0700.
TEST(Runtime, TheHomeAndEveryFolderMadeInItArePrivate) {
    const std::string home = vtest::makeTempDir() + "/home";
    ASSERT_TRUE(fnd::files::createDirectories(home + "/Library"));
    // Opens the home to 0755 and Library to 0777 before the runtime exists, so the test shows that
    // existing folders are tightened and not just new ones.
    fs::permissions(home, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(home + "/Library", fs::perms::all);
    fnd::RuntimeOptions options;
    options.mode = fnd::RuntimeOptions::Mode::Virtual;
    options.homeDir = home;
    options.bundleDir = vtest::resourcesDir();
    fnd::Runtime runtime(options);
    // One call makes three levels, and the intermediate ones must be 0700 too, not only the last.
    ASSERT_TRUE(fnd::files::createDirectories(fnd::documentsDirectory() + "/journal/2026/12"));
    fnd::defaults().set("k", "v");
    fnd::defaults().synchronize();
    // The empty entry stands for the home itself.
    const char* folders[] = {"",
                             "Documents",
                             "Library",
                             "Library/Caches",
                             "Library/Preferences",
                             "tmp",
                             "Documents/journal",
                             "Documents/journal/2026",
                             "Documents/journal/2026/12"};
    for (const char* folder : folders) EXPECT_EQ(fnd::files::mode(home + "/" + folder), 0700u) << folder;
    // A folder outside that exists keeps its mode; the one made in it is private.
    const std::string shared = vtest::makeTempDir() + "/shared";
    ASSERT_TRUE(fnd::files::createDirectories(shared));
    fs::permissions(shared, fs::perms::all);
    // The trailing slash must not keep the last folder from getting its private mode.
    ASSERT_TRUE(fnd::files::createDirectories(shared + "/mine/"));
    EXPECT_EQ(fnd::files::mode(shared), 0777u);
    EXPECT_EQ(fnd::files::mode(shared + "/mine"), 0700u);
}

TEST(Runtime, ReopeningDefaultsSeesOnlyWhatWasSynchronised) {
    vtest::TestRuntime rt;
    fnd::defaults().set("kept", "1");
    fnd::defaults().synchronize();
    // Set after the synchronise, so it exists only in memory and reopening drops it.
    fnd::defaults().set("lost", 1);
    rt.runtime().reopenDefaults();
    EXPECT_EQ(fnd::defaults().object("kept"), fnd::Value("1"));
    EXPECT_FALSE(fnd::defaults().has("lost"));
}

TEST(Log, LinesAreCapturedInOrderWithTheLibraryPrefix) {
    vtest::TestRuntime rt;
    fnd::log("first");
    fnd::sdkLog("defaultSocket", "connect", "提示：连接失败");
    // Standard output is kept in a list of its own: this line is absent from lines(), yet
    // contains() searches both lists.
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
