// The journal upload against a real FTP server: Debian's pyftpdlib, run by /usr/bin/python3 on
// a loopback port the OS picks, with a temporary root and one user. A server that cannot start
// fails the test.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "LaunchFixture.h"
#include "app/AppDelegate.h"
#include "app/JournalUploader.h"
#include "connection/DeploymentKeys.h"
#include "connection/MemberProfile.h"
#include "connection/ProfileFile.h"
#include "connection/SessionKeys.h"
#include "connection/writeJournal.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/Runtime.h"
#include "support/FtpServer.h"

namespace {

using vtest::FtpServer;

const char* kPassword = "pw-Journal-42";

// The server's root is a temporary directory on this machine, so the tests check an upload by
// reading the file straight from disk. The usual path is: write a journal event, start an upload
// round, wait until nothing is in flight, then compare the remote bytes and see whether the local
// file is gone.
class JournalUploadTest : public launchtest::LaunchTest {
  protected:
    void SetUp() override {
        LaunchTest::SetUp();
        // The server is started as a member, before SetUp runs. A fatal failure here keeps the
        // test body from running against a port nobody listens on.
        ASSERT_GT(server.port(), 0) << "the FTP server (/usr/bin/python3 with pyftpdlib) did not start";
        // Making the folder up front lets a test list it before the first upload and find it
        // empty.
        ASSERT_TRUE(fnd::files::createDirectories(remoteFolder()));
        auto& d = rt.runtime().deployment();
        d.set(deployment::kFtpServerAddress, "127.0.0.1");
        d.set(deployment::kFtpServerPort, std::to_string(server.port()));
        d.set(deployment::kFtpUserName, "volma");
        d.set(deployment::kFtpPassword, kPassword);
        fnd::mainLoop().setIoGrace(10);  // uploads are real I/O on the client's own thread
        // Logged in, with the member login already done: journal lines get written.
        ASSERT_TRUE(ProfileFile::write({{"userId", "10000001"}, {"vin", "VMAAB12C7D4000001"}}));
        fnd::defaults().set(session::kLoggedInKey, "1");
        fnd::defaults().set(loginByVin::kKorvionIsLogin, "1");
    }

    std::string remoteFolder() const { return root + "/uploadFiles/ViewLog"; }
    std::string remote(const std::string& name) const { return remoteFolder() + "/" + name; }
    static std::string local(const std::string& name) { return *writeJournal::journalPath(name); }
    static std::string current() { return writeJournal::currentJournalName().value_or(""); }
    static std::string contents(const std::string& path) { return fnd::files::read(path).value_or("<none>"); }
    // Waits for the count of running uploads to reach zero, which happens after failures too, so
    // callers must still check what became of the files.
    void runUntilDone(const std::shared_ptr<JournalUploader>& uploader) {
        ASSERT_TRUE(rt.runUntil([&] { return uploader->uploadsInFlight() == 0; }, 30));
    }

    // Must stay above `server`: members are initialised in declaration order, and the server takes
    // this path as its root.
    std::string root = vtest::makeTempDir("volma-journal-ftp-");
    FtpServer server{root, "volma", kPassword};
};

TEST_F(JournalUploadTest, TimerTickSendsEveryClosedFileOldestFirstAndDeletesEach) {
    // Left over from an upload that failed the day before.
    const std::string older = "VMAAB12C7D4000001_20261215093000.txt";
    // Written by hand, since the journal writer names files by the current time and could not
    // produce one from the day before.
    ASSERT_TRUE(fnd::files::writeAtomic(local(older), "10000001;;;;sy01;;;2026-12-15 09:30:00;2\r\n"));
    writeJournal::writeJournalWithFirstNo("sy02");
    const std::string first = current();
    // The name is the profile's VIN and the clock's time to the second, here 2026-12-16 08:00:00.
    ASSERT_EQ(first, "VMAAB12C7D4000001_20261216080000.txt");
    const std::string firstBytes = contents(local(first));

    show();
    // One second short of the launch page's 120-second timer, so nothing may have been sent yet.
    driver.advance(119);
    EXPECT_TRUE(fnd::files::list(remoteFolder()).empty());
    // A local file is deleted only after its upload, so once both are gone the remote copies can
    // be compared.
    ASSERT_TRUE(rt.runUntil(
        [&] { return !fnd::files::exists(local(first)) && !fnd::files::exists(local(older)); }, 30));
    EXPECT_EQ(contents(remote(older)), "10000001;;;;sy01;;;2026-12-15 09:30:00;2\r\n");
    EXPECT_EQ(contents(remote(first)), firstBytes);

    std::vector<std::string> started;
    // The remote folder cannot tell which file went first; the order of the requestStarted lines
    // can.
    for (const auto& line : fnd::Runtime::current().log().lines())
        if (line.rfind("requestStarted", 0) == 0) started.push_back(line);
    EXPECT_EQ(started, (std::vector<std::string>{"requestStarted uploadFiles/ViewLog/" + older,
                                                 "requestStarted uploadFiles/ViewLog/" + first}));
    // The next event starts a new file.
    EXPECT_FALSE(fnd::defaults().has(writeJournal::kUploadFileTimeKey));
    // The upload round removed the stored file time, so this event gets a name from the present
    // time instead of reopening the file already sent.
    writeJournal::writeJournalWithFirstNo("sy03");
    EXPECT_NE(current(), first);
    EXPECT_TRUE(fnd::files::exists(local(current())));
}

// File names resolve to one second, which gives two cases: an event in a later second starts a new
// file, while one in the same second lands in the file being uploaded.
TEST_F(JournalUploadTest, EventsWrittenWhileAnUploadRunsSurvive) {
    auto uploader = JournalUploader::create(JournalUploader::Owner::LaunchPage);
    writeJournal::writeJournalWithFirstNo("sy01");
    const std::string first = current();
    const std::string firstBytes = contents(local(first));
    // Moves the clock past the second in the first file's name, for example from 20261216080000 to
    // 20261216080001. Without it sy02 would be appended to the file under upload.
    rt.advance(1);

    ASSERT_EQ(uploader->uploadFileButton(), 1u);
    writeJournal::writeJournalWithFirstNo("sy02");  // while the upload runs: a new file
    const std::string second = current();
    ASSERT_NE(second, first);
    runUntilDone(uploader);
    EXPECT_EQ(contents(remote(first)), firstBytes);
    EXPECT_FALSE(fnd::files::exists(local(first)));
    EXPECT_NE(contents(local(second)).find(";sy02;"), std::string::npos);

    // Within the same second the writer reopens the closed file and appends: the file is kept
    // after its upload and goes whole with the next round.
    ASSERT_EQ(uploader->uploadFileButton(), 1u);
    writeJournal::writeJournalWithFirstNo("sy03");
    EXPECT_EQ(current(), second);
    runUntilDone(uploader);
    // Read after the upload has ended: the file is still there with both events, because it
    // changed after the round had begun.
    const std::string both = contents(local(second));
    EXPECT_NE(both.find(";sy02;"), std::string::npos);
    EXPECT_NE(both.find(";sy03;"), std::string::npos);

    rt.advance(1);
    ASSERT_EQ(uploader->uploadFileButton(), 1u);
    runUntilDone(uploader);
    // Equality with the whole local file shows that the second round leaves one complete copy, not
    // the earlier one with a remainder added.
    EXPECT_EQ(contents(remote(second)), both);
    EXPECT_FALSE(fnd::files::exists(local(second)));
}

TEST_F(JournalUploadTest, FailedUploadKeepsTheFileForTheNextRoundAndNoLogShowsTheAccount) {
    auto uploader = JournalUploader::create(JournalUploader::Owner::LaunchPage);
    // Set after create() and still effective, so the uploader reads its settings later than its
    // creation, at the latest when the first upload starts.
    rt.runtime().deployment().set(deployment::kFtpPassword, "not-the-password");
    writeJournal::writeJournalWithFirstNo("sy01");
    const std::string name = current();
    ASSERT_EQ(uploader->uploadFileButton(), 1u);
    runUntilDone(uploader);
    EXPECT_TRUE(fnd::files::exists(local(name)));
    EXPECT_FALSE(fnd::files::exists(remote(name)));

    // The manager is kept for the run, so a fixed setting needs a new one.
    uploader = JournalUploader::create(JournalUploader::Owner::LaunchPage);
    rt.runtime().deployment().set(deployment::kFtpPassword, kPassword);
    const std::string bytes = contents(local(name));
    ASSERT_EQ(uploader->uploadFileButton(), 1u);
    runUntilDone(uploader);
    EXPECT_EQ(contents(remote(name)), bytes);
    EXPECT_FALSE(fnd::files::exists(local(name)));

    // Collected over the lines of both rounds. Requiring a requestFailed line proves that the
    // password checks below also covered the log of a refused login.
    bool failedLogged = false;
    for (const auto& line : fnd::Runtime::current().log().lines()) {
        failedLogged = failedLogged || line.rfind("requestFailed", 0) == 0;
        EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
        EXPECT_EQ(line.find("not-the-password"), std::string::npos) << line;
    }
    EXPECT_TRUE(failedLogged);
}

TEST_F(JournalUploadTest, BackgroundEntryUploadsInsideABackgroundTask) {
    auto delegate = std::make_shared<AppDelegate>();
    JournalUploader::installBackgroundUpload(*delegate);
    auto& app = ui::Application::shared();
    app.setDelegate(delegate);

    writeJournal::writeJournalWithFirstNo("sy01");
    const std::string name = current();
    const std::string bytes = contents(local(name));
    driver.enterBackground();
    // The task is open as soon as the app is in the background, and the wait below ends when the
    // finished upload closes it.
    EXPECT_EQ(app.runningBackgroundTasks().size(), 1u);
    ASSERT_TRUE(rt.runUntil([&] { return app.runningBackgroundTasks().empty(); }, 30));
    EXPECT_EQ(contents(remote(name)), bytes);
    EXPECT_FALSE(fnd::files::exists(local(name)));

    // Nothing to send: the task runs until the system's time is up.
    driver.enterForeground();
    driver.enterBackground();
    // Lets all pending work run out first, so a task still open afterwards is really waiting for
    // the expiry and not for an upload.
    rt.runUntilIdle();
    EXPECT_EQ(app.runningBackgroundTasks().size(), 1u);
    app.deliverBackgroundTimeExpiry();
    EXPECT_TRUE(app.runningBackgroundTasks().empty());
}

}  // namespace
