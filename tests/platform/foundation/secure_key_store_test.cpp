/*
 * Checks that secrets put under a handle can be read back by another store object, stay unreadable
 * in the files on disk, and are never returned wrongly from a damaged file. The store built
 * without arguments uses the home of the installed runtime, so a TestRuntime must be created
 * before it.
 */
#include <gtest/gtest.h>

#include "foundation/Files.h"
#include "foundation/SecureKeyStore.h"
#include "support/TestRuntime.h"

namespace {

using fnd::SecureKeyStore;

TEST(SecureKeyStore, SecretsSurviveARestartAndNoFileHoldsThemInTheClear) {
    vtest::TestRuntime rt;
    const std::string secret = "DynamicKey16Char";
    // The explicit length is needed because the data starts with a zero byte, which would
    // otherwise end the string at once.
    const std::string binary("\x00\x01\xfe\xff", 4);
    std::string handle = SecureKeyStore::newHandle();
    {
        SecureKeyStore store;
        EXPECT_TRUE(store.put(handle, secret));
        EXPECT_TRUE(store.put("other", binary));
        EXPECT_TRUE(store.put("gone", "x"));
        EXPECT_TRUE(store.remove("gone"));
        EXPECT_FALSE(store.remove("gone"));
    }
    // A new object reads only the files, as after a restart.
    SecureKeyStore again(rt.home());
    EXPECT_EQ(again.get(handle), secret);
    EXPECT_EQ(again.get("other"), binary);
    EXPECT_FALSE(again.get("gone"));
    EXPECT_FALSE(again.get("never"));

    // The handle must not show up in the files either, not just the secret.
    for (const auto& path : {again.storePath(), again.keyPath()}) {
        EXPECT_EQ(fnd::files::mode(path), 0600u) << path;
        auto bytes = fnd::files::read(path);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(bytes->find(secret), std::string::npos);
        EXPECT_EQ(bytes->find(handle), std::string::npos);
    }
    // Key and sealed data lie in different folders, so copying one folder does not take both.
    EXPECT_NE(fnd::deletingLastPathComponent(again.storePath()),
              fnd::deletingLastPathComponent(again.keyPath()));
    EXPECT_NE(again.storePath().find("/Library/"), std::string::npos);
}

TEST(SecureKeyStore, ABrokenStoreIsKeptAsideAndANewOneStarts) {
    vtest::TestRuntime rt;
    SecureKeyStore store;
    ASSERT_TRUE(store.put("a", "one"));
    auto sealed = *fnd::files::read(store.storePath());
    // XOR with a nonzero value always changes the byte, so the stored data is certain to differ.
    sealed[sealed.size() / 2] ^= 0x5a;
    ASSERT_TRUE(fnd::files::writeAtomic(store.storePath(), sealed));

    EXPECT_FALSE(store.get("a"));  // tampered: nothing, never a wrong value
    EXPECT_FALSE(store.remove("a"));
    // Reading and removing fail on the damaged file, but a put succeeds by starting a new store,
    // in which "a" no longer exists.
    EXPECT_TRUE(store.put("b", "two"));
    EXPECT_EQ(store.get("b"), "two");
    // After all these calls exactly one damaged copy must be left beside the store.
    auto names = fnd::files::list(fnd::deletingLastPathComponent(store.storePath()));
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const std::string& n) { return n.find(".unreadable-") != std::string::npos; }),
              1);
    EXPECT_FALSE(store.put("", "empty handle"));
}

}  // namespace
