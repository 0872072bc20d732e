// The FTP upload queue against a real FTP server: Debian's pyftpdlib, run by /usr/bin/python3
// (the first python3 on the PATH may be an installation without it) on a loopback port the OS
// picks, with a temporary root and one user. A server that cannot start fails the test.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/Runtime.h"
#include "net/FtpClient.h"
#include "support/FtpServer.h"
#include "support/TestRuntime.h"

namespace {

using vtest::FtpServer;

// Keeps what the client reports. Completed and failed uploads both raise the finished count, so a
// test can wait for a number of outcomes whatever they are.
struct Recorder : net::FtpReceiver {
    std::vector<std::string> events;
    std::vector<int> percents;
    bool allOnMain = true;
    int finished = 0;
    void note(std::string e) {
        // Once a callback arrives off the main thread this stays false, so one check at the end
        // covers them all.
        allOnMain = allOnMain && fnd::isMainThread();
        events.push_back(std::move(e));
    }
    void ftpRequestStarted(net::FtpClient&, const net::FtpUpload& u) override {
        note("started " + u.remotePath);
    }
    void ftpProgress(net::FtpClient&, const net::FtpUpload&, int percent) override {
        // Percentages are kept apart from the events, because how many arrive is not fixed and
        // would spoil the exact comparison of the event list.
        allOnMain = allOnMain && fnd::isMainThread();
        percents.push_back(percent);
    }
    void ftpUploadCompleted(net::FtpClient&, const net::FtpUpload& u) override {
        note("completed " + u.remotePath);
        ++finished;
    }
    void ftpRequestFailed(net::FtpClient&, const net::FtpUpload& u, const std::string&) override {
        note("failed " + u.remotePath);
        ++finished;
    }
};

// Starts a server with an empty root for each test. The order of the members matters: the password
// and the root are arguments of the server and have to be initialised before it.
class FtpTest : public ::testing::Test {
  protected:
    const std::string password = "pw-Secret-77";
    vtest::TestRuntime rt;
    std::string root = vtest::makeTempDir("volma-ftp-");
    FtpServer server{root, "volma", password};
    std::shared_ptr<Recorder> rec = std::make_shared<Recorder>();

    void SetUp() override {
        ASSERT_GT(server.port(), 0) << "the FTP server (/usr/bin/python3 with pyftpdlib) did not start";
        // The only remote folder made here. An upload into any other one fails, which the failure
        // test relies on.
        ASSERT_TRUE(fnd::files::createDirectories(root + "/uploadFiles/ViewLog"));
        fnd::mainLoop().setIoGrace(10);  // uploads are real I/O on the client's own thread
    }
    std::shared_ptr<net::FtpClient> client(const std::string& pw) {
        return net::FtpClient::create({"127.0.0.1", server.port(), "volma", pw}, rec);
    }
    std::string local(const std::string& name, const std::string& content) {
        std::string path = fnd::pathJoin(fnd::documentsDirectory(), name);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a string.
        EXPECT_TRUE(fnd::files::writeAtomic(path, content));
        return path;
    }
    // Waits for the total since the test began, not for a number of further uploads. On a time-out
    // the events so far are printed.
    void waitFor(int finished) {
        ASSERT_TRUE(rt.runUntil([&] { return rec->finished == finished; }))
            << ::testing::PrintToString(rec->events);
    }
};

TEST_F(FtpTest, UploadsRunInQueueOrderWithCallbacksOnMain) {
    // The second file is much larger than the first and has a blank in its name, so the test
    // covers a longer transfer and an escaped path as well.
    std::string big(300000, 'j');
    auto ftp = client(password);
    ftp->addUpload(local("2026-12-16.log", "first entries"), "uploadFiles/ViewLog/2026-12-16.log");
    ftp->addUpload(local("2026-12-17 b.log", big), "uploadFiles/ViewLog/2026-12-17 b.log");
    // Adding only queues: both uploads are still waiting until startProcessing is called.
    EXPECT_EQ(ftp->queuedCount(), 2u);
    ftp->startProcessing();
    ftp->startProcessing();  // already running: changes nothing
    waitFor(2);
    EXPECT_EQ(rec->events, (std::vector<std::string>{"started uploadFiles/ViewLog/2026-12-16.log",
                                                     "completed uploadFiles/ViewLog/2026-12-16.log",
                                                     "started uploadFiles/ViewLog/2026-12-17 b.log",
                                                     "completed uploadFiles/ViewLog/2026-12-17 b.log"}));
    EXPECT_EQ(fnd::files::read(root + "/uploadFiles/ViewLog/2026-12-16.log"), "first entries");
    EXPECT_EQ(fnd::files::read(root + "/uploadFiles/ViewLog/2026-12-17 b.log"), big);
    ASSERT_FALSE(rec->percents.empty());
    EXPECT_EQ(rec->percents.back(), 100);
    EXPECT_TRUE(rec->allOnMain);
    // The last callback can arrive before the worker has ended, so the end of processing is waited
    // for separately.
    EXPECT_TRUE(rt.runUntil([&] { return !ftp->isProcessing(); }));  // the worker winds down
    EXPECT_EQ(ftp->queuedCount(), 0u);
}

TEST_F(FtpTest, FailuresAreReportedAndTheQueueGoesOn) {
    auto ftp = client(password);
    std::string gone = local("gone.log", "x");
    ftp->addUpload(gone, "uploadFiles/ViewLog/gone.log");
    ftp->addUpload(local("a.log", "a"), "uploadFiles/NoSuchFolder/a.log");
    // From uploadFiles/ViewLog the two steps up would lead to b.log in the server's root. The
    // upload must fail, and the check below makes sure no such file was written.
    ftp->addUpload(local("b.log", "b"), "uploadFiles/ViewLog/../../b.log");
    ftp->addUpload(local("c.log", "c"), "uploadFiles/ViewLog/c.log");
    fnd::files::remove(gone);  // deleted after it was queued
    ftp->startProcessing();
    waitFor(4);
    EXPECT_EQ(rec->events,
              (std::vector<std::string>{
                  "started uploadFiles/ViewLog/gone.log", "failed uploadFiles/ViewLog/gone.log",
                  "started uploadFiles/NoSuchFolder/a.log", "failed uploadFiles/NoSuchFolder/a.log",
                  "started uploadFiles/ViewLog/../../b.log", "failed uploadFiles/ViewLog/../../b.log",
                  "started uploadFiles/ViewLog/c.log", "completed uploadFiles/ViewLog/c.log"}));
    EXPECT_FALSE(fnd::files::exists(root + "/b.log"));

    // A wrong password fails the request; the password is in no log line.
    auto wrong = client("not-the-password");
    wrong->addUpload(local("d.log", "d"), "uploadFiles/ViewLog/d.log");
    wrong->startProcessing();
    // Four outcomes were counted above and this client shares the recorder, so its single failure
    // is the fifth.
    waitFor(5);
    EXPECT_EQ(rec->events.back(), "failed uploadFiles/ViewLog/d.log");
    for (const auto& line : fnd::Runtime::current().log().lines()) {
        EXPECT_EQ(line.find(password), std::string::npos) << line;
        EXPECT_EQ(line.find("not-the-password"), std::string::npos) << line;
    }
}

// Five uploads are queued and the client is released right after the start, before the loop has
// run. None of them may be reported as completed or failed afterwards.
TEST_F(FtpTest, DroppingTheClientStopsItWithoutCallbacks) {
    auto ftp = client(password);
    for (int i = 0; i < 5; ++i)
        ftp->addUpload(local("q.log", std::string(100000, 'q')), "uploadFiles/ViewLog/q.log");
    ftp->startProcessing();
    ftp.reset();
    rt.runUntilIdle();
    EXPECT_EQ(rec->finished, 0);
}

// Compares the address built for each host and path; an empty result means the pair was refused.
// Escaping works on UTF-8 bytes, so 日 becomes %E6%97%A5, and "#" becomes %23 so that it does not
// start a fragment. A leading slash is not doubled, and an IPv6 host gets brackets to keep its
// colons apart from the port.
TEST(FtpUrls, RemotePathsAreEscapedAndUnsafeOnesRefused) {
    struct Case {
        std::string host, path, url;
    };
    // The refused rows have a dot segment, a line break that could begin a second FTP command, an
    // empty path or host, or a user name inside the host.
    const Case cases[] = {
        {"10.0.0.5", "uploadFiles/ViewLog/2026-12-16.log",
         "ftp://10.0.0.5:21/uploadFiles/ViewLog/2026-12-16.log"},
        {"h", "/a b/日志#1.log", "ftp://h:21/a%20b/%E6%97%A5%E5%BF%97%231.log"},
        {"::1", "x.log", "ftp://[::1]:21/x.log"},
        {"h", "a/../b.log", ""},
        {"h", "./b.log", ""},
        {"h", "a\r\nDELE b", ""},
        {"h", "", ""},
        {"", "x.log", ""},
        {"user@h", "x.log", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(net::FtpClient::uploadUrl(c.host, 21, c.path), c.url) << c.path;
}

}  // namespace
