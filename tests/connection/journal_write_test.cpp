// The usage journal: record bytes, the file named from the VIN and its rotation after an
// upload, silence while logged out, and the name kept inside Documents.
#include <gtest/gtest.h>

#include "connection/JournalEvents.h"
#include "connection/ProfileFile.h"
#include "connection/SessionKeys.h"
#include "connection/writeJournal.h"
#include "foundation/Files.h"
#include "foundation/UserDefaults.h"
#include "support/TestRuntime.h"

namespace {

// 2026-12-16 08:00:00 in the test zone (UTC+8).
constexpr const char* kFirstName = "VMA1A2B37CD450030_20261216080000.txt";

class JournalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fnd::defaults().set(session::kLoggedInKey, "1");
        ASSERT_TRUE(ProfileFile::write(fnd::Value{{"userId", "U42"}, {"vin", "VMA1A2B37CD450030"}}));
    }
    std::string documents() const { return fnd::documentsDirectory(); }
    // A file that is not there reads as "<missing>", so the comparison fails with a clear text.
    std::string read(const std::string& name) const {
        return fnd::files::read(fnd::pathJoin(documents(), name)).value_or("<missing>");
    }
    // Skips login.data, which also lies in Documents, so an empty list means that no journal file
    // was made.
    std::vector<std::string> journalFiles() const {
        std::vector<std::string> out;
        for (auto& n : fnd::files::list(documents()))
            if (n != "login.data") out.push_back(n);
        return out;
    }

    vtest::TestRuntime rt;
};

// A record has nine fields parted by semicolons and ends with CRLF: the user is the first, the two
// event numbers are the fifth and sixth, and the time is the eighth. An empty second number leaves
// its field empty, so the positions never shift.
TEST_F(JournalTest, FirstEventsCreateTheFileThenAppend) {
    writeJournal::writeJournalWithFirstNo(journal::kHomeAppear, "");
    EXPECT_EQ(fnd::defaults().stringForKey(writeJournal::kUploadFileTimeKey), kFirstName);
    EXPECT_EQ(read(kFirstName), "U42;;;;sy01;;;2026-12-16 08:00:00;2\r\n");

    // 65 seconds later the record says 08:01:05, but it goes into the same file: the name keeps
    // the time at which the file was started.
    rt.advance(65);
    writeJournal::writeJournalWithFirstNo(journal::kUnitSettings, journal::kUnitSettingsSecondNo);
    EXPECT_EQ(read(kFirstName),
              "U42;;;;sy01;;;2026-12-16 08:00:00;2\r\n"
              "U42;;;;wd0802;4;;2026-12-16 08:01:05;2\r\n");
    EXPECT_EQ(journalFiles(), std::vector<std::string>{kFirstName});
}

TEST_F(JournalTest, AfterTheUploadDeletesTheFileANewOneStarts) {
    writeJournal::writeJournalWithFirstNo("sy01");
    // Stands in for the upload. The stored name still points to the removed file, so the next
    // write has to notice this and make a new name, here with 080200 after 120 seconds.
    ASSERT_TRUE(fnd::files::remove(fnd::pathJoin(documents(), kFirstName)));
    rt.advance(120);
    writeJournal::writeJournalWithFirstNo("sy02");
    const std::string second = "VMA1A2B37CD450030_20261216080200.txt";
    EXPECT_EQ(fnd::defaults().stringForKey(writeJournal::kUploadFileTimeKey), second);
    EXPECT_EQ(read(second), "U42;;;;sy02;;;2026-12-16 08:02:00;2\r\n");
    EXPECT_EQ(journalFiles(), std::vector<std::string>{second});
}

// Tries the flag as "0", as empty text and absent. None of them may create a file or even store a
// name.
TEST_F(JournalTest, NothingIsWrittenWhileLoggedOut) {
    for (const char* state : {"0", ""}) {
        fnd::defaults().set(session::kLoggedInKey, state);
        writeJournal::writeJournalWithFirstNo("sy01");
    }
    fnd::defaults().remove(session::kLoggedInKey);
    writeJournal::writeJournalWithFirstNo("sy01");
    EXPECT_TRUE(journalFiles().empty());
    EXPECT_FALSE(fnd::defaults().has(writeJournal::kUploadFileTimeKey));
}

// The VIN and the user id come from the service and end up in a path and in a record. Characters
// unfit for a file name are dropped, so "/etc/passwd" gives "etcpasswd", and NOVIN takes the place
// of a VIN with nothing left.
TEST_F(JournalTest, ServiceDataCannotMoveTheFileOrBreakTheRecord) {
    struct Case {
        const char* vin;
        const char* name;
    };
    const Case cases[] = {
        {"../../Library/VMA1", "LibraryVMA1_20261216080000.txt"},
        {"/etc/passwd", "etcpasswd_20261216080000.txt"},
        {"..", "NOVIN_20261216080000.txt"},
        {"车架号", "NOVIN_20261216080000.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vin);
        // Without a stored name the next write has to build one from this row's VIN.
        fnd::defaults().remove(writeJournal::kUploadFileTimeKey);
        ASSERT_TRUE(ProfileFile::write(fnd::Value{{"userId", "U1;x\r\ny"}, {"vin", c.vin}}));
        writeJournal::writeJournalWithFirstNo("sy0\n1", "a;b");
        EXPECT_EQ(fnd::defaults().stringForKey(writeJournal::kUploadFileTimeKey), c.name);
        // Each separator inside a value becomes one space: "U1;x\r\ny" turns into "U1 x  y", with
        // two spaces for CR and LF. The record stays one line of nine fields.
        EXPECT_EQ(read(c.name), "U1 x  y;;;;sy0 1;a b;;2026-12-16 08:00:00;2\r\n");
        // The last two rows share the NOVIN name and the same clock time; without the removal the
        // second would append to the first one's file and read back two records.
        fnd::files::remove(fnd::pathJoin(documents(), c.name));
    }
    EXPECT_FALSE(fnd::files::exists(fnd::pathJoin(rt.home(), "Library/VMA1_20261216080000.txt")));

    // A stored name that is no journal name is never joined to a path: a new file starts.
    fnd::defaults().set(writeJournal::kUploadFileTimeKey, "../Library/Preferences/x.txt");
    EXPECT_FALSE(writeJournal::currentJournalName());
    writeJournal::writeJournalWithFirstNo("sy01");
    // NOVIN, because the profile of the last row is still in place and its VIN has no usable
    // character.
    EXPECT_EQ(fnd::defaults().stringForKey(writeJournal::kUploadFileTimeKey), "NOVIN_20261216080000.txt");
}

// The login flag decides whether to write, not the profile. Without a profile the user field is
// empty and the file is named NOVIN.
TEST_F(JournalTest, MissingProfileStillRecordsWithPlaceholders) {
    ASSERT_TRUE(ProfileFile::remove());
    writeJournal::writeJournalWithFirstNo("wd01");
    EXPECT_EQ(read("NOVIN_20261216080000.txt"), ";;;;wd01;;;2026-12-16 08:00:00;2\r\n");
}

// A journal name is a non-empty part, an underscore, 14 digits and ".txt", with nothing after it;
// the second name fails because it has 13 digits. The codes below count from an index of zero with
// a different offset for each group: tile 0 is sy07, switch 7 ends in 08, warning switch 0 ends in
// 02 and month cell 2 is yb08.
TEST(JournalNames, PatternAndCodes) {
    const std::pair<const char*, bool> names[] = {
        {"VMA1_20261216080000.txt", true},     {"VMA1_2026121608000.txt", false},
        {"../x_20261216080000.txt", false},    {"_20261216080000.txt", false},
        {"VMA1_20261216080000.txt/..", false}, {"", false},
    };
    for (const auto& [name, ok] : names) EXPECT_EQ(writeJournal::isJournalFileName(name), ok) << name;
    EXPECT_EQ(journal::homeTile(0), "sy07");
    EXPECT_EQ(journal::homeTile(17), "sy24");
    EXPECT_EQ(journal::carStatusSwitch(7), "wd080108");
    EXPECT_EQ(journal::warningSwitch(0), "wd080302");
    EXPECT_EQ(journal::monthCell(2), "yb08");
}

}  // namespace
