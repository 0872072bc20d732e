/*
 * Runs real transfer objects against a service owned by the test and lets the outcome be read from
 * three places: the recorder's events, the task's database row and the files on disk. SetUp starts
 * the service; upload() and download() then return a transfer that is prepared but idle until the
 * test continues it or hands it to a manager. Replies are handled on the run loop, so a test waits
 * with rt.runUntil for an event line. TearDown stops the service and closes the shared database,
 * which would otherwise outlive the test.
 */
#pragma once
// Shared setup of the file-transfer tests: a virtual runtime, the local file service on a
// loopback port, a recording delegate and small helpers.

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "VQ.IOS.SDK/VQAlertRoute.h"
#include "VQ.IOS.SDK/VQFileTransfer.h"
#include "VQ.IOS.SDK/VQFileTransferDatabase.h"
#include "VQ.IOS.SDK/VQTasksManager.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/Runtime.h"
#include "service/FileService.h"
#include "support/TestRuntime.h"
#include "widgets/Presenters.h"

namespace fttest {

// The service is built with this pair and transfer() sets the same pair, so both ends agree. The
// two texts differ, so a mix-up of the key columns shows.
inline constexpr const char* kDefaultKey = "KDEFAULTKEY12345";
inline constexpr const char* kDynamicKey = "KDYNAMICKEY67890";

// Every callback, as one line each, in order.
struct Recorder : VQFileTransmissionDelegate, VQFileTransmissionDeleteDelegate, VQTasksManagerDelegate {
    std::vector<std::string> events;
    std::vector<float> fractions;
    std::vector<int64_t> sent;
    // Holds the path of the latest finished download; an earlier one is overwritten.
    std::string finishedPath;

    void uploadDidFinish(const std::string& g) override { events.push_back("uploadDidFinish " + g); }
    void uploadDidFailed(const std::string& g) override { events.push_back("uploadDidFailed " + g); }
    // Kept twice: the byte count as a number for tests that wait on progress, and a line such as
    // "sent 3000/3000 q3" for has().
    void uploadDidSendBytes(int64_t b, int64_t t, const std::string& g) override {
        sent.push_back(b);
        events.push_back("sent " + std::to_string(b) + "/" + std::to_string(t) + " " + g);
    }
    void downloadDidFinish(const std::string& p, const std::string& g) override {
        finishedPath = p;
        events.push_back("downloadDidFinish " + g);
    }
    void downloadFailed(const std::string& g) override { events.push_back("downloadFailed " + g); }
    // Download progress goes to fractions alone and leaves no line in events.
    void downloadFileSize(const std::string&, float f, int64_t, const std::string&) override {
        fractions.push_back(f);
    }
    void deleteServiceFileDone(const std::string& g) override { events.push_back("deleteDone " + g); }
    void downloadLevelLimited(const std::string& m) override { events.push_back("limited " + m); }

    // The manager's callbacks forward to the plain ones, so a test looks for the same line whether
    // a transfer reports directly or through a manager.
    void VQTMuploadDidSendBytes(int64_t b, int64_t t, const std::string& g) override {
        uploadDidSendBytes(b, t, g);
    }
    void VQTMuploadDidFinish(const std::string& g) override { uploadDidFinish(g); }
    void VQTMuploadDidFailed(const std::string& g) override { uploadDidFailed(g); }
    void VQTMdownloadFileSize(const std::string& s, float f, int64_t o, const std::string& g) override {
        downloadFileSize(s, f, o, g);
    }
    void VQTMdownloadDidFinish(const std::string& p, const std::string& g) override {
        downloadDidFinish(p, g);
    }
    void VQTMdownloadFailed(const std::string& g) override { downloadFailed(g); }

    // Compares whole lines, and nothing here clears events. A test that repeats a scenario
    // therefore needs a new guid each round, or the old line would satisfy its wait.
    bool has(const std::string& e) const {
        for (const auto& x : events)
            if (x == e) return true;
        return false;
    }
};

// Deterministic bytes of a given length.
inline std::string patternBytes(size_t n, unsigned seed = 7) {
    std::string s(n, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < n; ++i) {
        // A linear congruential step that wraps at 32 bits, so the same length and seed give the
        // same bytes and a test can rebuild the expected content instead of keeping it.
        x = x * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        s[i] = static_cast<char>(x >> 24);
    }
    return s;
}

// Gives 64 hex digits, so a mismatch between large files prints two short lines instead of the
// content.
inline std::string sha256(const std::string& bytes) {
    unsigned char d[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), d);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : d) {
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

// Runs a command and returns its standard output.
inline std::string run(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    // A command that cannot be started gives the same empty text as one that prints nothing, and
    // the exit status is dropped.
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

// Gives each test its own runtime, home folder, service and recorder.
class FileTransferTest : public ::testing::Test {
  protected:
    void SetUp() override {
        widgets::installPresenters();  // as the app's start-up does
        // The shown alerts are static and may still hold those of an earlier test.
        VQAlertRoute::clearShown();
        if (std::getenv("FT_ECHO")) fnd::Runtime::current().log().setEcho(true);
        fnd::mainLoop().setIoGrace(10);  // replies come from the client's worker thread
        service.keepRecords(true);
        // A fatal failure in SetUp makes gtest skip the test body.
        ASSERT_GT(service.start(), 0);
    }
    void TearDown() override {
        service.stop();
        // The next test has another home folder and must not reach this test's database through
        // the shared instance.
        VQFileTransferDatabase::closeShared();
    }

    // Fills in the fields common to all tests; there is no path, address or table yet, which the
    // two helpers below add.
    std::shared_ptr<VQFileTransfer> transfer(const std::string& guid) {
        auto t = std::make_shared<VQFileTransfer>();
        t->guid = guid;
        t->protocolVersion = "1.0";
        t->encryptType = "3";
        t->compressType = "0";
        t->fileType = ".bin";
        t->user = "U100";
        t->isDefault = "0";
        t->deviceToken = "tok";
        t->modulecode = "M1";
        t->fileseculevel = "2";
        t->defaultKey = kDefaultKey;
        t->dynamicKey = kDynamicKey;
        t->setVQFileTransmissionDelegate(recorder);
        t->setVQFileTransmissionDeleteDelegate(recorder);
        return t;
    }
    // A prepared upload of `bytes` from a file in the home folder.
    std::shared_ptr<VQFileTransfer> upload(const std::string& guid, const std::string& bytes, int64_t packet,
                                           const std::string& table = "upload") {
        const std::string path = fnd::pathJoin(rt.home(), guid + ".src");
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return one.
        EXPECT_TRUE(fnd::files::writeAtomic(path, bytes));
        auto t = transfer(guid);
        t->uploadFile(path, packet, service.url(), table);
        return t;
    }
    std::shared_ptr<VQFileTransfer> download(const std::string& guid, const std::string& table = "download") {
        auto t = transfer(guid);
        t->downloadFileToPath(downloadDir(), service.url(), table);
        return t;
    }
    std::string downloadDir() {
        const std::string d = fnd::pathJoin(rt.home(), "dl");
        fnd::files::createDirectories(d);
        return d;
    }
    // Gives no value when the database cannot be had or the row is missing, so a caller that uses
    // -> directly relies on the row being there.
    std::optional<FileTaskRecord> row(const std::string& table, const std::string& guid) {
        auto db = VQFileTransferDatabase::sharedDatabase();
        return db ? db->record(table, guid) : std::nullopt;
    }
    bool logged(std::string_view part) { return fnd::Runtime::current().log().contains(part); }
    size_t requestsOf(const std::string& kind) {
        // Counts from the service's last clearReceived().
        size_t n = 0;
        for (const auto& r : service.received()) n += r.kind == kind;
        return n;
    }

    // Must stay ahead of the service, whose initialiser uses rt.home(); members are built in order
    // of declaration and destroyed in reverse.
    vtest::TestRuntime rt;
    sim::FileService service{fnd::pathJoin(rt.home(), "service-files"), kDefaultKey, kDynamicKey};
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

}  // namespace fttest
