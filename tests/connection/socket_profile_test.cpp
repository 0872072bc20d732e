/*
 * Exercises the login profile kept as a JSON object in login.data: writing it, changing it,
 * removing it and remembering that it is missing. Both write calls refuse anything but an object,
 * and the update calls start from the file as it stands and write the merged result back. Reads
 * share a remembered absence, so the tests that depend on it read once before the file is put
 * back. The fixture's runtime supplies the home folder that the path lies in.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "connection/ProfileFile.h"
#include "foundation/Files.h"
#include "support/TestRuntime.h"

namespace {

class ProfileFileTest : public ::testing::Test {
  protected:
    vtest::TestRuntime rt;
};

TEST_F(ProfileFileTest, LoginBytesAreKeptAsReceivedAndPrivate) {
    EXPECT_EQ(ProfileFile::path(), rt.home() + "/Documents/login.data");
    EXPECT_FALSE(ProfileFile::read());

    // The uneven spacing and the unknown "extra" key would be lost or changed if the reply were
    // parsed and written out again, so the byte comparison below would fail.
    const std::string reply = R"({"userId":"u1", "dcmNo":"D9", "extra":{"kept":true}})";
    ASSERT_TRUE(ProfileFile::writeBytes(reply));
    EXPECT_EQ(*fnd::files::read(ProfileFile::path()), reply);
    EXPECT_EQ(fnd::files::mode(ProfileFile::path()), 0600u);
    EXPECT_EQ(ProfileFile::stringValue("userId"), "u1");
    EXPECT_EQ(ProfileFile::stringValue("missing"), "");
}

TEST_F(ProfileFileTest, BadInputNeverReplacesAGoodProfile) {
    ASSERT_TRUE(ProfileFile::write(fnd::Value{{"userId", "u1"}}));
    // Valid JSON is not enough: the array and the bare string parse, yet are refused like the
    // empty, broken and cut-off texts.
    for (std::string_view bad : {"", "not json", "[1,2]", "\"text\"", "{\"userId\":"}) {
        EXPECT_FALSE(ProfileFile::writeBytes(bad)) << bad;
    }
    EXPECT_FALSE(ProfileFile::write(fnd::Value::array()));
    EXPECT_EQ(ProfileFile::stringValue("userId"), "u1");

    // A file that is no object reads as no profile.
    ASSERT_TRUE(fnd::files::writeAtomic(ProfileFile::path(), "[1]"));
    EXPECT_FALSE(ProfileFile::read());
    EXPECT_FALSE(ProfileFile::update([](fnd::Value&) {}));
}

TEST_F(ProfileFileTest, UpdateKeepsOtherKeysAndEmptiesStayPresent) {
    ASSERT_TRUE(ProfileFile::writeBytes(R"({"userId":"u1","dcmNo":"D9","cardNo":"C7","vin":"V"})"));
    // The callback edits the parsed profile in place. Keys it leaves alone are written back, and
    // one set to "" stays in the file as an empty text instead of being dropped.
    ASSERT_TRUE(ProfileFile::update([](fnd::Value& p) {
        p["dcmNo"] = "";
        p["cardNo"] = "";
    }));
    auto p = ProfileFile::read();
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, fnd::Value::parse(R"({"userId":"u1","dcmNo":"","cardNo":"","vin":"V"})"));
    EXPECT_EQ(fnd::files::mode(ProfileFile::path()), 0600u);
}

// A page's own fields go over the file as it is now, for its account only; otherwise the file
// stays as it was.
TEST_F(ProfileFileTest, UpdateForLaysChangesOverTheAccountsProfileOnly) {
    const fnd::Value stored = fnd::Value::parse(R"({"userId":"u1","nickName":"A","commonPhone":"139"})");
    struct Case {
        std::string what;
        bool file;
        std::string userId;
        fnd::Value changes;
        // nullopt stands for a refused update. An empty object of changes is no refusal: it
        // returns the stored profile.
        std::optional<fnd::Value> written;
    };
    const Case cases[] = {
        {"own account", true, "u1", fnd::Value{{"nickName", "B"}, {"extra", "x"}},
         fnd::Value::parse(R"({"userId":"u1","nickName":"B","commonPhone":"139","extra":"x"})")},
        {"no changes", true, "u1", fnd::Value::object(), stored},
        {"another account", true, "u2", fnd::Value{{"nickName", "B"}}, std::nullopt},
        {"no account", true, "", fnd::Value{{"nickName", "B"}}, std::nullopt},
        {"changes no object", true, "u1", fnd::Value::array(), std::nullopt},
        {"no profile", false, "u1", fnd::Value{{"nickName", "B"}}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a known file, so one that writes cannot influence the next.
        ASSERT_TRUE(c.file ? ProfileFile::write(stored) : ProfileFile::remove());
        EXPECT_EQ(ProfileFile::updateFor(c.userId, c.changes), c.written);
        // After a refusal the file must still hold the stored profile, or still be absent in the
        // case that began without one.
        EXPECT_EQ(ProfileFile::read(),
                  c.written ? c.written : (c.file ? std::optional(stored) : std::nullopt));
    }
}

// A missing profile is looked for once (headers built before a login ask on every request), and
// every way the app itself puts the file back is seen at once.
TEST_F(ProfileFileTest, AMissingProfileIsRememberedUntilTheAppChangesIt) {
    // This first read is what records the absence; without it the outside write below would simply
    // be found.
    EXPECT_FALSE(ProfileFile::read());
    {
        // Another program's write is not looked for: the absence is kept.
        std::ofstream out(ProfileFile::path());
        out << R"({"userId":"outside"})";
    }
    EXPECT_FALSE(ProfileFile::read());
    std::filesystem::remove(ProfileFile::path());

    struct Case {
        const char* name;
        std::function<void()> write;
        std::string userId;
    };
    const std::vector<Case> cases = {
        {"login reply", [] { ProfileFile::writeBytes(R"({"userId":"u1"})"); }, "u1"},
        {"object",
         [] {
             ProfileFile::write(fnd::Value{{"userId", "u2"}});
         },
         "u2"},
        {"file write elsewhere in the app",
         [] { fnd::files::writeAtomic(ProfileFile::path(), R"({"userId":"u3"})"); }, "u3"},
        {"a whole Documents folder put back",
         [] {
             // The folder is built elsewhere and moved into place, so login.data is never written
             // under its final path. The old folder goes first to make room for the move.
             const std::string staged = fnd::temporaryDirectory() + "/Documents";
             fnd::files::createDirectories(staged);
             fnd::files::writeAtomic(staged + "/login.data", R"({"userId":"u4"})");
             fnd::files::remove(fnd::documentsDirectory());
             fnd::files::move(staged, fnd::documentsDirectory());
         },
         "u4"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(ProfileFile::remove()) << c.name;
        // Reading here makes the absence remembered again, so each way of writing has to clear it
        // by itself.
        EXPECT_FALSE(ProfileFile::read()) << c.name;
        c.write();
        EXPECT_EQ(ProfileFile::stringValue("userId"), c.userId) << c.name;
    }
    // And a removal is seen as well.
    ASSERT_TRUE(fnd::files::remove(ProfileFile::path()));
    EXPECT_FALSE(ProfileFile::read());
}

TEST_F(ProfileFileTest, RemoveWithAndWithoutAFile) {
    // With no file there is nothing to do, and that counts as success.
    EXPECT_TRUE(ProfileFile::remove());
    ASSERT_TRUE(ProfileFile::write(fnd::Value{{"userId", "u1"}}));
    EXPECT_TRUE(ProfileFile::remove());
    EXPECT_FALSE(fnd::files::exists(ProfileFile::path()));
}

}  // namespace
