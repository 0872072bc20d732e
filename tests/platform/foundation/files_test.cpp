#include "foundation/Files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <functional>

#include "foundation/FileWrites.h"
#include "support/TestRuntime.h"

namespace files = fnd::files;

TEST(Paths, Helpers) {
    struct Case {
        std::string a, b, joined;
    };
    for (const auto& c : std::vector<Case>{{"/home", "Documents", "/home/Documents"},
                                           {"/home/", "/Documents/login.data", "/home/Documents/login.data"},
                                           {"", "x", "x"},
                                           {"/", "tmp", "/tmp"}})
        EXPECT_EQ(fnd::pathJoin(c.a, c.b), c.joined) << c.a << " + " << c.b;

    struct Parts {
        std::string path, last, parent, ext;
    };
    for (const auto& c : std::vector<Parts>{{"/a/b/login.data", "login.data", "/a/b", "data"},
                                            {"/a/skinVer/", "skinVer", "/a", ""},
                                            {"/file", "file", "/", ""},
                                            {"name.tar.gz", "name.tar.gz", "", "gz"},
                                            {"/a/.hidden", ".hidden", "/a", ""}}) {
        EXPECT_EQ(fnd::lastPathComponent(c.path), c.last) << c.path;
        EXPECT_EQ(fnd::deletingLastPathComponent(c.path), c.parent) << c.path;
        EXPECT_EQ(fnd::pathExtension(c.path), c.ext) << c.path;
    }
}

TEST(Files, HomeFolders) {
    vtest::TestRuntime rt;
    EXPECT_EQ(fnd::homeDirectory(), rt.home());
    EXPECT_EQ(fnd::documentsDirectory(), rt.home() + "/Documents");
    EXPECT_EQ(fnd::cachesDirectory(), rt.home() + "/Library/Caches");
    EXPECT_EQ(fnd::preferencesDirectory(), rt.home() + "/Library/Preferences");
    EXPECT_EQ(fnd::temporaryDirectory(), rt.home() + "/tmp");
}

TEST(Files, AtomicWriteReplacesWholeAndLeavesNoTemp) {
    vtest::TestRuntime rt;
    const std::string dir = fnd::documentsDirectory();
    ASSERT_TRUE(files::createDirectories(dir));
    const std::string path = dir + "/login.data";

    ASSERT_TRUE(files::writeAtomic(path, "first version, longer", files::Privacy::Private));
    ASSERT_TRUE(files::writeAtomic(path, std::string("v2\0bin", 6), files::Privacy::Private));
    EXPECT_EQ(files::read(path), std::string("v2\0bin", 6));
    EXPECT_EQ(files::mode(path), 0600u);
    EXPECT_EQ(files::list(dir), std::vector<std::string>{"login.data"});

    ASSERT_TRUE(files::writeAtomic(dir + "/public.plist", "x"));
    EXPECT_EQ(files::mode(dir + "/public.plist"), 0644u);
    EXPECT_FALSE(files::writeAtomic(dir + "/no/such/folder/file", "x"));
}

// The unsynced write swaps names instead of renaming over the target: the result must be the
// same file, and targets that are no plain file must fare as under a rename.
TEST(Files, UnsyncedAtomicWriteEndsAsARenameWould) {
    vtest::TestRuntime rt;
    const std::string dir = fnd::documentsDirectory() + "/unsynced";
    ASSERT_TRUE(files::createDirectories(dir));
    const std::string path = dir + "/store.plist";

    ASSERT_TRUE(files::writeAtomicUnsynced(path, "first version, longer", files::Privacy::Private));
    ASSERT_TRUE(files::writeAtomicUnsynced(path, "v2", files::Privacy::Private));
    ASSERT_TRUE(files::writeAtomicUnsynced(path, "v3"));
    EXPECT_EQ(files::read(path), "v3");
    EXPECT_EQ(files::mode(path), 0644u);
    EXPECT_EQ(files::list(dir), std::vector<std::string>{"store.plist"});

    // A link in the target's place is replaced by the file; what it pointed to stays.
    std::filesystem::create_symlink(path, dir + "/link");
    ASSERT_TRUE(files::writeAtomicUnsynced(dir + "/link", "through"));
    EXPECT_FALSE(std::filesystem::is_symlink(dir + "/link"));
    EXPECT_EQ(files::read(dir + "/link"), "through");
    EXPECT_EQ(files::read(path), "v3");

    // A folder in the target's place is refused and kept.
    ASSERT_TRUE(files::createDirectories(dir + "/folder"));
    EXPECT_FALSE(files::writeAtomicUnsynced(dir + "/folder", "x"));
    EXPECT_TRUE(files::isDirectory(dir + "/folder"));
    EXPECT_EQ(files::list(dir), (std::vector<std::string>{"folder", "link", "store.plist"}));
}

// A store written before every request keeps its old bytes in a spare file that the next write
// reuses. The target must read as after a plain atomic write each time, and a spare that is no
// longer this writer's alone (another name on it, another mode, gone) must never be written.
TEST(Files, UnsyncedWriteKeepingASpare) {
    vtest::TestRuntime rt;
    const std::string dir = fnd::documentsDirectory() + "/spare";
    ASSERT_TRUE(files::createDirectories(dir));
    const std::string path = dir + "/store.plist";
    std::string spare;

    // No target yet: a plain rename, nothing kept.
    ASSERT_TRUE(files::writeAtomicUnsyncedKeepingSpare(path, "first version, longer", files::Privacy::Private,
                                                       spare));
    EXPECT_TRUE(spare.empty());
    ASSERT_TRUE(
        files::writeAtomicUnsyncedKeepingSpare(path, "second version", files::Privacy::Private, spare));
    ASSERT_FALSE(spare.empty());
    const std::string firstSpare = spare;
    EXPECT_EQ(fnd::lastPathComponent(spare).front(), '.');
    EXPECT_EQ(files::read(spare), "first version, longer");
    // The spare's inode is written again, cut to the new length, and swapped in.
    ASSERT_TRUE(files::writeAtomicUnsyncedKeepingSpare(path, "v3", files::Privacy::Private, spare));
    EXPECT_EQ(spare, firstSpare);
    EXPECT_EQ(files::read(path), "v3");
    EXPECT_EQ(files::read(spare), "second version");
    EXPECT_EQ(files::mode(path), 0600u);
    EXPECT_EQ(files::mode(spare), 0600u);

    struct Tamper {
        const char* what;
        void (*apply)(const std::string& spare, const std::string& dir);
    };
    const Tamper tampers[] = {
        {"another name on the spare",
         [](const std::string& s, const std::string& d) {
             std::filesystem::create_hard_link(s, d + "/backup");
         }},
        {"the spare readable by others",
         [](const std::string& s, const std::string&) {
             std::filesystem::permissions(s, std::filesystem::perms::others_read,
                                          std::filesystem::perm_options::add);
         }},
        {"the spare deleted", [](const std::string& s, const std::string&) { std::filesystem::remove(s); }},
    };
    int version = 4;
    for (const auto& t : tampers) {
        SCOPED_TRACE(t.what);
        const std::string before = spare;
        const auto oldBytes = files::read(spare);
        t.apply(spare, dir);
        const std::string bytes = "v" + std::to_string(version++);
        ASSERT_TRUE(files::writeAtomicUnsyncedKeepingSpare(path, bytes, files::Privacy::Private, spare));
        EXPECT_EQ(files::read(path), bytes);
        EXPECT_EQ(files::mode(path), 0600u);
        EXPECT_NE(spare, before);
        EXPECT_FALSE(files::exists(before));
        if (files::exists(dir + "/backup")) {
            // The other name still reads what it held.
            EXPECT_EQ(files::read(dir + "/backup"), oldBytes);
            files::remove(dir + "/backup");
        }
    }

    // A link in the target's place is replaced by a file under a plain rename, and nothing is kept.
    ASSERT_TRUE(files::writeAtomicUnsynced(dir + "/other", "other"));
    std::filesystem::remove(path);
    std::filesystem::create_symlink(dir + "/other", path);
    ASSERT_TRUE(files::writeAtomicUnsyncedKeepingSpare(path, "through", files::Privacy::Private, spare));
    EXPECT_TRUE(spare.empty());
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    EXPECT_EQ(files::read(path), "through");
    EXPECT_EQ(files::read(dir + "/other"), "other");
    EXPECT_EQ(files::list(dir), (std::vector<std::string>{"other", "store.plist"}));

    ASSERT_TRUE(files::writeAtomicUnsyncedKeepingSpare(path, "last", files::Privacy::Private, spare));
    ASSERT_FALSE(spare.empty());
    files::removeSpare(spare);
    EXPECT_TRUE(spare.empty());
    EXPECT_EQ(files::list(dir), (std::vector<std::string>{"other", "store.plist"}));
    EXPECT_EQ(files::read(path), "last");
}

// A caller that knows the target is as its last write left it skips looking it up; a spare or
// target that is gone or replaced after all still ends in a sound write.
TEST(Files, UnsyncedWriteKeepingASpareAsLeft) {
    vtest::TestRuntime rt;
    const std::string dir = fnd::documentsDirectory() + "/asleft";
    ASSERT_TRUE(files::createDirectories(dir));
    const std::string path = dir + "/store.plist";
    std::string spare;
    // No spare yet: asLeft changes nothing.
    ASSERT_TRUE(files::writeAtomicUnsyncedKeepingSpare(path, "one, the longest", files::Privacy::Private,
                                                       spare, true));
    ASSERT_TRUE(files::writeAtomicUnsyncedKeepingSpare(path, "two", files::Privacy::Private, spare, true));
    ASSERT_FALSE(spare.empty());

    struct Step {
        const char* what;
        void (*apply)(const std::string& spare, const std::string& path);
        bool sameSpare;      // the spare's name is kept
        bool keepsOldBytes;  // the previous bytes stay in the spare
    };
    const Step steps[] = {
        {"nothing changed", [](const std::string&, const std::string&) {}, true, true},
        {"the spare deleted", [](const std::string& s, const std::string&) { std::filesystem::remove(s); },
         false, true},
        {"a link in the spare's place",
         [](const std::string& s, const std::string& p) {
             std::filesystem::remove(s);
             std::filesystem::create_symlink(p, s);
         },
         false, true},
        {"the target deleted", [](const std::string&, const std::string& p) { std::filesystem::remove(p); },
         false, false},
    };
    int version = 3;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // Make sure there is a spare to start from.
        ASSERT_TRUE(files::writeAtomicUnsyncedKeepingSpare(path, "v" + std::to_string(version++),
                                                           files::Privacy::Private, spare, true));
        ASSERT_FALSE(spare.empty());
        const std::string before = spare;
        const auto oldBytes = files::read(path);
        step.apply(spare, path);
        const std::string bytes = "v" + std::to_string(version++);
        ASSERT_TRUE(
            files::writeAtomicUnsyncedKeepingSpare(path, bytes, files::Privacy::Private, spare, true));
        EXPECT_FALSE(std::filesystem::is_symlink(path));
        EXPECT_EQ(files::read(path), bytes);
        EXPECT_EQ(files::mode(path), 0600u);
        EXPECT_EQ(spare == before, step.sameSpare);
        if (step.keepsOldBytes) {
            ASSERT_FALSE(spare.empty());
            EXPECT_FALSE(std::filesystem::is_symlink(spare));
            EXPECT_EQ(files::read(spare), oldBytes);
            EXPECT_EQ(files::mode(spare), 0600u);
        }
        // Nothing else is left beside the two.
        EXPECT_EQ(files::list(dir).size(), spare.empty() ? 1u : 2u);
    }
    files::removeSpare(spare);
}

// A program killed between making its hidden temporary and renaming it leaves a full copy of
// the file beside it, under the app's mark. The next write of that file removes such a leftover
// once it is minutes old, and nothing else: a person's files of any name, another writer's
// temporary still in use (young, or of the older unmarked shape), another file's, a folder or a
// link, a spare this process keeps.
TEST(Files, AWriteRemovesOnlyItsOwnOldLeftovers) {
    vtest::TestRuntime rt;
    const std::string dir = fnd::documentsDirectory();
    ASSERT_TRUE(files::createDirectories(dir));
    enum class Kind { File, Folder, Link };
    struct Planted {
        std::string name;
        long secondsOld;  // its modification time, before now (negative: ahead of the clock)
        bool removed;
        Kind kind = Kind::File;
    };
    constexpr long kMinute = 60, kDay = 24 * 60 * kMinute;
    const Planted planted[] = {
        {".login.data.volma-tmp-Ab12Cd", 10 * kMinute, true},  // a killed write's leftover
        {".login.data.volma-tmp-ZZZZZZ", 30 * kDay, true},
        {".login.data.volma-tmp-Xy34Zw", 0, false},  // another writer's live temporary
        {".login.data.volma-tmp-Qr56St", kMinute, false},
        {".login.data.volma-tmp-Fu7ure", -kDay, false},
        {".login.data.ABC123", 10 * kMinute, false},  // the older shape: maybe another program's
        {".login.data.backup", 30 * kDay, false},     // a person's files
        {".login.data.v2copy", 30 * kDay, false},
        {".login.data.volma-tmp-Ab12C", 10 * kMinute, false},
        {".login.data.volma-tmp-Ab12Cde", 10 * kMinute, false},
        {".login.data.volma-tmp-ab-12c", 10 * kMinute, false},
        {".other.data.volma-tmp-Ab12Cd", 10 * kMinute, false},
        {"login.data.volma-tmp-Ab12Cd", 10 * kMinute, false},
        {".login.data", 10 * kMinute, false},
        {".login.data.volma-tmp-Fo1der", 10 * kMinute, false, Kind::Folder},
        {".login.data.volma-tmp-L1nk00", 10 * kMinute, false, Kind::Link},
    };
    auto age = [&](const std::string& path, long secondsOld) {
        struct timespec now {};
        ASSERT_EQ(::clock_gettime(CLOCK_REALTIME, &now), 0);
        const struct timespec times[2] = {{now.tv_sec - secondsOld, 0}, {now.tv_sec - secondsOld, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
    };
    auto plant = [&] {
        for (const auto& p : planted) {
            const std::string path = dir + "/" + p.name;
            if (files::exists(path) || std::filesystem::is_symlink(path)) continue;
            if (p.kind == Kind::Folder) {
                ASSERT_TRUE(files::createDirectories(path));
            } else if (p.kind == Kind::Link) {
                std::filesystem::create_symlink(dir + "/.login.data.backup", path);
            } else {
                ASSERT_TRUE(files::writeAtomic(path, "old profile", files::Privacy::Private));
            }
            age(path, p.secondsOld);
        }
    };
    auto check = [&](const char* after) {
        SCOPED_TRACE(after);
        for (const auto& p : planted) {
            const std::string path = dir + "/" + p.name;
            EXPECT_EQ(files::exists(path) || std::filesystem::is_symlink(path), !p.removed) << p.name;
        }
        EXPECT_EQ(files::read(dir + "/.login.data.backup"), "old profile");
    };
    plant();
    ASSERT_TRUE(files::writeAtomic(dir + "/login.data", "profile", files::Privacy::Private));
    check("a synced write");
    EXPECT_EQ(files::read(dir + "/login.data"), "profile");

    // The same for a file kept with a spare: a fresh spare's write removes the old leftovers, and
    // the spare in use survives a plain write of its file, however old it looks.
    plant();
    std::string spare;
    ASSERT_TRUE(
        files::writeAtomicUnsyncedKeepingSpare(dir + "/login.data", "v2", files::Privacy::Private, spare));
    check("a write keeping a spare");
    ASSERT_FALSE(spare.empty());
    EXPECT_TRUE(fnd::lastPathComponent(spare).starts_with(".login.data.volma-tmp-")) << spare;
    plant();
    age(spare, 30 * kDay);
    ASSERT_TRUE(files::writeAtomic(dir + "/login.data", "v3", files::Privacy::Private));
    check("a plain write beside a spare");
    EXPECT_EQ(files::read(spare), "profile");
    files::removeSpare(spare);
}

TEST(Files, CreateAppendAndRanges) {
    vtest::TestRuntime rt;
    const std::string path = fnd::documentsDirectory() + "/journal.txt";
    files::createDirectories(fnd::documentsDirectory());
    EXPECT_FALSE(files::append(path, "x"));  // appending needs the file
    ASSERT_TRUE(files::createEmpty(path, files::Privacy::Private));
    EXPECT_EQ(files::mode(path), 0600u);
    ASSERT_TRUE(files::append(path, "0123"));
    ASSERT_TRUE(files::append(path, "456789"));
    EXPECT_EQ(files::read(path), "0123456789");
    EXPECT_EQ(files::size(path), 10);
    EXPECT_EQ(files::readRange(path, 4, 3), "456");
    EXPECT_EQ(files::readRange(path, 8, 10), "89");
    EXPECT_EQ(files::readRange(path, 20, 4), "");
    ASSERT_TRUE(files::createEmpty(path));
    EXPECT_EQ(files::size(path), 0);
    EXPECT_FALSE(files::read(fnd::documentsDirectory() + "/missing"));
    EXPECT_FALSE(files::size(fnd::documentsDirectory() + "/missing"));
}

TEST(Files, MoveNeverOverwrites) {
    vtest::TestRuntime rt;
    const std::string dir = fnd::cachesDirectory();
    files::createDirectories(dir);
    ASSERT_TRUE(files::writeAtomic(dir + "/a.zip", "new"));
    ASSERT_TRUE(files::writeAtomic(dir + "/b.zip", "old"));

    EXPECT_FALSE(files::move(dir + "/a.zip", dir + "/b.zip"));
    EXPECT_EQ(files::read(dir + "/a.zip"), "new");
    EXPECT_EQ(files::read(dir + "/b.zip"), "old");

    EXPECT_TRUE(files::move(dir + "/a.zip", dir + "/c.zip"));
    EXPECT_FALSE(files::exists(dir + "/a.zip"));
    EXPECT_EQ(files::read(dir + "/c.zip"), "new");
    EXPECT_FALSE(files::move(dir + "/a.zip", dir + "/d.zip"));

    EXPECT_FALSE(files::copy(dir + "/c.zip", dir + "/b.zip"));
    EXPECT_TRUE(files::copy(dir + "/c.zip", dir + "/e.zip"));
    EXPECT_EQ(files::list(dir), (std::vector<std::string>{"b.zip", "c.zip", "e.zip"}));

    ASSERT_TRUE(files::createDirectories(dir + "/skinVer/sub"));
    EXPECT_TRUE(files::remove(dir + "/skinVer"));
    EXPECT_FALSE(files::remove(dir + "/skinVer"));
    EXPECT_FALSE(files::isDirectory(dir + "/skinVer"));
}

TEST(Files, ExcludeFromBackupNeedsTheItem) {
    vtest::TestRuntime rt;
    const std::string skins = fnd::cachesDirectory() + "/skinVer/";
    EXPECT_FALSE(files::excludeFromBackup(skins));
    EXPECT_FALSE(files::isExcludedFromBackup(skins));

    ASSERT_TRUE(files::createDirectories(skins));
    EXPECT_TRUE(files::excludeFromBackup(skins));
    EXPECT_TRUE(files::isExcludedFromBackup(skins));
    EXPECT_FALSE(files::isExcludedFromBackup(fnd::cachesDirectory()));

    // A new item under the same name starts unmarked.
    ASSERT_TRUE(files::remove(skins));
    ASSERT_TRUE(files::createDirectories(skins));
    EXPECT_FALSE(files::isExcludedFromBackup(skins));
}

// Each operation, run on a fresh folder, against one watched file: whether the file's count moves.
TEST(Files, ChangeCountMovesWithChangesToThePathOrAFolderAbove) {
    vtest::TestRuntime rt;
    using Op = std::function<void(const std::string& dir)>;
    struct Case {
        const char* name;
        Op op;
        bool moves;
    };
    const std::vector<Case> cases = {
        {"write the file", [](const std::string& d) { files::writeAtomic(d + "/f", "y"); }, true},
        {"unsynced write", [](const std::string& d) { files::writeAtomicUnsynced(d + "/f", "y"); }, true},
        {"write keeping a spare",
         [](const std::string& d) {
             std::string spare;
             files::writeAtomicUnsyncedKeepingSpare(d + "/f", "y", files::Privacy::Normal, spare);
             files::removeSpare(spare);
         },
         true},
        {"write at an offset", [](const std::string& d) { files::writeAt(d + "/f", 1, "y"); }, true},
        {"append", [](const std::string& d) { files::append(d + "/f", "y"); }, true},
        {"truncate", [](const std::string& d) { files::truncate(d + "/f", 0); }, true},
        {"empty it", [](const std::string& d) { files::createEmpty(d + "/f"); }, true},
        {"remove it", [](const std::string& d) { files::remove(d + "/f"); }, true},
        {"remove the folder", [](const std::string& d) { files::remove(d); }, true},
        {"move it away", [](const std::string& d) { files::move(d + "/f", d + "/g"); }, true},
        {"rename another file over it",
         [](const std::string& d) {
             files::writeAtomic(d + "/g", "y");
             files::rename(d + "/g", d + "/f");
         },
         true},
        {"copy onto its name after removal",
         [](const std::string& d) {
             files::writeAtomic(d + "/g", "y");
             files::remove(d + "/f");
             files::copy(d + "/g", d + "/f");
         },
         true},
        {"spelt with a dot and a trailing slash", [](const std::string& d) { files::remove(d + "/./f/"); },
         true},
        {"write a sibling", [](const std::string& d) { files::writeAtomic(d + "/f2", "y"); }, false},
        {"make a sibling folder", [](const std::string& d) { files::createDirectories(d + "/sub"); }, false},
        {"read it", [](const std::string& d) { (void)files::read(d + "/f"); }, false},
        {"a failed move of a missing file", [](const std::string& d) { files::move(d + "/none", d + "/g"); },
         false},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string dir = fnd::documentsDirectory() + "/c" + std::to_string(n++);
        ASSERT_TRUE(files::createDirectories(dir));
        ASSERT_TRUE(files::writeAtomic(dir + "/f", "x"));
        const auto before = files::changeCount(dir + "/f");
        EXPECT_EQ(files::changeCount(dir + "/f"), before) << c.name;  // asking changes nothing
        c.op(dir);
        EXPECT_EQ(files::changeCount(dir + "/f") != before, c.moves) << c.name;
    }
}
