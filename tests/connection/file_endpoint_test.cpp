// The local service's file endpoint as the app reaches it: a member login by VIN names the
// endpoint, and a transfer under the login's session key goes through both ways.
#include <gtest/gtest.h>

#include "VQ.IOS.SDK/VQFileTransfer.h"
#include "VQ.IOS.SDK/VQFileTransferDatabase.h"
#include "VQ.IOS.SDK/VQFileTransmissionDelegate.h"
#include "VQ.IOS.SDK/VQHTTPRequest.h"
#include "VQ.IOS.SDK/VQSession.h"
#include "connection/writeJournal.h"
#include "foundation/Deployment.h"
#include "foundation/Files.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "net/Reachability.h"
#include "service/FileService.h"
#include "service/LocalService.h"
#include "support/TestRuntime.h"

namespace {

// The same VIN is registered in SetUp and used by both tests, so each login finds a member.
constexpr const char* kVin = "VMAAB12C7D4000001";

// Collects transfer outcomes as text such as "up trip1" or "down failed trip1", which a test can
// wait for and compare. The progress callbacks are empty because the tests judge a transfer by its
// outcome and its bytes.
struct Events : VQFileTransmissionDelegate {
    std::vector<std::string> seen;
    std::string downloaded;
    void uploadDidFinish(const std::string& g) override { seen.push_back("up " + g); }
    void uploadDidFailed(const std::string& g) override { seen.push_back("up failed " + g); }
    void uploadDidSendBytes(int64_t, int64_t, const std::string&) override {}
    void downloadDidFinish(const std::string& p, const std::string& g) override {
        // The path is kept before the event is pushed, so once "down trip1" is seen, downloaded
        // already names the file.
        downloaded = p;
        seen.push_back("down " + g);
    }
    void downloadFailed(const std::string& g) override { seen.push_back("down failed " + g); }
    void downloadFileSize(const std::string&, float, int64_t, const std::string&) override {}
    // Matches the whole entry, so "up trip1" is not found in "up failed trip1".
    bool has(const std::string& e) const { return std::find(seen.begin(), seen.end(), e) != seen.end(); }
};

// Each test gets a fresh world with one member and a running local service. The login goes to that
// service through the host and port settings, fills VQSession, and transfer() then copies user and
// key from there. Outcomes come back through events while the test runs the loop.
class FileEndpointTest : public ::testing::Test {
  protected:
    // The order matters: the member is put into the world the options are made from, and the port
    // setting is written after start, when the service can say which port it has.
    void SetUp() override {
        VQSession::resetForTesting();
        net::reachability::force(net::NetworkStatus::ReachableViaWiFi);
        fnd::mainLoop().setIoGrace(10);  // transfer replies come from the client's worker thread
        world->addMember(kVin, fnd::Value{{"VIN", kVin}, {"userid", "M1"}, {"usertype", "1"}});
        auto options = sim::LocalServiceOptions::fromSettings(world);
        options.keepRecords = true;
        service = std::make_unique<sim::LocalService>(options);
        std::string error;
        ASSERT_TRUE(service->start(&error)) << error;
        fnd::defaults().set(VQHTTPRequest::kHostKey, "127.0.0.1");
        fnd::defaults().set(VQHTTPRequest::kPortKey, service->httpPort());
    }
    // Runs before the members are destroyed. The service stops first, then the shared transfer
    // database is closed, and passing nullopt ends the forced network state so it does not carry
    // over into later tests.
    void TearDown() override {
        service->stop();
        VQFileTransferDatabase::closeShared();
        net::reachability::force(std::nullopt);
    }
    // Call this after the login: user and dynamicKey are copied from the session as it is now, and
    // with no session both become empty text. Each call makes a new object, but all of them report
    // to the same events.
    std::shared_ptr<VQFileTransfer> transfer(const std::string& guid) {
        auto s = VQSession::snapshot();
        auto t = std::make_shared<VQFileTransfer>();
        t->guid = guid;
        t->protocolVersion = "1.0";
        t->encryptType = "3";
        t->compressType = "0";
        t->fileType = ".txt";
        t->user = s.sessionUserId.value_or("");
        t->isDefault = "0";
        t->deviceToken = "tok";
        t->modulecode = "M1";
        t->fileseculevel = "2";
        t->defaultKey = fnd::setting(VQHTTPRequest::kDefaultKeySetting);
        t->dynamicKey = s.sessionDynamicKey.value_or("");
        t->setVQFileTransmissionDelegate(events);
        return t;
    }

    // Members are built in this order and destroyed in reverse, so the runtime outlives the
    // service and the transfers' delegate.
    vtest::TestRuntime rt;
    std::shared_ptr<sim::World> world = sim::World::minimal();
    std::unique_ptr<sim::LocalService> service;
    std::shared_ptr<Events> events = std::make_shared<Events>();
};

TEST_F(FileEndpointTest, TheMemberLoginNamesTheEndpointAndATransferUnderTheSessionKeyGoesThrough) {
    // The login comes first because it supplies the session key and both file service addresses
    // used below.
    writeJournal::startWithVin(kVin);
    auto s = VQSession::snapshot();
    ASSERT_TRUE(s.sessionDynamicKey);
    EXPECT_EQ(s.sessionUploadFileService, service->fileServiceAddress());
    EXPECT_EQ(s.sessionDownloadFileService, service->fileServiceAddress());

    // The four Chinese characters take 12 bytes in UTF-8, so the text has 12 + 1 + 5000 = 5013
    // bytes. In blocks of 2048 that is 2048 + 2048 + 917, hence the three uploads expected below.
    const std::string bytes = "行程记录 " + std::string(5000, 'x');
    const std::string source = fnd::pathJoin(rt.home(), "trip.txt");
    ASSERT_TRUE(fnd::files::writeAtomic(source, bytes));
    auto up = transfer("trip1");
    up->uploadFile(source, 2048, *s.sessionUploadFileService, "upload");
    up->uploadContinue();
    // Waiting for either outcome ends the wait on a failure too; the assertion after it then
    // demands the success.
    ASSERT_TRUE(rt.runUntil([&] { return events->has("up trip1") || events->has("up failed trip1"); }));
    ASSERT_TRUE(events->has("up trip1"));
    auto received = service->files().received();
    ASSERT_EQ(received.size(), 3u);
    for (const auto& r : received) {
        EXPECT_EQ(r.kind, "upload");
        EXPECT_EQ(r.user, "M1");
        EXPECT_TRUE(r.underDynamicKey);  // the login's own key, not a fixed one
    }
    EXPECT_EQ(fnd::files::read(service->files().pathOf("trip1")), bytes);

    const std::string folder = fnd::pathJoin(rt.home(), "dl");
    ASSERT_TRUE(fnd::files::createDirectories(folder));
    // A second transfer with the same guid fetches what the first one stored, so this half depends
    // on the upload above.
    auto down = transfer("trip1");
    down->downloadFileToPath(folder, *s.sessionDownloadFileService, "download");
    down->downloadContinue();
    ASSERT_TRUE(rt.runUntil([&] { return events->has("down trip1") || events->has("down failed trip1"); }));
    ASSERT_TRUE(events->has("down trip1"));
    EXPECT_EQ(fnd::files::read(events->downloaded), bytes);
}

TEST_F(FileEndpointTest, AnotherMembersKeyOpensNothing) {
    writeJournal::startWithVin(kVin);
    const std::string source = fnd::pathJoin(rt.home(), "a.txt");
    ASSERT_TRUE(fnd::files::writeAtomic(source, "abc"));
    auto up = transfer("other1");
    // Replaced after transfer() has filled in the member's real user and settings, so the key is
    // the one thing wrong.
    up->dynamicKey = "KNOTTHESESSION01";
    up->uploadFile(source, 2048, service->fileServiceAddress(), "upload");
    up->uploadContinue();
    // Any event ends the wait, so an unexpected success shows up as a failed check below and not
    // as a timeout.
    ASSERT_TRUE(rt.runUntil([&] { return !events->seen.empty(); }));
    EXPECT_TRUE(events->has("up failed other1"));
    EXPECT_FALSE(fnd::files::exists(service->files().pathOf("other1")));
}

}  // namespace
