// File-transfer requests against the local file service: packet arithmetic, the envelope and
// its keys, downloads into the folder, error answers, transport failures and the task row.
#include "VQ.IOS.SDK/VQSecurityUtil.h"
#include "filetransfer_fixture.h"

namespace {

using namespace fttest;
using Fault = sim::FileService::Fault;

TEST_F(FileTransferTest, UploadSendsPacketsFromOffsetsAndFinishesTheRow) {
    struct Case {
        size_t size;
        int64_t packet;
        std::vector<size_t> packets;
        std::vector<int64_t> sent;
        std::string storedPacket;
    };
    const std::vector<Case> cases = {
        {10000, 4096, {4096, 4096, 1808}, {4096, 8192, 10000}, "3"},
        {8192, 4096, {4096, 4096}, {4096, 8192}, "2"},
        {0, 4096, {0}, {0}, "0"},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string guid = "up" + std::to_string(i++);
        const std::string bytes = patternBytes(c.size);
        recorder->sent.clear();
        service.clearReceived();
        auto t = upload(guid, bytes, c.packet);
        EXPECT_EQ(row("upload", guid)->status, "wait");
        t->uploadContinue();
        ASSERT_TRUE(rt.runUntil([&] { return recorder->has("uploadDidFinish " + guid); }));

        auto got = service.received();
        ASSERT_EQ(got.size(), c.packets.size());
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].kind, "upload");
            EXPECT_EQ(got[k].contentBytes, c.packets[k]);
            EXPECT_EQ(fnd::stringMember(got[k].body, "datapacketcurrent"), std::to_string(k + 1));
        }
        EXPECT_EQ(recorder->sent, c.sent);
        EXPECT_EQ(*fnd::files::read(service.pathOf(guid)), bytes);
        auto r = row("upload", guid);
        EXPECT_EQ(r->status, "done");
        EXPECT_EQ(r->datapacketcurrent, c.storedPacket);
        EXPECT_EQ(r->offset, std::to_string(c.size));
    }
}

TEST_F(FileTransferTest, EnvelopeCarriesTheFieldsUnderTheChosenKeys) {
    auto t = upload("env1", "hello", 4096);
    t->uploadContinue();
    ASSERT_TRUE(rt.runUntil([&] { return recorder->has("uploadDidFinish env1"); }));
    const auto got = service.received();
    const auto& r = got.at(0);
    EXPECT_EQ(r.protocolVersion, "1.0");
    EXPECT_EQ(r.encryptType, "3");
    EXPECT_EQ(r.user, "U100");
    EXPECT_EQ(r.deviceToken, "tok");
    EXPECT_TRUE(r.underDynamicKey);
    const auto expected = *fnd::parseJson(
        R"({"guid":"env1","compresstype":"0","filetype":".bin","filesize":"5","datapacketcount":"1",
            "datapacketcurrent":"1","modulecode":"M1","fileseculevel":"2"})");
    EXPECT_EQ(r.body, expected);

    // The body key: the dynamic key when isdefault is 0 and one is set, else the default key.
    struct Case {
        std::string isDefault, dynamicKey, bodyKey;
        bool missingLine;
    };
    for (const Case& c : std::vector<Case>{{"0", kDynamicKey, kDynamicKey, false},
                                           {"0", "", kDefaultKey, true},
                                           {"1", kDynamicKey, kDefaultKey, false}}) {
        fnd::Runtime::current().log().clear();
        auto d = transfer("env2");
        d->isDefault = c.isDefault;
        d->dynamicKey = c.dynamicKey;
        d->dataPacketCount = "-1";
        d->dataPacketCurrent = "-1";
        d->buildDownloadJsonString();
        auto outer = fnd::parseJson(*d->jsonString);
        ASSERT_TRUE(outer);
        auto data = VQSecurityUtil::decryptAESData(fnd::stringMember(*outer, "data"), kDefaultKey);
        ASSERT_TRUE(data);
        auto body =
            VQSecurityUtil::decryptAESData(fnd::stringMember(*fnd::parseJson(*data), "body"), c.bodyKey);
        ASSERT_TRUE(body) << c.isDefault << " " << c.dynamicKey;
        auto b = *fnd::parseJson(*body);
        EXPECT_FALSE(b.contains("filesize"));
        EXPECT_EQ(fnd::stringMember(b, "datapacketcurrent"), "-1");
        EXPECT_EQ(logged("VQ.IOS.SDK_VQFileTransfer_buildDownloadBodyString_提示：错误！动态key为空"),
                  c.missingLine);
    }
}

TEST_F(FileTransferTest, DownloadWritesTheFolderFileAndFinishesTheRow) {
    const std::string bytes = patternBytes(10000);
    service.setDownloadPacketSize(4096);
    ASSERT_TRUE(service.addFile("g1", bytes, ".jpg"));
    auto t = download("g1");
    auto r0 = row("download", "g1");
    EXPECT_EQ(r0->filesize, "nil");
    EXPECT_EQ(r0->uploadfilepath, "nil");
    EXPECT_EQ(r0->packetlength, "nil");
    EXPECT_EQ(r0->datapacketcount, "-1");
    EXPECT_EQ(r0->datapacketcurrent, "-1");
    EXPECT_EQ(r0->tempfilepath, downloadDir() + "/g1.tmp");

    t->downloadContinue();
    ASSERT_TRUE(rt.runUntil([&] { return recorder->has("downloadDidFinish g1"); }));
    EXPECT_EQ(recorder->finishedPath, downloadDir() + "/g1.jpg");
    EXPECT_EQ(*fnd::files::read(recorder->finishedPath), bytes);
    EXPECT_FALSE(fnd::files::exists(downloadDir() + "/g1.tmp"));
    EXPECT_EQ(t->dataPacketCurrent, "4");
    auto r = row("download", "g1");
    EXPECT_EQ(r->status, "done");
    EXPECT_EQ(r->datapacketcount, "3");
    EXPECT_EQ(r->datapacketcurrent, "-2");
    EXPECT_EQ(r->filesize, "10000");
    ASSERT_EQ(recorder->fractions.size(), 3u);
    EXPECT_FLOAT_EQ(recorder->fractions.back(), 1.0f);
    const auto got = service.received();
    EXPECT_EQ(got.at(0).kind, "info");
    EXPECT_EQ(fnd::stringMember(got.at(0).body, "datapacketcount"), "-1");

    // A suffix without a dot is appended as it is; an empty file reports 1.0 when done.
    ASSERT_TRUE(service.addFile("g2", "", "jpg"));
    recorder->fractions.clear();
    auto t2 = download("g2");
    t2->downloadContinue();
    ASSERT_TRUE(rt.runUntil([&] { return recorder->has("downloadDidFinish g2"); }));
    EXPECT_EQ(recorder->finishedPath, downloadDir() + "/g2jpg");
    EXPECT_EQ(recorder->fractions, std::vector<float>{1.0f});
}

TEST_F(FileTransferTest, FileTypeThatIsNoPlainSuffixFailsTheDownload) {
    const std::vector<std::string> bad = {
        "/../../x", "/x", "..", "a\\b", std::string(40, 'a'), std::string("a\0b", 3)};
    int i = 0;
    for (const auto& type : bad) {
        const std::string guid = "bad" + std::to_string(i++);
        ASSERT_TRUE(service.addFile(guid, "data", type));
        auto t = download(guid);
        t->downloadContinue();
        ASSERT_TRUE(rt.runUntil([&] { return recorder->has("downloadFailed " + guid); })) << guid;
        EXPECT_EQ(fnd::files::list(downloadDir()), std::vector<std::string>{});
    }
    EXPECT_TRUE(VQFileTransfer::isPlainFileSuffix(".tar.gz"));
    EXPECT_TRUE(VQFileTransfer::isPlainFileSuffix(""));
}

TEST_F(FileTransferTest, ErrorAnswersAreRepeatedABoundedNumberOfTimes) {
    struct Case {
        std::string request;
        int faults;
        bool fails;
    };
    service.setDownloadPacketSize(4);
    int i = 0;
    for (const Case& c : std::vector<Case>{
             {"upload", 2, false}, {"upload", 100, true}, {"download", 2, false}, {"download", 100, true}}) {
        const std::string guid = "err" + std::to_string(i++);
        SCOPED_TRACE(guid);
        service.clearReceived();
        Fault f;
        f.request = c.request;
        f.packet = 2;
        f.times = c.faults;
        service.addFault(f);
        const std::string bytes = patternBytes(10);
        std::shared_ptr<VQFileTransfer> t;
        if (c.request == "upload") {
            t = upload(guid, bytes, 4);
            t->uploadContinue();
        } else {
            service.addFile(guid, bytes, ".d");
            t = download(guid);
            t->downloadContinue();
        }
        const std::string fin = c.request == "upload" ? "uploadDidFinish " : "downloadDidFinish ";
        const std::string failed = c.request == "upload" ? "uploadDidFailed " : "downloadFailed ";
        ASSERT_TRUE(
            rt.runUntil([&] { return recorder->has(fin + guid) || recorder->has(failed + guid); }, 600));
        EXPECT_EQ(recorder->has(failed + guid), c.fails);
        size_t packet2 = 0;
        for (const auto& r : service.received())
            packet2 += fnd::stringMember(r.body, "datapacketcurrent") == "2";
        EXPECT_EQ(packet2, c.fails ? 1u + VQFileTransfer::kMaxErrorRepeats : 3u);
        service.clearFaults();
    }
}

TEST_F(FileTransferTest, LevelLimitEndsTheDownloadAndDropsFailIt) {
    service.addFile("lim", "abc", ".x");
    Fault limit;
    limit.request = "info";
    limit.error = VQFileTransfer::kDownloadLevelLimited;
    limit.message = "等级不足";
    service.addFault(limit);
    auto limited = download("lim");
    limited->downloadContinue();
    ASSERT_TRUE(rt.runUntil([&] { return recorder->has("limited 等级不足"); }));
    rt.advance(60);
    EXPECT_EQ(requestsOf("info"), 1u);
    EXPECT_FALSE(recorder->has("downloadFailed lim"));

    // A dropped connection is a transport failure: reported once, not repeated.
    Fault drop;
    drop.kind = Fault::Kind::Drop;
    drop.request = "upload";
    service.addFault(drop);
    auto dropped = upload("drop1", "abcdef", 4);
    dropped->uploadContinue();
    ASSERT_TRUE(rt.runUntil([&] { return recorder->has("uploadDidFailed drop1"); }));
    rt.advance(60);
    EXPECT_EQ(requestsOf("upload"), 1u);
    EXPECT_TRUE(logged("VQ.IOS.SDK_VQFileTransfer_requestFailed_提示：无法连接服务器!"));
    EXPECT_EQ(row("upload", "drop1")->status, "wait");
}

TEST_F(FileTransferTest, DeleteNoticeAnswersTheDeleteDelegateEvenOnError) {
    auto t = upload("del1", "abc", 4);
    t->uploadContinue();
    ASSERT_TRUE(rt.runUntil([&] { return recorder->has("uploadDidFinish del1"); }));
    Fault f;
    f.request = "delete";
    service.addFault(f);
    t->deleteUploadFile();
    ASSERT_TRUE(rt.runUntil([&] { return recorder->has("deleteDone del1"); }));
    EXPECT_TRUE(fnd::files::exists(service.pathOf("del1")));
    const size_t events = recorder->events.size();
    t->deleteUploadFile();
    ASSERT_TRUE(rt.runUntil([&] { return recorder->events.size() > events; }));
    EXPECT_EQ(recorder->events.back(), "deleteDone del1");
    EXPECT_FALSE(fnd::files::exists(service.pathOf("del1")));
    EXPECT_EQ(fnd::stringMember(service.received().back().body, "datapacketcurrent"), "-1");

    auto empty = transfer("");
    empty->uploadFilePath = "/x";
    empty->deleteUploadFile();
    EXPECT_TRUE(logged("VQ.IOS.SDK_VQFileTransfer_deleteUploadFile_提示：输入参数不能为空"));
    EXPECT_FALSE(empty->requestInFlight());
}

TEST_F(FileTransferTest, RefusedPreparationsChangeNothing) {
    struct Case {
        std::string path;
        int64_t packet;
        std::string url, table, line;
    };
    const std::string src = fnd::pathJoin(rt.home(), "f");
    fnd::files::writeAtomic(src, "x");
    for (const Case& c : std::vector<Case>{
             {"", 4, "http://h/", "upload", "VQ.IOS.SDK_VQFileTransfer_uploadFile_提示：错误！上传路径为空!"},
             {src, 0, "http://h/", "upload",
              "VQ.IOS.SDK_VQFileTransfer_uploadFile_提示：错误！packetSize＝0!"},
             {src, 4, "", "upload", "VQ.IOS.SDK_VQFileTransfer_uploadFile_提示：错误！服务器地址为空！"},
             {src, 4, "http://h/", "upload\"; DROP TABLE upload; --", ""},
         }) {
        auto t = transfer("r1");
        t->uploadFile(c.path, c.packet, c.url, c.table);
        if (!c.line.empty()) {
            EXPECT_TRUE(logged(c.line)) << c.line;
        }
        EXPECT_TRUE(t->taskType.empty());
    }
    for (const auto& [folder, url, line] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"", "http://h/",
              "VQ.IOS.SDK_VQFileTransfer_downloadFileToPath_提示：本地文件保存路径不能为空！"},
             {"/d", "", "VQ.IOS.SDK_VQFileTransfer_downloadFileToPath_提示：服务器路径不能为空！"}}) {
        transfer("r1")->downloadFileToPath(folder, url, "download");
        EXPECT_TRUE(logged(line));
    }
    EXPECT_FALSE(row("upload", "r1"));
    EXPECT_FALSE(VQFileTransferDatabase::statement("files", "SELECT * FROM {T}"));
}

TEST_F(FileTransferTest, FinishedRowsAreNotSentAgainAndTablesAreMadeOnce) {
    auto t = upload("once", "abc", 4);
    EXPECT_TRUE(logged("VQ.IOS.SDK_VQFileTransfer_createTable_提示：列表不存在，新创建列表完成。"));
    t->uploadContinue();
    ASSERT_TRUE(rt.runUntil([&] { return recorder->has("uploadDidFinish once"); }));
    service.clearReceived();
    auto again = upload("once", "abc", 4);
    EXPECT_TRUE(logged("VQ.IOS.SDK_VQFileTransfer_createTable_提示：列表已存在，无需重新创建。"));
    EXPECT_TRUE(logged("VQ.IOS.SDK_VQFileTransfer_uploadFile_提示：该文件已有上传完成记录，无需再次上传"));
    again->uploadContinue();
    EXPECT_FALSE(again->requestInFlight());
    EXPECT_EQ(row("upload", "once")->status, "done");

    // An empty table answers every status question with no.
    EXPECT_FALSE(t->guidIsExist("zz", "unity"));
    EXPECT_FALSE(t->taskFinished("zz", "upload") || t->taskIsExecuting("zz", "upload") ||
                 t->taskIsStop("zz", "upload"));
    EXPECT_EQ(t->getDownloadFileLocalPath("zz"), "");
}

TEST_F(FileTransferTest, DatabaseFileHasTheLayoutAndNoKeyInTheClear) {
    upload("schema1", "abc", 4);
    download("schema2");
    const std::string db = fnd::pathJoin(fnd::documentsDirectory(), VQFileTransferDatabase::kFileName);
    for (const char* table : {"upload", "download"}) {
        const std::string info =
            run("sqlite3 -separator ' ' '" + db + "' \"PRAGMA table_info(" + table + ")\"");
        std::string expected;
        int i = 0;
        for (const auto& c : VQFileTransferDatabase::columns()) {
            const std::string type = c == "id" ? "INTEGER" : c == "status" ? "TXT" : "TEXT";
            expected += std::to_string(i) + " " + c + " " + type + " 0  " + (c == "id" ? "1" : "0") + "\n";
            ++i;
        }
        EXPECT_EQ(info, expected) << table;
    }
    const std::string dump = run("sqlite3 '" + db + "' .dump");
    EXPECT_NE(dump.find("schema1"), std::string::npos);
    EXPECT_EQ(dump.find(kDefaultKey), std::string::npos);
    EXPECT_EQ(dump.find(kDynamicKey), std::string::npos);
    for (const std::string& file : {db, db + "-wal"}) {
        const std::string raw = fnd::files::read(file).value_or("");
        EXPECT_EQ(raw.find(kDefaultKey), std::string::npos) << file;
        EXPECT_EQ(raw.find(kDynamicKey), std::string::npos) << file;
    }
    // The rows read the keys back through their handles.
    EXPECT_EQ(row("upload", "schema1")->defaultkey, kDefaultKey);
    EXPECT_EQ(row("download", "schema2")->dynamickey, kDynamicKey);
}

TEST_F(FileTransferTest, ResumedDownloadPutsTheTemporaryFileInAgreementWithTheRow) {
    // Stop after two of four packets, then spoil the temporary file the way a crash could.
    enum class Spoil { None, Longer, Shorter, Missing };
    const std::string bytes = patternBytes(4000);
    service.setDownloadPacketSize(1000);
    int i = 0;
    for (Spoil spoil : {Spoil::None, Spoil::Longer, Spoil::Shorter, Spoil::Missing}) {
        const std::string guid = "res" + std::to_string(i++);
        SCOPED_TRACE(guid);
        service.addFile(guid, bytes, ".r");
        Fault drop;
        drop.kind = Fault::Kind::Drop;
        drop.request = "download";
        drop.packet = 3;
        service.addFault(drop);
        auto t = download(guid);
        t->downloadContinue();
        ASSERT_TRUE(rt.runUntil([&] { return recorder->has("downloadFailed " + guid); }));
        const std::string temp = downloadDir() + "/" + guid + ".tmp";
        ASSERT_EQ(fnd::files::size(temp), 2000);
        if (spoil == Spoil::Longer) fnd::files::append(temp, bytes.substr(2000, 1000));
        if (spoil == Spoil::Shorter) fnd::files::writeAtomic(temp, bytes.substr(0, 500));
        if (spoil == Spoil::Missing) fnd::files::remove(temp);
        service.clearReceived();

        auto resumed = transfer(guid);
        resumed->downloadFilePath = downloadDir() + "/" + guid;
        resumed->tableName = "download";
        resumed->taskType = "download";
        resumed->postURLString = service.url();
        resumed->updateDataFromDownloadTable(guid);
        resumed->downloadContinue();
        ASSERT_TRUE(rt.runUntil([&] { return recorder->has("downloadDidFinish " + guid); }));
        EXPECT_EQ(sha256(*fnd::files::read(recorder->finishedPath)), sha256(bytes));
        const bool restarted = spoil == Spoil::Shorter || spoil == Spoil::Missing;
        EXPECT_EQ(requestsOf("info"), restarted ? 1u : 0u);
        EXPECT_EQ(requestsOf("download"), restarted ? 4u : 2u);
    }
}

}  // namespace
