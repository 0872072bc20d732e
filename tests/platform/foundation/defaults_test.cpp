/*
 * Exercises the user defaults store: which layer answers a read, how values come back from the
 * file, and what is on disk at a given moment. Changes stay in memory until synchronize() or
 * flushToDisk() writes them to a file in the preferences folder; restart() then reopens the store
 * so that later reads come from that file. A read looks at overrides first, then stored values,
 * then registered defaults, and only the stored layer is saved. The later tests cover damaged
 * files, a killed process, changes made to the file between writes, and threads sharing the store.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "foundation/DefaultsSync.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/Plist.h"
#include "foundation/Runtime.h"
#include "foundation/UserDefaults.h"
#include "support/TestRuntime.h"

using fnd::Value;

namespace {

// Looked up on each call, so no test carries a reference across restart().
fnd::UserDefaults& store() {
    return fnd::defaults();
}

// Acts as quitting and relaunching the app inside one process: unsynchronized writes, registered
// defaults and overrides are gone afterwards, and only what reached the file is read back.
void restart(vtest::TestRuntime& rt) {
    rt.runtime().reopenDefaults();
}

}  // namespace

TEST(UserDefaults, RegistrationDomainAndRestart) {
    vtest::TestRuntime rt;
    store().registerDefaults({{"VolMaServersURL", "default.host"}, {"VolMaServersPort", "9000"}});
    EXPECT_EQ(store().stringForKey("VolMaServersURL"), "default.host");

    store().set("VolMaServersURL", "stored.host");
    EXPECT_EQ(store().stringForKey("VolMaServersURL"), "stored.host");  // stored wins
    store().remove("VolMaServersURL");
    EXPECT_EQ(store().stringForKey("VolMaServersURL"), "default.host");  // default shows again

    store().set("VolMaServersURL", "stored.host");
    // Set and removed before the flush, so the key must leave no trace in the file.
    store().set("unsynchronised", "x");
    store().remove("unsynchronised");
    store().set("kept", 7);
    ASSERT_TRUE(store().synchronize());
    EXPECT_EQ(store().flushCount(), 1);
    store().set("lost", "not flushed");

    restart(rt);
    EXPECT_EQ(store().stringForKey("VolMaServersURL"), "stored.host");
    EXPECT_EQ(store().integerForKey("kept"), 7);
    EXPECT_FALSE(store().has("VolMaServersPort"));  // registration is not persisted
    EXPECT_FALSE(store().has("lost"));
    EXPECT_FALSE(store().has("unsynchronised"));
    EXPECT_EQ(store().flushCount(), 0);
}

TEST(UserDefaults, TypesSurviveARestart) {
    vtest::TestRuntime rt;
    Value nested = {{"list", {1, "1", true, 2.5}}, {"inner", {{"k", "v"}}}};
    struct Case {
        const char* key;
        Value value;
    };
    const std::vector<Case> cases = {
        {"text", "1"},
        {"number", 1},
        {"flag", true},
        {"negative", -32769},
        {"real", 1.01},
        {"chinese", "提示"},
        {"empty", ""},
        {"data", Value::binary({0x00, 0xFF, 0x10})},
        {"array", Value::array({"a", 2})},
        {"dict", nested},
    };
    for (const auto& c : cases) store().set(c.key, c.value);
    ASSERT_TRUE(store().synchronize());
    restart(rt);
    for (const auto& c : cases) {
        auto v = store().object(c.key);
        ASSERT_TRUE(v) << c.key;
        // The type is compared on its own as well, so a value that comes back equal but as another
        // kind still fails.
        EXPECT_EQ(v->type(), c.value.type()) << c.key;
        EXPECT_EQ(*v, c.value) << c.key;
    }
    // Text "1", number 1 and true stay three different values.
    EXPECT_NE(*store().object("text"), *store().object("number"));
    EXPECT_NE(*store().object("number"), *store().object("flag"));
}

// Scalar readers convert where they can: " 85.9" skips its leading space and is cut to 85, true
// reads as "1", and a missing number is 0. An array has no text form and reads as empty text. The
// container readers are strict: a number is not wrapped into an array, and an array is no
// dictionary.
TEST(UserDefaults, LenientReaders) {
    vtest::TestRuntime rt;
    store().set("skinVer", "1.01");
    store().set("count", " 85.9");
    store().set("num", 20000);
    store().set("flag", true);
    store().set("list", Value::array({1}));
    EXPECT_FLOAT_EQ(store().floatForKey("skinVer"), 1.01f);
    EXPECT_EQ(store().integerForKey("count"), 85);
    EXPECT_EQ(store().integerForKey("missing"), 0);
    EXPECT_EQ(store().doubleForKey("missing"), 0.0);
    EXPECT_EQ(store().stringForKey("num"), "20000");
    EXPECT_EQ(store().stringForKey("flag"), "1");
    EXPECT_EQ(store().stringForKey("list"), "");
    EXPECT_TRUE(store().boolForKey("flag"));
    EXPECT_TRUE(store().arrayForKey("list"));
    EXPECT_FALSE(store().arrayForKey("num"));
    EXPECT_FALSE(store().dictionaryForKey("list"));
}

TEST(UserDefaults, OverridesAreReadFirstAndNeverPersisted) {
    vtest::TestRuntime rt;
    store().registerDefaults({{"ServersURL", "registered"}});
    store().setOverride("ServersURL", "127.0.0.1");
    // A later set() reaches the stored layer but must not displace the override in reads.
    store().set("ServersURL", "stored");
    EXPECT_EQ(store().stringForKey("ServersURL"), "127.0.0.1");
    store().remove("ServersURL");
    EXPECT_EQ(store().stringForKey("ServersURL"), "127.0.0.1");
    store().set("ServersURL", "stored");
    ASSERT_TRUE(store().synchronize());
    EXPECT_EQ(store().storedSnapshot().value("ServersURL", ""), "stored");

    restart(rt);
    EXPECT_EQ(store().stringForKey("ServersURL"), "stored");
    store().setOverride("ServersURL", "again");
    store().clearOverrides();
    EXPECT_EQ(store().stringForKey("ServersURL"), "stored");
}

TEST(UserDefaults, NullPolicy) {
    vtest::TestRuntime rt;
    store().set("gone", "x");
    store().set("gone", nullptr);  // null removes
    EXPECT_FALSE(store().has("gone"));

    // The container decides what a null becomes: a dictionary member is dropped with its key,
    // while an array element turns into empty text so that later elements keep their index. Here
    // rows stays three long, and its last element shrinks to an empty dictionary.
    Value reply = {{"result", {{"name", "A"}, {"phone", nullptr}}},
                   {"rows", {"a", nullptr, {{"x", nullptr}}}}};
    store().set("VIN1_rescue", reply);
    Value expected = {{"result", {{"name", "A"}}}, {"rows", {"a", "", Value::object()}}};
    // Nulls are replaced when the value is set, so the running app already sees what a restart
    // will read.
    EXPECT_EQ(*store().object("VIN1_rescue"), expected);
    ASSERT_TRUE(store().synchronize());
    restart(rt);
    EXPECT_EQ(*store().object("VIN1_rescue"), expected);
}

TEST(UserDefaults, CorruptFileStartsEmptyAndIsKeptUntilSynchronize) {
    vtest::TestRuntime rt;
    store().set("secretValue", "s3cr3t-token");
    ASSERT_TRUE(store().synchronize());
    const std::string file = store().file();
    const std::string corrupt =
        "<?xml version=\"1.0\"?><plist><dict><key>secretValue</key><string>s3cr3t-tok";

    // Three kinds of damage: XML cut off inside a value, binary noise whose explicit length of 9
    // keeps the leading zero byte, and a well-formed plist whose root is an array instead of a
    // dictionary.
    for (const std::string& bytes :
         {corrupt, std::string("\x00\x01garbage", 9), std::string("<plist><array/></plist>")}) {
        ASSERT_TRUE(fnd::files::writeAtomic(file, bytes));
        // Cleared so that the count below covers this one reopening.
        rt.runtime().log().clear();
        restart(rt);
        EXPECT_EQ(store().storedSnapshot(), Value::object());
        int mentions = 0;
        for (const auto& line : rt.runtime().log().lines()) {
            mentions += line.find(fnd::lastPathComponent(file)) != std::string::npos;
            // The cut-off file still holds the start of the value, and a log line about the
            // failure must not quote it.
            EXPECT_EQ(line.find("s3cr3t"), std::string::npos);
        }
        EXPECT_EQ(mentions, 1);

        store().set("new", 1);
        EXPECT_EQ(fnd::files::read(file), bytes);  // nothing written before synchronize
    }
    // Only now is the damaged file replaced. Each round reopened the store, so the one key set in
    // the last round is all that gets saved.
    ASSERT_TRUE(store().synchronize());
    restart(rt);
    EXPECT_EQ(store().storedSnapshot(), Value({{"new", 1}}));
}

TEST(UserDefaults, FileIsPrivate) {
    vtest::TestRuntime rt;
    store().set("sessionDynamicKey", "k");
    ASSERT_TRUE(store().synchronize());
    EXPECT_EQ(fnd::files::mode(store().file()), 0600u);
    EXPECT_EQ(fnd::deletingLastPathComponent(store().file()), fnd::preferencesDirectory());
}

// The message counter is synchronized on every request: the value must outlive an app that is
// killed the moment synchronize() returns, though the file is not synced to the disk then.
TEST(UserDefaults, ValueSurvivesAKillRightAfterSynchronize) {
    vtest::TestRuntime rt;
    const std::string file = store().file();
    for (long value : {41L, 42L}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child opens its own store on the same path, so the value can reach the parent
            // only through the file.
            fnd::UserDefaults d(file);
            d.set("VOLMA_MESSAGEID", value);
            // SIGKILL can't be caught and runs no destructors or exit handlers, so only what
            // synchronize() had already handed to the system can survive. If synchronize() fails,
            // the child exits with code 3 instead and the parent's signal check fails.
            if (d.synchronize()) ::raise(SIGKILL);
            ::_exit(3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        restart(rt);
        EXPECT_EQ(store().integerForKey("VOLMA_MESSAGEID"), value);
        EXPECT_EQ(fnd::files::mode(file), 0600u);
    }
}

TEST(UserDefaults, FlushToDiskWritesWhatSynchronizeHasNot) {
    vtest::TestRuntime rt;
    store().set("a", 1);
    ASSERT_TRUE(store().synchronize());
    store().set("b", 2);
    // The removal is pending too: a is already in the file, so the flush must take it out as well
    // as add b.
    store().remove("a");
    ASSERT_TRUE(fnd::flushToDisk(store()));
    restart(rt);
    EXPECT_EQ(store().storedSnapshot(), Value({{"b", 2}}));
    EXPECT_EQ(fnd::files::mode(store().file()), 0600u);
}

// Between flushes the bytes before the last write stay in one hidden private file beside the
// store; a flush and the end of the store delete it.
TEST(UserDefaults, TheKeptPreviousBytesGoAtAFlushAndAtTheEnd) {
    vtest::TestRuntime rt;
    const std::string folder = fnd::preferencesDirectory();
    const std::vector<std::string> storeOnly = {fnd::lastPathComponent(store().file())};
    for (int round = 0; round < 2; ++round) {
        for (int value = 1; value <= 3; ++value) {
            store().set("VOLMA_MESSAGEID", value);
            ASSERT_TRUE(store().synchronize());
        }
        const auto names = fnd::files::list(folder);
        ASSERT_EQ(names.size(), 2u);
        // The listing is in name order and a dot sorts before letters and digits, so the hidden
        // file comes first.
        const std::string hidden = folder + "/" + names.front();
        EXPECT_EQ(names.front().front(), '.');
        EXPECT_EQ(fnd::files::mode(hidden), 0600u);
        if (round == 0) {
            ASSERT_TRUE(fnd::flushToDisk(store()));
        } else {
            restart(rt);
        }
        EXPECT_EQ(fnd::files::list(folder), storeOnly);
        EXPECT_EQ(store().integerForKey("VOLMA_MESSAGEID"), 3);
    }
}

// Repeated writes take a short path while nothing in the runtime touched the file; a change made
// through the runtime sends the next write through the checked path. Either way the file holds
// exactly what the writer makes of the store, privately.
TEST(UserDefaults, RepeatedWritesFollowChangesMadeMeanwhile) {
    vtest::TestRuntime rt;
    const std::string file = store().file();
    const std::string folder = fnd::preferencesDirectory();
    struct Meanwhile {
        const char* what;
        void (*apply)(const std::string& file, const std::string& folder);
    };
    const Meanwhile cases[] = {
        {"nothing", [](const std::string&, const std::string&) {}},
        {"the file replaced",
         [](const std::string& f, const std::string&) { fnd::files::writeAtomic(f, "not a plist"); }},
        {"the file removed", [](const std::string& f, const std::string&) { fnd::files::remove(f); }},
        {"the folder removed", [](const std::string&, const std::string& d) { fnd::files::remove(d); }},
        {"the file moved away",
         [](const std::string& f, const std::string& d) { fnd::files::move(f, d + "/moved"); }},
    };
    long counter = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Two writes in a row, so that the next one counts as a repeated write if nothing happened
        // in between.
        for (int i = 0; i < 2; ++i) {
            store().set("VOLMA_MESSAGEID", ++counter);
            ASSERT_TRUE(store().synchronize());
        }
        c.apply(file, folder);
        store().set("VOLMA_MESSAGEID", ++counter);
        store().set(std::string("k") + c.what, Value({{"nested", Value::array({1, "two", 3.5})}}));
        ASSERT_TRUE(store().synchronize());
        EXPECT_EQ(fnd::files::read(file), fnd::plist::serialize(store().storedSnapshot()));
        EXPECT_EQ(fnd::files::mode(file), 0600u);
        fnd::files::remove(folder + "/moved");
    }
    restart(rt);
    EXPECT_EQ(store().integerForKey("VOLMA_MESSAGEID"), counter);
}

TEST(UserDefaults, BackgroundWritersWithMainReaders) {
    vtest::TestRuntime rt;
    // Set by whichever writer finishes first, so the main loop can end while the other is still
    // running; hence the joins before the last synchronize().
    std::atomic<bool> done{false};
    // Declared after done, so on an early exit the destructors join the threads before the flag
    // they refer to goes away.
    std::vector<std::jthread> writers;
    for (int w = 0; w < 2; ++w) {
        writers.emplace_back([w, &done] {
            for (int round = 0; round < 50; ++round) {
                for (int k = 0; k < 30; ++k)
                    store().set("key" + std::to_string(k), Value({{"w", w}, {"round", round}}));
                // Rounds 0, 10, 20, 30 and 40 flush while the other threads may be using the
                // store.
                if (round % 10 == 0) store().synchronize();
            }
            done = true;
        });
    }
    long reads = 0;
    while (!done) {
        for (int k = 0; k < 30; ++k) {
            if (auto v = store().dictionaryForKey("key" + std::to_string(k))) reads += v->size();
            store().stringForKey("key0");
        }
        store().storedSnapshot();
    }
    for (auto& t : writers) t.join();
    ASSERT_TRUE(store().synchronize());
    restart(rt);
    // Both writers use the same 30 key names, so they overwrite each other's values and add no
    // further keys.
    EXPECT_EQ(store().storedSnapshot().size(), 30u);
    EXPECT_GE(reads, 0);
}
