// How transfers end: packets that do not decode, a download that ends short of its size, replies
// without a result or naming another guid, the keys of finished tasks and the files' modes.
#include "filetransfer_fixture.h"
#include "foundation/SecureKeyStore.h"

namespace {

using namespace fttest;
using Fault = sim::FileService::Fault;

// Builds a fault that changes the service's reply to one kind of request. It hits one reply unless
// times says otherwise, so a test whose fault must outlast the client's repeats passes a large
// number such as 100.
Fault alter(const std::string& request, long long packet, fnd::Value change, int times = 1) {
    Fault f;
    f.kind = Fault::Kind::Alter;
    f.request = request;
    f.packet = packet;
    f.times = times;
    f.alter = std::move(change);
    return f;
}

// The key-store handle a row's key column holds, without the prefix.
std::string keyHandle(const std::string& table, const std::string& guid, const std::string& column) {
    // Reads the raw column, unlike row(), which gives the key itself. No value, or text without
    // the prefix, comes back as an empty string.
    auto db = VQFileTransferDatabase::sharedDatabase();
    const auto text = db->firstValue(
        *VQFileTransferDatabase::statement(table, "SELECT " + column + " FROM {T} WHERE guid = ?"), {guid});
    return text && text->rfind("vqks:", 0) == 0 ? text->substr(5) : std::string();
}

TEST_F(FileTransferTest, PacketsThatDoNotDecodeAreAskedForABoundedNumberOfTimes) {
    // Ten bytes in packets of 4 go out as 4 + 4 + 2, so the altered packet 2 is the middle one.
    service.setDownloadPacketSize(4);
    int i = 0;
    // One content is text outside the Base64 alphabet, the other is a null value.
    for (const fnd::Value& content : {fnd::Value("@@@@"), fnd::Value()}) {
        const std::string guid = "undecodable" + std::to_string(i++);
        SCOPED_TRACE(guid);
        service.clearReceived();
        service.addFile(guid, patternBytes(10), ".d");
        service.addFault(alter("download", 2, {{"content", content}}, 100));
        auto t = download(guid);
        t->downloadContinue();
        ASSERT_TRUE(rt.runUntil([&] { return recorder->has("downloadFailed " + guid); }, 600));
        size_t asked = 0;
        for (const auto& r : service.received())
            asked += fnd::stringMember(r.body, "datapacketcurrent") == "2";
        // One first request and then kMaxErrorRepeats repeats, after which the transfer gives up.
        // The fault lasts for 100 replies, so it is the client's own limit that ends the loop.
        EXPECT_EQ(asked, 1u + VQFileTransfer::kMaxErrorRepeats);
        EXPECT_FALSE(recorder->has("downloadDidFinish " + guid));
        // Just packet 1 was written; the replies that did not decode added nothing to the file.
        EXPECT_EQ(fnd::files::size(downloadDir() + "/" + guid + ".tmp"), 4);
        // What is left of the 100 alterations would otherwise hit packet 2 of the next round as
        // well.
        service.clearFaults();
    }
}

TEST_F(FileTransferTest, DownloadThatEndsShortOfItsSizeFailsAndKeepsItsRowAndTemporaryFile) {
    service.setDownloadPacketSize(4);
    int i = 0;
    // The file is 8 bytes, so packet 2 should bring 4. Four Base64 characters with one padding
    // sign carry 2 bytes, which would end the file at 6; the other content carries none.
    for (const char* lastContent : {"eHk=", ""}) {
        const std::string guid = "short" + std::to_string(i++);
        SCOPED_TRACE(guid);
        service.addFile(guid, patternBytes(8), ".s");
        service.addFault(alter("download", 2, {{"content", lastContent}}));
        auto t = download(guid);
        t->downloadContinue();
        ASSERT_TRUE(rt.runUntil([&] { return recorder->has("downloadFailed " + guid); }));
        // Lets anything still queued run, so that a late finish event would show up in the next
        // check.
        rt.runUntilIdle();
        EXPECT_FALSE(recorder->has("downloadDidFinish " + guid));
        EXPECT_FALSE(fnd::files::exists(downloadDir() + "/" + guid + ".s"));
        EXPECT_EQ(fnd::files::size(downloadDir() + "/" + guid + ".tmp"), 4);
        auto r = row("download", guid);
        // The row and the temporary file agree: 4 bytes are kept, the offset is 4 and packet 2 is
        // the one to ask for next. A resumed download depends on this match.
        EXPECT_EQ(r->status, "start");
        EXPECT_EQ(r->offset, "4");
        EXPECT_EQ(r->datapacketcurrent, "2");
    }
}

TEST_F(FileTransferTest, UploadSuccessWithoutAResultIsAcceptedAndRepliesKeepTheRequestsGuid) {
    service.addFault(alter("upload", 0, fnd::Value(), 100));
    // Three packets are sent, and the fault covers the reply to each of them.
    auto up = upload("bare", patternBytes(10), 4);
    up->uploadContinue();
    ASSERT_TRUE(rt.runUntil([&] { return recorder->has("uploadDidFinish bare"); }));
    EXPECT_EQ(row("upload", "bare")->status, "done");
    service.clearFaults();

    // Replies naming another guid still move the row of the guid asked for.
    service.setDownloadPacketSize(4);
    service.addFile("mine", patternBytes(10), ".m");
    service.addFault(alter("", 0, {{"guid", "theirs"}}, 100));
    auto down = download("mine");
    down->downloadContinue();
    ASSERT_TRUE(rt.runUntil([&] { return recorder->has("downloadDidFinish mine"); }));
    // The file name, like the row, follows the guid that was asked for and not the one in the
    // reply.
    EXPECT_EQ(recorder->finishedPath, downloadDir() + "/mine.m");
    EXPECT_EQ(row("download", "mine")->status, "done");
    EXPECT_EQ(row("download", "mine")->offset, "10");
    EXPECT_FALSE(row("download", "theirs"));
}

TEST_F(FileTransferTest, FinishedTasksFreeTheirKeysAndTransferFilesArePrivate) {
    auto up = upload("keys1", patternBytes(10), 4);
    service.setDownloadPacketSize(4);
    service.addFile("keys2", patternBytes(10), ".k");
    auto down = download("keys2");
    // Read before the tasks run, because finishing empties these columns and the handles could not
    // be found afterwards.
    const std::vector<std::string> handles = {
        keyHandle("upload", "keys1", "dynamickey"), keyHandle("upload", "keys1", "defaultkey"),
        keyHandle("download", "keys2", "dynamickey"), keyHandle("download", "keys2", "defaultkey")};
    // Without this check, the later test that the keys are gone would also pass for keys that were
    // never stored.
    for (const auto& h : handles) ASSERT_TRUE(fnd::SecureKeyStore().get(h)) << h;

    // A stopped download leaves its temporary file.
    service.addFile("part", patternBytes(10), ".p");
    Fault drop;
    drop.kind = Fault::Kind::Drop;
    drop.request = "download";
    drop.packet = 2;
    service.addFault(drop);
    auto part = download("part");
    part->downloadContinue();
    // The fault names no guid, so "part" has to meet it before "keys2" starts, whose own packet 2
    // would match it too.
    ASSERT_TRUE(rt.runUntil([&] { return recorder->has("downloadFailed part"); }));

    up->uploadContinue();
    down->downloadContinue();
    ASSERT_TRUE(rt.runUntil(
        [&] { return recorder->has("uploadDidFinish keys1") && recorder->has("downloadDidFinish keys2"); }));
    for (const auto& h : handles) EXPECT_FALSE(fnd::SecureKeyStore().get(h)) << h;
    // The finished row stays, with its key columns emptied.
    EXPECT_EQ(row("upload", "keys1")->defaultkey, "");
    EXPECT_EQ(row("download", "keys2")->dynamickey, "");
    // The running task keeps its keys.
    EXPECT_EQ(row("download", "part")->defaultkey, kDefaultKey);

    const std::string db = fnd::pathJoin(fnd::documentsDirectory(), VQFileTransferDatabase::kFileName);
    // The -wal and -shm files are SQLite's write-ahead log and its index. They can hold or
    // describe recent rows, so they need the same mode as the database, and they are checked while
    // it is still open.
    for (const std::string& file :
         {db, db + "-wal", db + "-shm", downloadDir() + "/keys2.k", downloadDir() + "/part.tmp"}) {
        ASSERT_TRUE(fnd::files::exists(file)) << file;
        // 0600 lets the owner read and write and gives group and others nothing.
        EXPECT_EQ(fnd::files::mode(file), 0600u) << file;
    }
}

}  // namespace
