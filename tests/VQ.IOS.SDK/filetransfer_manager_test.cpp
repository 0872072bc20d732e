// The task manager: the queue with its maximum, start/stop/restart/delete, status answers and
// alerts, and transfers that survive a stop and a restart from the database byte for byte.
#include "filetransfer_fixture.h"
#include "foundation/SecureKeyStore.h"

namespace {

using namespace fttest;
using Fault = sim::FileService::Fault;

// Adds a manager on top of the transfers. It reports to the same recorder, so the event lines read
// as in the tests without one.
class TasksManagerTest : public FileTransferTest {
  protected:
    std::shared_ptr<VQTasksManager> manager(int64_t maximum, const std::string& table) {
        auto m = std::make_shared<VQTasksManager>();
        // Ties the manager to one table; from then on it refuses tasks named for another.
        m->setMaxNumber(maximum, table);
        m->setVQTasksManagerDelegate(recorder);
        return m;
    }
    std::vector<std::string> alertMessages() {
        std::vector<std::string> out;
        // Title and message are joined in the order shown, so one comparison checks texts, order
        // and count.
        for (const auto& a : VQAlertRoute::shown()) out.push_back(a.title + "|" + a.message);
        return out;
    }
};

TEST_F(TasksManagerTest, QueueStartsUpToTheMaximumAndDrainsOneFinishAtATime) {
    auto m = manager(2, "upload");
    // The first packet of each upload is held back, so all three are running or waiting at once.
    Fault hold;
    hold.kind = Fault::Kind::Drop;
    hold.request = "upload";
    // Two drops use up the fault: one each for q1 and q2, while q3 has not sent anything yet.
    hold.times = 2;
    service.addFault(hold);
    std::vector<std::shared_ptr<VQFileTransfer>> ts;
    for (const char* g : {"q1", "q2", "q3"}) {
        ts.push_back(upload(g, patternBytes(3000), 1000));
        m->newTask(ts.back(), g, "upload");
    }
    // The maximum is 2, so q1 and q2 take the slots and q3 is left with a waiting row.
    EXPECT_EQ(m->getTaskArray(), 2);
    EXPECT_EQ(m->getStatus("q3"), "wait");
    ASSERT_TRUE(rt.runUntil(
        [&] { return recorder->has("uploadDidFailed q1") && recorder->has("uploadDidFailed q2"); }));
    // A failed transfer keeps its slot until it is stopped and started again.
    EXPECT_EQ(m->getStatus("q1"), "start");
    EXPECT_EQ(m->getTaskArray(), 2);
    m->stopOneTask("q1");
    EXPECT_EQ(m->getStatus("q1"), "stop");
    EXPECT_EQ(m->getStatus("q3"), "wait");  // stopping starts nothing
    // Both drops are spent by now, so this run of q1 goes through.
    m->startOneTask("q1");
    ASSERT_TRUE(rt.runUntil([&] { return recorder->has("uploadDidFinish q1"); }));
    // q1's finish started q3, rebuilt from its row.
    ASSERT_TRUE(rt.runUntil([&] { return recorder->has("uploadDidFinish q3"); }));
    // Of the three, q1 and q3 have finished and given up their slots; the failed q2 was never
    // stopped.
    EXPECT_EQ(m->getTaskArray(), 1);  // q2 still holds its slot
    // The service's copy is compared with a fresh call of patternBytes, which gives the same 3000
    // bytes again.
    EXPECT_EQ(*fnd::files::read(service.pathOf("q3")), patternBytes(3000));
    EXPECT_TRUE(recorder->has("sent 3000/3000 q3"));
}

TEST_F(TasksManagerTest, StatusQuestionsAndAlerts) {
    auto m = manager(0, "upload");  // never a free slot
    // The tips have to be on for the alerts compared below.
    m->showTips = true;
    auto t = upload("s1", "abc", 4);
    auto done = upload("s2", "abc", 4);
    // Empties the log so that logged() can match only what the manager writes from here on.
    fnd::Runtime::current().log().clear();

    // The manager is tied to "upload", so the other table name is refused before the queue is
    // looked at.
    m->newTask(t, "s1", "download");
    EXPECT_TRUE(logged("VQ.IOS.SDK_VQTasksManager_newTask_提示：任务与表不符合，停止操作。"));
    m->newTask(t, "s1", "upload");  // full: nothing at all
    EXPECT_EQ(m->getStatus("s1"), "wait");
    EXPECT_EQ(m->getTaskArray(), 0);

    auto db = VQFileTransferDatabase::sharedDatabase();
    // Marks s2 as finished straight in its row, without a transfer, because the manager answers
    // status questions from the database.
    db->execute(*VQFileTransferDatabase::statement("upload", "UPDATE {T} SET status = 'done' WHERE guid = ?"),
                {"s2"});
    m->startOneTask("nope");
    m->startOneTask("s2");
    m->startOneTask("s1");
    m->stopOneTask("s2");
    // The stop shows its alert, yet a finished task stays "done" and does not turn into "stop".
    EXPECT_EQ(m->getStatus("s2"), "done");
    m->stopOneTask("nope");
    m->newTask(done, "s2", "upload");
    // Seven alerts, one for each call above except the newTask on the full queue, which puts s1 in
    // line without a word.
    EXPECT_EQ(alertMessages(), (std::vector<std::string>{
                                   "加入队列提示|任务与表名不符合，停止操作",
                                   "提示|错误！任务还未实例化",
                                   "提示|该任务已完成，不需开启",
                                   "提示|该任务正在排队等待执行",
                                   "提示|任务已停止",
                                   "提示|错误！任务还未实例化",
                                   "加入队列提示|该任务已有完成记录",
                               }));
    // An unknown guid has no status at all, which differs from any status text.
    EXPECT_FALSE(m->getStatus("nope"));

    // An unknown table name keeps the previous table and maximum.
    m->setMaxNumber(5, "files");
    EXPECT_TRUE(logged(
        "VQ.IOS.SDK_VQTasksManager_setMaxNumber_提示：非法表名，只能为三种名:upload,download,unity。"));
    EXPECT_EQ(m->tableName, "upload");
    EXPECT_EQ(m->maxNumber(), 0);
}

TEST_F(TasksManagerTest, DeleteRemovesATasksTemporaryFileRowAndKeys) {
    service.setDownloadPacketSize(10);
    service.addFile("d1", patternBytes(50), ".x");
    Fault drop;
    drop.kind = Fault::Kind::Drop;
    drop.request = "download";
    // The file goes out as five packets of 10 bytes; losing the third leaves 20 bytes in the
    // temporary file.
    drop.packet = 3;
    service.addFault(drop);
    auto m = manager(1, "download");
    auto t = download("d1");
    m->newTask(t, "d1", "download");
    ASSERT_TRUE(rt.runUntil([&] { return recorder->has("downloadFailed d1"); }));
    const std::string temp = downloadDir() + "/d1.tmp";
    EXPECT_EQ(fnd::files::size(temp), 20);
    auto db = VQFileTransferDatabase::sharedDatabase();
    // The handle is fetched while the row exists, since after the delete nothing would lead to the
    // key any more.
    const auto handle = db->firstValue(
        *VQFileTransferDatabase::statement("download", "SELECT defaultkey FROM {T} WHERE guid = ?"), {"d1"});
    ASSERT_TRUE(handle && handle->rfind("vqks:", 0) == 0);
    // Shows that the key is really there, so its absence after the delete means something.
    ASSERT_TRUE(fnd::SecureKeyStore().get(handle->substr(5)));
    m->deleteOneTask("d1", "download");
    EXPECT_FALSE(fnd::SecureKeyStore().get(handle->substr(5)));
    EXPECT_FALSE(fnd::files::exists(temp));
    EXPECT_FALSE(m->getStatus("d1"));
    // The failed download still held the one slot, and deleting it gives the slot back.
    EXPECT_EQ(m->getTaskArray(), 0);
    EXPECT_TRUE(logged("VQ.IOS.SDK_VQTasksManager_deleteOneTask_提示：删除数据库记录成功。"));

    // An upload has no temporary file; its row and keys go all the same.
    auto um = manager(1, "upload");
    // This upload is prepared but never handed to the manager, so the delete has to work from the
    // database row alone.
    auto u = upload("u1", "abc", 4);
    const auto uploadHandle = db->firstValue(
        *VQFileTransferDatabase::statement("upload", "SELECT dynamickey FROM {T} WHERE guid = ?"), {"u1"});
    ASSERT_TRUE(uploadHandle && uploadHandle->rfind("vqks:", 0) == 0);
    um->deleteOneTask("u1", "upload");
    EXPECT_TRUE(logged("上传任务没有临时文件"));
    EXPECT_FALSE(um->getStatus("u1"));
    EXPECT_FALSE(fnd::SecureKeyStore().get(uploadHandle->substr(5)));
    // A guid without a row is only logged.
    um->deleteOneTask("none", "upload");
    EXPECT_TRUE(logged("没有该记录！！"));
}

TEST_F(TasksManagerTest, DeleteWithAnotherTablesNameChangesNothing) {
    service.setDownloadPacketSize(10);
    service.addFile("d2", patternBytes(50), ".x");
    Fault drop;
    drop.kind = Fault::Kind::Drop;
    drop.request = "download";
    drop.packet = 3;
    service.addFault(drop);
    // The task lives in "unity", while the manager below is tied to "download".
    auto t = download("d2", "unity");
    t->downloadContinue();
    ASSERT_TRUE(rt.runUntil([&] { return recorder->has("downloadFailed d2"); }));
    const std::string temp = downloadDir() + "/d2.tmp";
    // A real partial file and row must exist first, or a delete that went through would leave no
    // trace to notice.
    ASSERT_EQ(fnd::files::size(temp), 20);

    auto m = manager(1, "download");
    // The name given is the task's true table, but it is not the manager's own, and that alone
    // makes the manager refuse.
    m->deleteOneTask("d2", "unity");
    EXPECT_TRUE(logged("VQ.IOS.SDK_VQTasksManager_deleteOneTask_提示：任务与表名不符合，停止操作"));
    EXPECT_EQ(fnd::files::size(temp), 20);
    auto r = row("unity", "d2");
    ASSERT_TRUE(r);
    // Getting the key texts back shows that the stored keys survived as well as the row.
    EXPECT_EQ(r->defaultkey, kDefaultKey);
    EXPECT_EQ(r->dynamickey, kDynamicKey);
}

// Stops mid-file, lets the manager go, closes the database as the end of the process would,
// and resumes with a new manager from the rows alone.
TEST_F(TasksManagerTest, TransfersResumeAfterARestartByteForByte) {
    struct Case {
        std::string table;
        bool stopByTask;  // else the service drops the connection
    };
    const std::string bytes = patternBytes(2 << 20, 11);
    // 2 MiB in packets of 256 KiB makes 8 packets, enough to stop in the middle and still have
    // some left.
    const int64_t packet = 256 << 10;
    service.setDownloadPacketSize(static_cast<size_t>(packet));
    ASSERT_TRUE(service.addFile("big-down", bytes, ".dat"));
    for (const Case& c : std::vector<Case>{{"upload", true}, {"download", false}}) {
        SCOPED_TRACE(c.table);
        const std::string guid = c.table == "upload" ? "big-up" : "big-down";
        {
            auto m = manager(1, c.table);
            auto t = c.table == "upload" ? upload(guid, bytes, packet) : download(guid);
            if (!c.stopByTask) {
                Fault drop;
                // The service handles packet 4 and then cuts the connection, so the client has
                // three packets and never sees the reply to the fourth.
                drop.kind = Fault::Kind::DropAfterHandling;
                drop.request = "download";
                drop.packet = 4;
                service.addFault(drop);
            }
            m->newTask(t, guid, c.table);
            if (c.stopByTask) {
                // The upload case comes first, so sent is still empty when it starts and three
                // entries mean three reports of this very upload.
                ASSERT_TRUE(rt.runUntil([&] { return recorder->sent.size() >= 3; }));
                m->stopOneTask(guid);
            } else {
                ASSERT_TRUE(rt.runUntil([&] { return recorder->has("downloadFailed " + guid); }));
            }
            // Replies on their way are handled before the manager and the transfer go out of scope
            // at the end of this block.
            rt.runUntilIdle();
        }
        // The next use opens the database from its file again, so nothing held in memory can help
        // the resumed run.
        VQFileTransferDatabase::closeShared();
        const auto stored = row(c.table, guid);
        ASSERT_TRUE(stored);
        // An offset of 0 or of the full size would mean that the transfer was not caught mid-file
        // and the rest proves nothing.
        EXPECT_NE(stored->offset, "0");
        EXPECT_NE(stored->offset, std::to_string(bytes.size()));
        // Cleared so that the last check counts the resumed run alone: a full run takes at least 8
        // requests, so this one has to manage with fewer.
        service.clearReceived();

        auto m = manager(1, c.table);  // stops whatever the old run left "start"
        // The dropped download was left as "start", since a failure does not change the status.
        // Setting the maximum turned it into "stop", from where it can be started again.
        EXPECT_EQ(m->getStatus(guid), "stop");
        // The old transfer object is gone, so the manager has to build a new one from the row.
        m->startAllTasks();
        const std::string fin = c.table == "upload" ? "uploadDidFinish " : "downloadDidFinish ";
        ASSERT_TRUE(rt.runUntil([&] { return recorder->has(fin + guid); }));
        EXPECT_EQ(m->getStatus(guid), "done");
        // An upload is judged by the service's copy, a download by the file at the path that was
        // reported.
        const std::string result = c.table == "upload" ? *fnd::files::read(service.pathOf(guid))
                                                       : *fnd::files::read(recorder->finishedPath);
        EXPECT_EQ(sha256(result), sha256(bytes));
        // The resumed run did not start over.
        EXPECT_LT(service.received().size(), static_cast<size_t>(bytes.size() / packet));
    }
}

TEST_F(TasksManagerTest, RowWithPlainKeysFromAnOlderVersionStillRuns) {
    auto t = upload("old1", "older bytes", 4);
    auto db = VQFileTransferDatabase::sharedDatabase();
    // Writes the bare keys over the "vqks:" handles; a value without that prefix has to be taken
    // as the key itself.
    ASSERT_TRUE(db->execute(*VQFileTransferDatabase::statement(
                                "upload", "UPDATE {T} SET dynamickey = ?, defaultkey = ? WHERE guid = ?"),
                            {kDynamicKey, kDefaultKey, "old1"}));
    // With the prepared transfer gone, the keys can come only from the row.
    t.reset();
    auto m = manager(1, "upload");
    m->startAllTasks();
    ASSERT_TRUE(rt.runUntil([&] { return recorder->has("uploadDidFinish old1"); }));
    EXPECT_EQ(*fnd::files::read(service.pathOf("old1")), "older bytes");
    // The first request already used the dynamic key, so the bare value was read and used as it
    // stands.
    EXPECT_TRUE(service.received().front().underDynamicKey);
}

}  // namespace
