/*
 * Moves rows of one task table between "wait", "start" and "stop" and holds the running transfers
 * in taskArray_. A transfer starts either through newTask, which is given one, or through
 * startNextTask, which rebuilds one from the waiting row with the lowest id; both make the manager
 * its delegate. The finish callbacks take the transfer off the list and call startNextTask, which
 * keeps the queue going. Call setMaxNumber first: until then the limit is 0 and nothing starts.
 * The lock is recursive because these methods call each other while holding it.
 */
#include "VQ.IOS.SDK/VQTasksManager.h"

#include "VQ.IOS.SDK/VQAlertRoute.h"
#include "VQ.IOS.SDK/VQFileTransferDatabase.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/Value.h"

namespace {

constexpr const char* kClass = "VQTasksManager";
constexpr const char* kQueueTitle = "加入队列提示";
constexpr const char* kTipTitle = "提示";
constexpr const char* kNotCreated = "错误！任务还未实例化";
constexpr const char* kTableMismatch = "任务与表名不符合，停止操作";

void logOp(std::string_view op, std::string_view text) {
    fnd::sdkLog(kClass, op, std::string("提示：") + std::string(text));
}

}  // namespace

// Alerts appear only when showTips is set, which it is not by default; the log lines are written
// either way.
void VQTasksManager::tip(const std::string& title, const std::string& message) {
    if (!showTips) return;
    VQAlertRoute::show({title, message, {"确定"}});
}

void VQTasksManager::showAlertView(const std::string& message) {
    tip(kTipTitle, message);
}

void VQTasksManager::setMaxNumber(int64_t maximum, const std::string& table) {
    if (!VQFileTransferDatabase::isTableName(table)) {
        logOp("setMaxNumber", "非法表名，只能为三种名:upload,download,unity。");
        return;
    }
    // Both fields must be set before stopAllTasks, which works on the rows of `tableName`. Rows
    // still marked "start" or "wait" in that table thus become "stop", and nothing runs until a
    // task is started again.
    maxNumber_ = maximum;
    tableName = table;
    stopAllTasks();
}

bool VQTasksManager::tasksArrayIsFull() {
    std::lock_guard guard(lock_);
    // With a limit of 3, two running transfers leave room and three do not. The size is cast so
    // the comparison is signed: a negative limit counts as full instead of turning into a huge
    // unsigned number.
    return static_cast<int64_t>(taskArray_.size()) >= maxNumber_;
}

bool VQTasksManager::setStatus(const std::string& guid, const std::string& status) {
    // The table name goes through statement() because SQL cannot bind a name to a `?`; the values
    // are bound. Without a database or a statement the call returns false and runs nothing.
    auto db = VQFileTransferDatabase::sharedDatabase();
    auto sql = VQFileTransferDatabase::statement(tableName, "UPDATE {T} SET status = ? WHERE guid = ?");
    return db && sql && db->execute(*sql, {status, guid});
}

std::optional<std::string> VQTasksManager::getStatus(const std::string& guid) {
    auto db = VQFileTransferDatabase::sharedDatabase();
    auto sql = VQFileTransferDatabase::statement(tableName,
                                                 "SELECT status FROM {T} WHERE guid = ? ORDER BY id LIMIT 1");
    if (!db || !sql) return std::nullopt;
    return db->firstValue(*sql, {guid});
}

// Returns a finished list of guids, so callers can change the status of the rows while they loop
// over it.
std::vector<std::string> VQTasksManager::guidsWithStatus(const char* status) {
    std::vector<std::string> out;
    auto db = VQFileTransferDatabase::sharedDatabase();
    auto sql = VQFileTransferDatabase::statement(tableName, "SELECT * FROM {T} WHERE status = ? ORDER BY id");
    if (!db || !sql) return out;
    if (auto rows = db->query(*sql, {status})) {
        for (const auto& row : *rows) out.push_back(row.at("guid"));
    }
    return out;
}

void VQTasksManager::newTask(const std::shared_ptr<VQFileTransfer>& transfer, const std::string& /*guid*/,
                             const std::string& table) {
    std::lock_guard guard(lock_);
    if (!transfer) return;
    if (table != tableName) {
        logOp("newTask", "任务与表不符合，停止操作。");
        tip(kQueueTitle, kTableMismatch);
        return;
    }
    // The status is looked up by the transfer's own guid. With no row the optional is empty and
    // equals none of the texts below, so the transfer is treated as new.
    const auto status = getStatus(transfer->guid);
    if (status == "done") {
        logOp("newTask", "该任务已有完成记录。");
        tip(kQueueTitle, "该任务已有完成记录");
        return;
    }
    if (status == "start") {
        logOp("newTask", "该任务正在队列中执行。");
        tip(kQueueTitle, "该任务正在队列中执行");
        return;
    }
    // A full queue leaves the row as it is; one with status "wait" can be picked up later by
    // startNextTask.
    if (tasksArrayIsFull()) return;
    logOp("newTask", "队列未满，可以插入任务。");
    // A stopped task takes its data from its table row again before it goes on. Other statuses use
    // the transfer as the caller filled it.
    if (status == "stop") {
        if (transfer->taskType == "upload") {
            transfer->updateDataFromUploadTable(transfer->guid);
        } else if (transfer->taskType == "download") {
            transfer->updateDataFromDownloadTable(transfer->guid);
        } else {
            logOp("newTask", "错误任务类型，必须为download或upload。");
        }
    }
    logOp("newTask", setStatus(transfer->guid, "start") ? "更新表格成功。" : "更新表格失败。");
    // The transfer joins the list before it starts, so a finish callback that comes at once finds
    // it there to remove. It gets the manager only as a weak pointer, so the two do not keep each
    // other alive.
    taskArray_.push_back(transfer);
    transfer->setVQFileTransmissionDelegate(weak_from_this());
    transfer->taskContinue(transfer->taskType);
    logOp("newTask", "新任务已成功加入队列并启动。");
    tip(kQueueTitle, "新任务已成功加入队列并启动");
}

void VQTasksManager::startNextTask() {
    // Held from the search for a waiting row until that row is marked "start"; otherwise two
    // transfers finishing together could both pick the same row.
    std::lock_guard guard(lock_);
    if (tasksArrayIsFull()) return;
    auto db = VQFileTransferDatabase::sharedDatabase();
    auto sql = VQFileTransferDatabase::statement(tableName,
                                                 "SELECT guid FROM {T} WHERE status = ? ORDER BY id LIMIT 1");
    const auto guid = db && sql ? db->firstValue(*sql, {"wait"}) : std::nullopt;
    if (!guid) {
        logOp("startNextTask", "无额外等待任务。");
        return;
    }
    logOp("startNextTask", "guid = " + *guid);
    // `db` cannot be null here, because a guid is only found through it.
    auto row = db->record(tableName, *guid);
    if (!row) return;

    auto transfer = std::make_shared<VQFileTransfer>();
    transfer->protocolVersion = row->protocolversion;
    transfer->encryptType = row->encrytype;
    transfer->user = row->user;
    transfer->isDefault = row->isdefault;
    transfer->deviceToken = row->devicetoken;
    transfer->guid = row->guid;
    transfer->modulecode = row->modulecode;
    transfer->compressType = row->compresstype;
    transfer->fileType = row->filetype;
    transfer->fileSize = row->filesize;
    // A negative stored offset becomes 0; cast straight to unsigned, -1 would turn into
    // 18446744073709551615.
    transfer->offset = static_cast<uint64_t>(std::max<long long>(fnd::longLongValue(row->offset), 0));
    transfer->dataPacketCurrent = row->datapacketcurrent;
    transfer->dataPacketCount = row->datapacketcount;
    transfer->dynamicKey = row->dynamickey;
    transfer->defaultKey = row->defaultkey;
    transfer->postURLString = row->posturlstring;
    transfer->uploadFilePath = row->uploadfilepath;
    transfer->downloadFilePath = row->downloadfilepath;
    transfer->taskType = row->tasktpye;
    transfer->tableName = row->tablename;
    transfer->packetLength = fnd::integerValue(row->packetlength);
    if (transfer->taskType == "download") transfer->updateDataFromDownloadTable(transfer->guid);
    logOp("startNextTask", "从数据库读取记录数据成功。");

    setStatus(transfer->guid, "start");
    taskArray_.push_back(transfer);
    transfer->setVQFileTransmissionDelegate(weak_from_this());
    transfer->taskContinue(transfer->taskType);
}

void VQTasksManager::startOneTask(const std::string& guid) {
    std::lock_guard guard(lock_);
    const auto status = getStatus(guid);
    if (!status) {
        logOp("startOneTask", "出错，找不到该状态。");
        showAlertView(kNotCreated);
    } else if (*status == "done") {
        logOp("startOneTask", "该任务已完成，不需开启。");
        showAlertView("该任务已完成，不需开启");
    } else if (*status == "start") {
        logOp("startOneTask", "该任务已在队列中，正在执行。");
        showAlertView("该任务已在队列中，正在执行");
    } else if (*status == "wait") {
        logOp("startOneTask", "该任务正在排队等待执行。");
        showAlertView("该任务正在排队等待执行");
    } else if (*status == "stop") {
        logOp("startOneTask", "正准备将该任务设置为等待。");
        showAlertView("该任务正在开始执行");
        // The task only joins the waiting rows, and startNextTask takes the lowest id. If row 3
        // already waits when row 7 is started here, row 3 runs first and row 7 stays in "wait"
        // until a slot frees up. With a full list nothing starts now.
        if (setStatus(guid, "wait")) startNextTask();
    }
}

void VQTasksManager::stopOneTask(const std::string& guid) {
    std::lock_guard guard(lock_);
    const auto status = getStatus(guid);
    if (!status) {
        logOp("stopOneTask", "status ＝ nil，error!。");
        showAlertView(kNotCreated);
        return;
    }
    if (*status == "start") {
        for (auto it = taskArray_.begin(); it != taskArray_.end(); ++it) {
            if ((*it)->guid == guid) {
                // This copy keeps the transfer alive after erase drops the list's pointer. The
                // loop must end right after the erase, which invalidates `it`.
                auto transfer = *it;
                transfer->taskStop(transfer->taskType);
                taskArray_.erase(it);
                break;
            }
        }
    }
    // A finished task keeps "done", so a stop cannot make it startable again. A waiting task has
    // no transfer in the list and only changes its status here.
    if (*status != "done" && *status != "stop") {
        logOp("stopOneTask",
              setStatus(guid, "stop") ? "stopOneTask更新数据库成功。" : "stopOneTask更新数据库失败。");
    }
    showAlertView("任务已停止");
}

void VQTasksManager::startAllTasks() {
    for (const auto& guid : guidsWithStatus("stop")) startOneTask(guid);
}

void VQTasksManager::stopAllTasks() {
    // Waiting rows are stopped first: a transfer that finishes during the second loop calls
    // startNextTask, which then finds none of them to start.
    for (const auto& guid : guidsWithStatus("wait")) stopOneTask(guid);
    for (const auto& guid : guidsWithStatus("start")) stopOneTask(guid);
    std::lock_guard guard(lock_);
    // Catches transfers still listed although their guid was not among the "start" rows of the
    // current table, for instance ones begun under an earlier table name. Only the transfers are
    // stopped here; no row is changed.
    for (const auto& transfer : taskArray_) transfer->taskStop(transfer->taskType);
    taskArray_.clear();
}

void VQTasksManager::deleteOneTask(const std::string& guid, const std::string& table) {
    if (table != tableName) {
        // Another table's row would outlive its file and keys.
        logOp("deleteOneTask", kTableMismatch);
        return;
    }
    // The transfer is stopped before its temporary file and row are removed, so it is not left
    // running without them.
    stopOneTask(guid);
    auto db = VQFileTransferDatabase::sharedDatabase();
    auto sql = VQFileTransferDatabase::statement(
        table,
        "SELECT tempfilepath, tasktpye, dynamickey, defaultkey FROM {T} WHERE guid = ? ORDER BY id LIMIT 1");
    auto rows = db && sql ? db->query(*sql, {guid}) : std::nullopt;
    if (!rows || rows->empty()) {
        fnd::log("没有该记录！！");
        return;
    }
    // `row` refers into the local `rows`, so the key handles can still be read after the DELETE
    // below.
    const auto& row = rows->front();
    if (row.at("tasktpye") != "download") {
        fnd::log("上传任务没有临时文件");
    } else {
        const std::string& temp = row.at("tempfilepath");
        // The text "nil" stands for no path, just as an empty one does.
        if (!temp.empty() && temp != "nil") fnd::files::remove(temp);
    }
    // A deleted upload goes too: a row left behind would hold key-store entries nobody frees.
    auto del = VQFileTransferDatabase::statement(tableName, "DELETE FROM {T} WHERE guid = ?");
    fnd::log(del ? *del : std::string("DELETE"));
    const bool ok = del && db->execute(*del, {guid});
    // The keys are released only once the row is gone; a row that survives a failed DELETE still
    // refers to them.
    if (ok) {
        // The row was the only holder of its key handles.
        VQFileTransferDatabase::forgetKey(row.at("dynamickey"));
        VQFileTransferDatabase::forgetKey(row.at("defaultkey"));
    }
    logOp("deleteOneTask", ok ? "删除数据库记录成功。" : "删除数据库记录失败。");
}

void VQTasksManager::removeOneTaskFromArray(const std::string& guid) {
    std::lock_guard guard(lock_);
    for (auto it = taskArray_.begin(); it != taskArray_.end(); ++it) {
        if ((*it)->guid == guid) {
            taskArray_.erase(it);
            return;
        }
    }
}

// Returns the number of running transfers, not the list; runningTasks gives the list.
int64_t VQTasksManager::getTaskArray() {
    std::lock_guard guard(lock_);
    return static_cast<int64_t>(taskArray_.size());
}

std::vector<std::shared_ptr<VQFileTransfer>> VQTasksManager::runningTasks() {
    std::lock_guard guard(lock_);
    // The copy shares ownership, so a caller can go through it without the lock even while
    // transfers are taken off the real list.
    return taskArray_;
}

// ---- the transfers' callbacks ----

void VQTasksManager::uploadDidSendBytes(int64_t bytes, int64_t ofTotalByte, const std::string& withGuid) {
    // The delegate is held weakly; once it is gone the report is dropped. No lock is taken for it.
    if (auto d = delegate_.lock()) d->VQTMuploadDidSendBytes(bytes, ofTotalByte, withGuid);
}

void VQTasksManager::uploadDidFinish(const std::string& guid) {
    const std::string g = guid;  // the transfer that owns the text may go in the next line
    if (auto d = delegate_.lock()) d->VQTMuploadDidFinish(g);
    // The slot must be free before startNextTask looks: with a limit of 2 and two running, the
    // list would still count as full and no waiting task would start.
    removeOneTaskFromArray(g);
    startNextTask();
}

void VQTasksManager::uploadDidFailed(const std::string& guid) {
    if (auto d = delegate_.lock()) d->VQTMuploadDidFailed(guid);
}

void VQTasksManager::downloadFileSize(const std::string& fileSize, float percentage, int64_t offset,
                                      const std::string& withGuid) {
    if (auto d = delegate_.lock()) d->VQTMdownloadFileSize(fileSize, percentage, offset, withGuid);
}

void VQTasksManager::downloadDidFinish(const std::string& path, const std::string& withGuid) {
    // Both texts are copied because the transfer that owns them may be destroyed when it leaves
    // the list. Here the removal comes before the delegate call, so the delegate already sees the
    // shorter list.
    const std::string p = path;
    const std::string g = withGuid;
    removeOneTaskFromArray(g);
    if (auto d = delegate_.lock()) d->VQTMdownloadDidFinish(p, g);
    startNextTask();
}

void VQTasksManager::downloadFailed(const std::string& guid) {
    if (auto d = delegate_.lock()) d->VQTMdownloadFailed(guid);
}
