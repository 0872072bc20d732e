#pragma once
// One file moved between the phone and the service's file server in numbered packets. Every
// packet is one asynchronous form POST (field "json") carrying a three-layer envelope: the body
// under the body key, the data layer under the default key, the plain outer layer. Progress is
// kept in the task row, so a stopped or interrupted transfer continues where it stopped.
//
// Create with std::make_shared; all operations run on the main thread, replies arrive there.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "VQ.IOS.SDK/VQFileTransmissionDelegate.h"
#include "foundation/Value.h"

namespace net {
class HttpTask;
struct HttpResponse;
}  // namespace net

class VQFileTransfer : public std::enable_shared_from_this<VQFileTransfer> {
  public:
    // An error answer is sent again this many times, with a growing pause, before the delegate
    // hears of a failure.
    static constexpr int kMaxErrorRepeats = 5;
    static constexpr double kFirstRepeatDelay = 1.0;
    static constexpr double kRequestTimeout = 30.0;
    // The service's "download not allowed at this level" answer.
    static constexpr const char* kDownloadLevelLimited = "10040010";

    VQFileTransfer();
    ~VQFileTransfer();
    VQFileTransfer(const VQFileTransfer&) = delete;
    VQFileTransfer& operator=(const VQFileTransfer&) = delete;

    // ---- set by the caller before preparing ----
    std::string protocolVersion;
    std::string encryptType;
    std::string compressType;
    std::string user;
    std::string isDefault;  // integer value 0 picks the dynamic key for the body
    std::string deviceToken;
    std::string guid;
    std::string fileType;
    std::string fileSize;
    std::string dataPacketCount;
    std::string dataPacketCurrent;
    std::string modulecode;
    std::string fileseculevel;
    std::string dynamicKey;
    std::string defaultKey;
    std::string uploadFilePath;
    std::string downloadFilePath;
    std::string postURLString;

    // ---- progress ----
    uint64_t offset = 0;
    int64_t packetLength = 0;
    fnd::Bytes content;
    fnd::Bytes downloadFileData;
    std::string taskType;
    std::string tableName;

    // ---- the last request built ----
    // None of these three is kept for an upload packet (nor its content in bodyDictionary): its
    // layers are written from the bytes and ciphers at once.
    std::string bodyString;
    std::string dataString;
    std::optional<std::string> jsonString;
    fnd::Value dataDictionary;
    fnd::Value bodyDictionary;

    // Not retained.
    void setVQFileTransmissionDelegate(std::weak_ptr<VQFileTransmissionDelegate> delegate) {
        transmissionDelegate_ = std::move(delegate);
    }
    void setVQFileTransmissionDeleteDelegate(std::weak_ptr<VQFileTransmissionDeleteDelegate> delegate) {
        deleteDelegate_ = std::move(delegate);
    }
    std::shared_ptr<VQFileTransmissionDelegate> transmissionDelegate() const {
        return transmissionDelegate_.lock();
    }

    // ---- preparing and driving ----
    void uploadFile(const std::string& path, int64_t eachPacketSize, const std::string& postUrl,
                    const std::string& tableName);
    void downloadFileToPath(const std::string& folder, const std::string& postUrl,
                            const std::string& tableName);
    void taskContinue(const std::string& type);
    void taskStop(const std::string& type);
    void uploadContinue();
    void downloadContinue();
    void uploadStop();
    void downloadStop();
    void deleteUploadFile();
    void loadTempData();
    bool requestInFlight() const { return static_cast<bool>(request_); }

    // ---- reply handling ----
    void requestFinished(net::HttpTask& request, const net::HttpResponse& response);
    void requestFailed(net::HttpTask& request);

    // ---- envelopes ----
    void buildUploadJsonString();
    void buildDownloadJsonString();
    void buildUploadDeleteJsonString();
    void buildUploadDataString();
    void buildDownloadDataString();
    void buildUploadDeleteDataString();
    void buildUploadBodyString();
    void buildDownloadBodyString();
    void buildUploadDeleteBodyString();

    // ---- the task row ----
    bool createTable(const std::string& table);
    bool insertUploadTask(const std::string& table);
    bool insertDownloadTask(const std::string& table);
    bool updateUploadTask(const std::string& table);
    bool updateDownloadTask(const std::string& table);
    void updateDataFromUploadTable(const std::string& guid);
    void updateDataFromDownloadTable(const std::string& guid);
    std::string getDownloadFileLocalPath(const std::string& guid);
    void printTable(const std::string& table);
    bool guidIsExist(const std::string& guid, const std::string& table);
    bool taskFinished(const std::string& guid, const std::string& table);
    bool taskIsExecuting(const std::string& guid, const std::string& table);
    bool taskIsStop(const std::string& guid, const std::string& table);

    // A reply's "filetype" that may end a local file name: no separator, no "..", no NUL, short.
    static bool isPlainFileSuffix(const std::string& suffix);

  private:
    enum class Kind { Upload, Download, Delete };
    void send(long tag);
    void cancelRequest();
    void sealEnvelope(Kind kind);
    // The request's form body from the data layer's cipher.
    void buildFormBody();
    // The body layer's cipher and its Base64 text.
    void sealBody(const fnd::Value& body, const char* op);
    std::string bodyKey(const char* op);
    bool rowStatusIs(const std::string& guid, const std::string& table, const char* status);
    // A repeat after an error answer, or the failure once the repeats are used up.
    void repeatAfterError(long tag);
    void fail(long tag);
    void handleUploadReply(const fnd::Value& result);
    void handleDownloadReply(const fnd::Value& result);
    // Frees the key-store entries of this task's finished row.
    void releaseKeys(const std::string& table);
    // Puts a resumed download's temporary file and stored progress in agreement.
    void reconcileTempFile();

    std::shared_ptr<net::HttpTask> request_;
    std::weak_ptr<VQFileTransmissionDelegate> transmissionDelegate_;
    std::weak_ptr<VQFileTransmissionDeleteDelegate> deleteDelegate_;
    int errorRepeats_ = 0;
    // The last body and data layers built, encrypted, and the form body that carries them.
    std::string bodyCipher_;
    std::string dataCipher_;
    std::string formBody_;
    // Bumped by every stop and send, so a pending repeat of an older request does nothing.
    uint64_t generation_ = 0;
};
