#pragma once
// Runs the file transfers of one task table as a queue: at most `maxNumber` run at once, the
// others wait in the table with status "wait", and each finished transfer starts the next
// waiting one. The queue itself lives in the table; the manager keeps only the running list.
//
// Create with std::make_shared (the manager hands itself to its transfers as their delegate).

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "VQ.IOS.SDK/VQFileTransfer.h"
#include "VQ.IOS.SDK/VQFileTransmissionDelegate.h"

class VQTasksManagerDelegate {
  public:
    virtual ~VQTasksManagerDelegate() = default;
    virtual void VQTMuploadDidSendBytes(int64_t bytes, int64_t ofTotalByte, const std::string& withGuid) = 0;
    virtual void VQTMuploadDidFinish(const std::string& guid) = 0;
    virtual void VQTMuploadDidFailed(const std::string& guid) = 0;
    virtual void VQTMdownloadFileSize(const std::string& fileSize, float percentage, int64_t offset,
                                      const std::string& withGuid) = 0;
    virtual void VQTMdownloadDidFinish(const std::string& path, const std::string& withGuid) = 0;
    virtual void VQTMdownloadFailed(const std::string& guid) = 0;
};

class VQTasksManager : public VQFileTransmissionDelegate,
                       public std::enable_shared_from_this<VQTasksManager> {
  public:
    VQTasksManager() = default;

    std::string tableName;
    bool showTips = false;
    void setVQTasksManagerDelegate(std::weak_ptr<VQTasksManagerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    void setMaxNumber(int64_t maximum, const std::string& table);
    int64_t maxNumber() const { return maxNumber_; }
    bool tasksArrayIsFull();
    void newTask(const std::shared_ptr<VQFileTransfer>& transfer, const std::string& guid,
                 const std::string& table);
    void startOneTask(const std::string& guid);
    void stopOneTask(const std::string& guid);
    void startNextTask();
    void startAllTasks();
    void stopAllTasks();
    void deleteOneTask(const std::string& guid, const std::string& table);
    void removeOneTaskFromArray(const std::string& guid);
    // The row's status in the manager's table; nothing when there is no row.
    std::optional<std::string> getStatus(const std::string& guid);
    int64_t getTaskArray();
    void showAlertView(const std::string& message);
    // The running transfers, in the order they were started.
    std::vector<std::shared_ptr<VQFileTransfer>> runningTasks();

    // ---- VQFileTransmissionDelegate ----
    void uploadDidFinish(const std::string& guid) override;
    void uploadDidFailed(const std::string& guid) override;
    void uploadDidSendBytes(int64_t bytes, int64_t ofTotalByte, const std::string& withGuid) override;
    void downloadDidFinish(const std::string& path, const std::string& withGuid) override;
    void downloadFailed(const std::string& guid) override;
    void downloadFileSize(const std::string& fileSize, float percentage, int64_t offset,
                          const std::string& withGuid) override;

  private:
    bool setStatus(const std::string& guid, const std::string& status);
    std::vector<std::string> guidsWithStatus(const char* status);
    void tip(const std::string& title, const std::string& message);

    int64_t maxNumber_ = 0;
    std::vector<std::shared_ptr<VQFileTransfer>> taskArray_;
    // Guards the running list; held across the calls that start and stop tasks.
    std::recursive_mutex lock_;
    std::weak_ptr<VQTasksManagerDelegate> delegate_;
};
