/*
 * Moves one file to or from the service in numbered packets, one request at a time, and records
 * the progress in a database row so that a transfer can resume. A task is first prepared by
 * inserting its row, then driven: a continue call builds the encrypted envelope, send posts it,
 * and the reply handler advances the packet number and offset, stores them and continues with the
 * next packet. Error replies are repeated after growing delays, while a failed connection ends the
 * run at once. The generation counter and the identity of the current request keep stale replies
 * and old timers from acting on newer work.
 */
#include "VQ.IOS.SDK/VQFileTransfer.h"

#include <algorithm>
#include <utility>

#include "VQ.IOS.SDK/DataEncryption.h"
#include "VQ.IOS.SDK/VQEnvelope.h"
#include "VQ.IOS.SDK/VQFileTransferDatabase.h"
#include "VQ.IOS.SDK/VQFileTransferReply.h"
#include "VQ.IOS.SDK/VQSecurityUtil.h"
#include "foundation/Base64.h"
#include "foundation/FileWrites.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/Text.h"
#include "net/HttpClient.h"

namespace {

constexpr const char* kClass = "VQFileTransfer";
constexpr size_t kMaxFileSuffix = 32;

void logOp(std::string_view op, std::string_view text) {
    fnd::sdkLog(kClass, op, std::string("提示：") + std::string(text));
}

std::string decimal(long long v) {
    return std::to_string(v);
}

bool isDecimal(std::string_view text) {
    // At most 18 digits, so the number fits a signed 64-bit integer without overflow.
    return !text.empty() && text.size() < 19 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "nil" is the text that a row stores for a path it does not have, so it counts as no path.
bool namesTempFile(const std::string& path) {
    return !path.empty() && path != "nil";
}

// Where a layer's Base64 goes: the last members of the body and data layers.
const fnd::Value::json_pointer kContent("/content");
const fnd::Value::json_pointer kBody("/body");

}  // namespace

VQFileTransfer::VQFileTransfer() = default;

VQFileTransfer::~VQFileTransfer() {
    cancelRequest();
}

// An empty suffix passes and gives a file named by the guid alone. The suffix is joined to the
// path without adding a dot, so it has to bring its own.
bool VQFileTransfer::isPlainFileSuffix(const std::string& suffix) {
    if (suffix.size() > kMaxFileSuffix) return false;
    if (suffix.find('/') != std::string::npos || suffix.find('\\') != std::string::npos) return false;
    if (suffix.find('\0') != std::string::npos || suffix.find("..") != std::string::npos) return false;
    return true;
}

// ---- preparing ----

void VQFileTransfer::uploadFile(const std::string& path, int64_t eachPacketSize, const std::string& postUrl,
                                const std::string& table) {
    if (path.empty()) {
        logOp("uploadFile", "错误！上传路径为空!");
        return;
    }
    if (eachPacketSize == 0) {
        logOp("uploadFile", "错误！packetSize＝0!");
        return;
    }
    if (postUrl.empty()) {
        logOp("uploadFile", "错误！服务器地址为空！");
        return;
    }
    // SQL cannot bind a table name as a parameter; the name becomes part of the statement text, so
    // it is checked before any use.
    if (!VQFileTransferDatabase::isTableName(table)) return;
    tableName = table;
    taskType = "upload";
    postURLString = postUrl;
    uploadFilePath = path;

    // A file whose size cannot be read counts as 0 bytes here; the failure shows later, when the
    // packet is read.
    const uint64_t size = static_cast<uint64_t>(fnd::files::size(path).value_or(0));
    fileSize = decimal(static_cast<long long>(size));
    const uint64_t packet = static_cast<uint64_t>(eachPacketSize);
    // Rounds up so that the rest gets its own packet: 2500 bytes in packets of 1000 make 2 + 1 =
    // 3.
    dataPacketCount = decimal(static_cast<long long>(size / packet + (size % packet ? 1 : 0)));
    dataPacketCurrent = "1";
    packetLength = eachPacketSize;
    offset = 0;

    createTable(table);
    // The guid must be set before this call. A row already there is kept as it is, so its stored
    // progress survives; updateDataFromUploadTable brings that progress back into the fields.
    if (guidIsExist(guid, table)) {
        if (taskFinished(guid, table)) logOp("uploadFile", "该文件已有上传完成记录，无需再次上传");
        return;
    }
    insertUploadTask(table);
}

void VQFileTransfer::downloadFileToPath(const std::string& folder, const std::string& postUrl,
                                        const std::string& table) {
    if (folder.empty()) {
        logOp("downloadFileToPath", "本地文件保存路径不能为空！");
        return;
    }
    if (postUrl.empty()) {
        logOp("downloadFileToPath", "服务器路径不能为空！");
        return;
    }
    if (!VQFileTransferDatabase::isTableName(table)) return;
    tableName = table;
    taskType = "download";
    postURLString = postUrl;
    // The path has no suffix yet, because the file type comes with the reply. The temporary file
    // adds ".tmp" to it and the finished file adds the type.
    downloadFilePath = folder + "/" + guid;
    // Packet -1 of -1 asks for the file information first; the reply to it supplies the real count
    // and sets the current packet to 1.
    dataPacketCount = "-1";
    dataPacketCurrent = "-1";
    offset = 0;

    createTable(table);
    // As with uploads, an existing row is neither reset nor doubled.
    if (guidIsExist(guid, table)) {
        if (taskFinished(guid, table)) logOp("downloadFileToPath", "该文件已下载过了，无需再次下载");
        return;
    }
    insertDownloadTask(table);
}

// ---- driving ----

void VQFileTransfer::taskContinue(const std::string& type) {
    // A type other than these two is ignored without a word.
    if (type == "upload") {
        uploadContinue();
    } else if (type == "download") {
        downloadContinue();
    }
}

void VQFileTransfer::taskStop(const std::string& type) {
    if (type == "upload") {
        uploadStop();
    } else if (type == "download") {
        downloadStop();
    }
}

void VQFileTransfer::uploadContinue() {
    // A finished row has given up its stored keys and is not sent again.
    if (taskFinished(guid, tableName)) return;
    // The last packet carries only what is left: with 2500 bytes and an offset of 2000 it is 500
    // long. Computing it from the offset gives the same length when the packet is repeated.
    if (dataPacketCurrent == dataPacketCount) {
        packetLength = fnd::longLongValue(fileSize) - static_cast<long long>(offset);
    }
    auto bytes = fnd::files::readRange(uploadFilePath, static_cast<long long>(offset),
                                       static_cast<size_t>(std::max<int64_t>(packetLength, 0)));
    if (!bytes) {
        // Sending nothing would leave the task hanging with no word to anyone.
        logOp("uploadContinue", "错误！无法读取上传文件");
        fail(uploadRequestTag);
        return;
    }
    // The packet must be in content before the envelope is built, since the body is encrypted from
    // it.
    content = std::move(*bytes);
    buildUploadJsonString();
    send(uploadRequestTag);
}

void VQFileTransfer::downloadContinue() {
    if (taskFinished(guid, tableName)) return;
    // The request carries the current packet number, so the same call asks for the file
    // information at -1 and for a packet from 1 on.
    buildDownloadJsonString();
    send(downloadRequestTag);
}

void VQFileTransfer::uploadStop() {
    // Only the request and any waiting repeat are dropped. The row, packet number and offset stay,
    // so a continue starts again at the same packet.
    cancelRequest();
}

void VQFileTransfer::downloadStop() {
    cancelRequest();
}

void VQFileTransfer::deleteUploadFile() {
    // The path is not sent; it only shows that this object describes an upload.
    if (guid.empty() || uploadFilePath.empty()) {
        logOp("deleteUploadFile", "输入参数不能为空");
        return;
    }
    buildUploadDeleteJsonString();
    send(deleteRequestTag);
}

void VQFileTransfer::loadTempData() {
    // A missing or empty temporary file leaves downloadFileData as it was.
    auto bytes = fnd::files::read(downloadFilePath + ".tmp");
    if (!bytes || bytes->empty()) {
        logOp("loadTempData", "临时文件内容为空");
        return;
    }
    downloadFileData = std::move(*bytes);
}

void VQFileTransfer::cancelRequest() {
    // Counted even when no request is running, because a repeat may be waiting on its timer; it
    // compares this number and gives up when it has changed.
    ++generation_;
    if (request_) {
        request_->cancel();
        request_.reset();
    }
}

void VQFileTransfer::send(long tag) {
    // At most one request is in flight. This also voids a waiting repeat, so a manual continue and
    // a timer cannot both send the same packet.
    cancelRequest();
    if (formBody_.empty()) return;
    std::weak_ptr<VQFileTransfer> weak = weak_from_this();
    // No fields are passed, because the body is already escaped text and is put in below.
    net::HttpRequest request = net::formPost(postURLString, {}, kRequestTimeout);
    // Built for this one request: the next one builds its own.
    request.body = std::move(formBody_);
    formBody_.clear();
    // The callback holds the transfer weakly, so a running request does not keep it alive and a
    // reply after its end is dropped.
    request_ = net::performAsync(std::move(request), tag,
                                 [weak](net::HttpTask& task, const net::HttpResponse& response) {
                                     auto self = weak.lock();
                                     if (!self) return;
                                     if (response.ok) {
                                         self->requestFinished(task, response);
                                     } else {
                                         self->requestFailed(task);
                                     }
                                 });
}

// ---- replies ----

void VQFileTransfer::requestFinished(net::HttpTask& request, const net::HttpResponse& response) {
    // A reply from a request that was cancelled or replaced must not advance the packet number, so
    // only the current task is accepted.
    if (!request_ || request_.get() != &request) {
        logOp("requestFinished", "错误！服务器返回request为空");
        return;
    }
    // The transfer may be let go by its delegate while it handles the reply.
    auto keep = shared_from_this();
    const long tag = request.tag();
    // Cleared before the reply is handled: the handlers may send the next packet, which stores a
    // new request here that a later reset would drop.
    request_.reset();
    VQFileTransferReply reply =
        VQFileTransferReply::decode(response.text, defaultKey, dynamicKey, tag == uploadRequestTag);

    if (tag == deleteRequestTag) {
        if (auto d = deleteDelegate_.lock()) d->deleteServiceFileDone(guid);
        return;
    }
    if (reply.error != "0000") {
        logOp("requestFinished", "error = " + reply.error);
        logOp("requestFinished", "errormassage = " + reply.message);
        if (tag == downloadRequestTag) {
            logOp("requestFinished", "下载请求返回值出错！");
            // This refusal goes to the delegate with the service's message and is not repeated.
            if (reply.error == kDownloadLevelLimited) {
                if (auto d = deleteDelegate_.lock()) d->downloadLevelLimited(reply.message);
                return;
            }
        }
        // Nothing about the progress has changed at this point, so the repeat asks for the same
        // packet.
        repeatAfterError(tag);
        return;
    }
    if (tag == uploadRequestTag) {
        handleUploadReply(reply.result);
    } else if (tag == downloadRequestTag) {
        handleDownloadReply(reply.result);
    }
}

// A failed connection is reported at once; the growing delays are kept for replies that arrived
// with an error.
void VQFileTransfer::requestFailed(net::HttpTask& request) {
    if (!request_ || request_.get() != &request) return;
    auto keep = shared_from_this();
    const long tag = request.tag();
    request_.reset();
    logOp("requestFailed", "无法连接服务器!");
    fail(tag);
}

void VQFileTransfer::repeatAfterError(long tag) {
    // Counts errors in a row: a good packet sets the counter back to zero, as does fail.
    if (errorRepeats_ >= kMaxErrorRepeats) {
        fail(tag);
        return;
    }
    // The delay doubles with each repeat: the factor is 1, 2, 4 and so on, so after two repeats
    // the third waits four times the first delay.
    const double delay = kFirstRepeatDelay * static_cast<double>(1 << errorRepeats_);
    ++errorRepeats_;
    std::weak_ptr<VQFileTransfer> weak = weak_from_this();
    // Remembered now and compared when the timer fires; a stop, a new send or a new continue in
    // between raises the number and makes this repeat do nothing.
    const uint64_t generation = generation_;
    fnd::dispatchAfter(delay, [weak, generation, tag] {
        auto self = weak.lock();
        if (!self || self->generation_ != generation) return;
        // Delete replies are handled before any repeat is considered, so a tag that is not upload
        // is download here.
        if (tag == uploadRequestTag) {
            self->uploadContinue();
        } else {
            self->downloadContinue();
        }
    });
}

void VQFileTransfer::fail(long tag) {
    // Resetting here gives a later manual continue its full set of repeats again. The stored
    // progress is left alone, so it can resume.
    errorRepeats_ = 0;
    auto d = transmissionDelegate_.lock();
    if (!d) return;
    // Tags other than download, the delete request's among them, are reported through the upload
    // callback.
    if (tag == downloadRequestTag) {
        d->downloadFailed(guid);
    } else {
        d->uploadDidFailed(guid);
    }
}

// The reply's content is only logged; the step forward follows from the own counters. With 3
// packets of a 2500-byte file at 1000 each, the reply to packet 1 sets the number to 2 and the
// offset to 1000, and the reply to packet 3 sets the offset to 2500 and finishes.
void VQFileTransfer::handleUploadReply(const fnd::Value& result) {
    errorRepeats_ = 0;
    logOp("requestFinished", "iscomplete = " + fnd::textOf(fnd::member(result, "iscomplete")));
    const long long c = fnd::longLongValue(dataPacketCurrent);
    const long long n = fnd::longLongValue(dataPacketCount);
    const long long total = fnd::longLongValue(fileSize);
    dataPacketCurrent = decimal(c + 1);
    if (c < n) {
        // Packets before the last have full length, so the offset grows by exactly what was sent.
        offset += static_cast<uint64_t>(std::max<int64_t>(packetLength, 0));
        if (auto d = transmissionDelegate_.lock())
            d->uploadDidSendBytes(static_cast<int64_t>(offset), total, guid);
    } else {
        offset = static_cast<uint64_t>(std::max<long long>(total, 0));
        if (auto d = transmissionDelegate_.lock()) d->uploadDidSendBytes(total, total, guid);
    }
    // Stored before the next packet is built: uploadContinue reads the row's status, and a resume
    // after a stop starts from this offset.
    updateUploadTask(tableName);
    // Uses the numbers taken at the start, because updateUploadTask may set dataPacketCurrent back
    // to the count.
    if (c >= n) {
        if (auto d = transmissionDelegate_.lock()) d->uploadDidFinish(guid);
    } else {
        uploadContinue();
    }
}

void VQFileTransfer::handleDownloadReply(const fnd::Value& result) {
    // The row stays under the guid this side asked for, whatever the reply names.
    const std::string replyType = fnd::stringMember(result, "filetype");
    // Checked before fileType is changed, so a refused type does not reach the next request or the
    // final path.
    if (!isPlainFileSuffix(replyType)) {
        // The type ends a local file name: anything that could lead out of the folder ends here.
        logOp("requestFinished", "错误！文件类型不合法");
        fail(downloadRequestTag);
        return;
    }
    fileType = replyType;
    const long long D = fnd::longLongValue(fnd::member(result, "datapacketcount"));
    const long long E = fnd::longLongValue(fnd::member(result, "datapacketcurrent"));

    // -2 is also the packet number that a finished download row stores; such a reply brings no
    // packet, so nothing is stored or requested.
    if (E == -2) return;
    // The reply to the request for file information: it carries the count and size but no content,
    // and the first real packet is requested right after.
    if (E == -1) {
        errorRepeats_ = 0;
        dataPacketCurrent = "1";
        dataPacketCount = decimal(D);
        fileSize = fnd::stringMember(result, "filesize");
        if (auto db = VQFileTransferDatabase::sharedDatabase()) {
            // The size is written here only; the later progress updates leave that column alone,
            // and a resume reads it back from the row.
            if (auto sql = VQFileTransferDatabase::statement(
                    tableName, "UPDATE {T} SET filesize = ?, datapacketcurrent = ? WHERE guid = ?")) {
                db->execute(*sql, {fileSize, dataPacketCurrent, guid});
            }
        }
        downloadContinue();
        return;
    }

    const fnd::Value& encoded = fnd::member(result, "content");
    // A missing content member, or one that is no text, is treated like a packet that does not
    // decode.
    auto bytes = encoded.is_string()
                     ? VQSecurityUtil::decodeBase64Bytes(encoded.get_ref<const std::string&>())
                     : std::nullopt;
    if (!bytes) {
        // Appending a packet that did not decode would corrupt the file: ask for it again.
        logOp("requestFinished", "错误！数据包内容无法解码");
        repeatAfterError(downloadRequestTag);
        return;
    }
    // With 3 packets, a reply for packet 2 gives next = 3 and goes on; one for packet 3 gives 4,
    // which is past the count and marks the last. A number already past the count is not raised
    // further.
    const long long next = E <= D ? E + 1 : E;
    const bool last = next > D;
    const uint64_t received = offset + bytes->size();
    // Only a size made of digits can be compared; with a text such as "nil" the check is skipped.
    // It runs before the write, so a mismatch leaves the file and the offset unchanged.
    if (last && isDecimal(fileSize) && received != static_cast<uint64_t>(fnd::longLongValue(fileSize))) {
        // A file that ends short (or long) is no finished file; the row keeps the last packet.
        logOp("requestFinished", "错误！下载文件大小与文件信息不符");
        fail(downloadRequestTag);
        return;
    }
    errorRepeats_ = 0;
    // The path comes from the row, not from downloadFilePath; an empty result, as when no row is
    // found, means the bytes are gathered in memory instead.
    const std::string tempPath = getDownloadFileLocalPath(guid);
    if (namesTempFile(tempPath)) {
        // The packet goes after the bytes already counted, so the file never holds a packet twice.
        if (!fnd::files::writeAt(tempPath, offset, *bytes, fnd::files::Privacy::Private)) {
            logOp("requestFinished", "错误！无法写入临时文件");
            fail(downloadRequestTag);
            return;
        }
        downloadFileData.clear();
    } else {
        downloadFileData += *bytes;
    }
    // Moved forward only after the bytes are stored, so a failed write leaves the same packet to
    // be asked for again.
    dataPacketCurrent = decimal(next);
    dataPacketCount = decimal(D);
    offset = received;
    // The row follows the bytes: a stop in between leaves the temporary file longer than the
    // stored offset, which a resume cuts back, so the packet is asked for again, never added twice.
    updateDownloadTask(tableName);
    const long long total = fnd::longLongValue(fileSize);
    float fraction = 0;
    // Without a usable size the fraction stays 0 until the last packet, which reports 1.
    if (total > 0) {
        fraction = static_cast<float>(static_cast<double>(offset) / static_cast<double>(total));
    } else if (last) {
        fraction = 1.0f;
    }
    if (auto d = transmissionDelegate_.lock())
        d->downloadFileSize(fileSize, fraction, static_cast<int64_t>(offset), guid);

    if (!last) {
        downloadContinue();
        return;
    }
    const std::string finalPath = downloadFilePath + fileType;
    const std::string folder = fnd::deletingLastPathComponent(downloadFilePath);
    bool written = false;
    // A second check on the joined path: the type must not have moved the file out of the folder
    // chosen for it.
    if (fnd::deletingLastPathComponent(finalPath) == folder) {
        if (namesTempFile(tempPath) && fnd::deletingLastPathComponent(tempPath) == folder) {
            // The temporary file already holds every byte: renaming it is the atomic last write.
            written = fnd::files::rename(tempPath, finalPath);
        } else {
            // Without a temporary file in that folder, the bytes are taken from wherever they were
            // gathered and written whole under the final name. The temporary file is removed only
            // once that write has succeeded, so a failure does not lose it.
            auto bytes =
                namesTempFile(tempPath) ? fnd::files::read(tempPath) : std::optional(downloadFileData);
            written = bytes && fnd::files::writeAtomic(finalPath, *bytes, fnd::files::Privacy::Private);
            if (written && namesTempFile(tempPath)) fnd::files::remove(tempPath);
        }
    }
    if (!written) {
        logOp("requestFinished", "错误！无法写入下载文件");
        fail(downloadRequestTag);
        return;
    }
    downloadFileData.clear();
    if (auto d = transmissionDelegate_.lock()) d->downloadDidFinish(finalPath, guid);
}

// ---- envelopes ----

namespace {

// Readable form of the outer layer, kept in jsonString; the text that is posted is built
// separately by buildFormBody.
std::string outerEnvelope(const std::string& protocolVersion, const std::string& encryptType,
                          const std::string& dataString) {
    fnd::Value outer = fnd::Value::object();
    outer["protocolversion"] = protocolVersion;
    outer["encrytype"] = encryptType;
    outer["data"] = dataString;
    return fnd::toJson(outer);
}

}  // namespace

// Picks the key for the body layer. When isDefault reads as 0 the dynamic key is used, and an
// empty dynamic key falls back to the default key after a log line. op only names the caller in
// that line.
std::string VQFileTransfer::bodyKey(const char* op) {
    if (fnd::intValue(isDefault) == 0) {
        if (!dynamicKey.empty()) return dynamicKey;
        logOp(op, "错误！动态key为空");
    }
    return defaultKey;
}

void VQFileTransfer::buildUploadBodyString() {
    fnd::Value body = fnd::Value::object();
    body["guid"] = guid;
    body["compresstype"] = compressType;
    body["filetype"] = fileType;
    body["filesize"] = fileSize;
    body["datapacketcount"] = dataPacketCount;
    body["datapacketcurrent"] = dataPacketCurrent;
    body["modulecode"] = modulecode;
    body["fileseculevel"] = fileseculevel;
    // The packet's Base64 is written straight into the text that is encrypted; as with the data
    // layer, neither it nor the Base64 of the body's cipher is kept.
    bodyCipher_ = AES256EncryptWithKey(VQEnvelope::jsonWithBase64(body, kContent, content),
                                       bodyKey("buildUploadBodyString"))
                      .value_or(std::string());
    // Cleared so that it does not keep the body of an earlier request. bodyDictionary likewise
    // holds the members without the content, since the Base64 went into a copy.
    bodyString.clear();
    bodyDictionary = std::move(body);
}

void VQFileTransfer::sealBody(const fnd::Value& body, const char* op) {
    // An empty cipher when encryption fails, whose Base64 is the empty text as before.
    bodyCipher_ = AES256EncryptWithKey(fnd::toJson(body), bodyKey(op)).value_or(std::string());
    bodyString = fnd::base64Encode(bodyCipher_);
}

// Names the packet wanted and carries neither size nor content; the count and number are both -1
// while the file information is still unknown.
void VQFileTransfer::buildDownloadBodyString() {
    fnd::Value body = fnd::Value::object();
    body["guid"] = guid;
    body["compresstype"] = compressType;
    body["filetype"] = fileType;
    body["datapacketcount"] = dataPacketCount;
    body["datapacketcurrent"] = dataPacketCurrent;
    body["modulecode"] = modulecode;
    sealBody(body, "buildDownloadBodyString");
    bodyDictionary = std::move(body);
}

void VQFileTransfer::buildUploadDeleteBodyString() {
    fnd::Value body = fnd::Value::object();
    body["guid"] = guid;
    body["compresstype"] = compressType;
    body["filetype"] = fileType;
    body["filesize"] = fileSize;
    body["datapacketcount"] = dataPacketCount;
    // Fixed at -1 in the request whatever packet the upload has reached; the field
    // dataPacketCurrent itself is not changed.
    body["datapacketcurrent"] = "-1";
    body["modulecode"] = modulecode;
    sealBody(body, "buildUploadDeleteBodyString");
    bodyDictionary = std::move(body);
}

// Builds both encrypted layers for one kind of request. The body comes first, because its cipher
// becomes a member of the data layer.
void VQFileTransfer::sealEnvelope(Kind kind) {
    switch (kind) {
        case Kind::Upload:
            buildUploadBodyString();
            break;
        case Kind::Download:
            buildDownloadBodyString();
            break;
        case Kind::Delete:
            buildUploadDeleteBodyString();
            break;
    }
    fnd::Value data = fnd::Value::object();
    data["user"] = user;
    // Travels in the data layer, which is under the default key, so it can be read before the key
    // for the body is chosen.
    data["isdefault"] = isDefault;
    data["devicetoken"] = deviceToken;
    dataCipher_ = AES256EncryptWithKey(VQEnvelope::jsonWithBase64(data, kBody, bodyCipher_), defaultKey)
                      .value_or(std::string());
    // A packet's data layer is sent straight from its cipher, not kept as Base64 too.
    dataString = kind == Kind::Upload ? std::string() : fnd::base64Encode(dataCipher_);
    // Stored without the body member, which was added only to the copy that was encrypted.
    dataDictionary = std::move(data);
}

void VQFileTransfer::buildUploadDataString() {
    sealEnvelope(Kind::Upload);
}

void VQFileTransfer::buildDownloadDataString() {
    sealEnvelope(Kind::Download);
}

void VQFileTransfer::buildUploadDeleteDataString() {
    sealEnvelope(Kind::Delete);
}

// Needs the dataCipher_ of the request just sealed, so it runs last in each build. Two rounds of
// escaping turn a quote into %22 and then into %2522.
void VQFileTransfer::buildFormBody() {
    // The form's one field "json", its value escaped before the form escapes it again.
    formBody_ = VQEnvelope::escapedOuter("json=", protocolVersion, encryptType, dataCipher_, 2);
}

// Seals the layers first and writes the form from their cipher afterwards; the other order would
// post the previous packet.
void VQFileTransfer::buildUploadJsonString() {
    buildUploadDataString();
    // The outer text of a packet is only ever sent escaped: it is written escaped at once.
    jsonString.reset();
    buildFormBody();
}

// Requests without a packet are small, so their outer text is kept in readable form beside the
// posted one.
void VQFileTransfer::buildDownloadJsonString() {
    buildDownloadDataString();
    jsonString = outerEnvelope(protocolVersion, encryptType, dataString);
    buildFormBody();
}

void VQFileTransfer::buildUploadDeleteJsonString() {
    buildUploadDeleteDataString();
    jsonString = outerEnvelope(protocolVersion, encryptType, dataString);
    buildFormBody();
}

// ---- the task row ----

bool VQFileTransfer::createTable(const std::string& table) {
    auto db = VQFileTransferDatabase::sharedDatabase();
    auto sql = VQFileTransferDatabase::createTableStatement(table);
    // True only when the statement ran. No database, a refused table name and a failed statement
    // all give false, and the log line does not tell them apart.
    if (db && sql && db->execute(*sql, {})) {
        logOp("createTable", "列表不存在，新创建列表完成。");
        return true;
    }
    logOp("createTable", "列表已存在，无需重新创建。");
    return false;
}

// Writes the whole task into one row, with packet 1, offset 0 and status "wait". The values are
// bound by position, so their order must follow the column list exactly.
bool VQFileTransfer::insertUploadTask(const std::string& table) {
    auto db = VQFileTransferDatabase::sharedDatabase();
    auto sql = VQFileTransferDatabase::statement(
        table,
        "INSERT INTO {T} (guid, datapacketcount, datapacketcurrent, offset, status, protocolversion, "
        "encrytype, "
        "user, isdefault, devicetoken, modulecode, compresstype, filetype, filesize, dynamickey, defaultkey, "
        "posturlstring, uploadfilepath, tasktpye, tablename, downloadfilepath, tempfilepath, packetlength) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    bool ok = false;
    if (db && sql) {
        // The row gets what sealKey returns in place of the key texts; the fields keep the real
        // keys for this transfer.
        const std::string dyn = VQFileTransferDatabase::sealKey(dynamicKey);
        const std::string def = VQFileTransferDatabase::sealKey(defaultKey);
        ok = db->execute(*sql, {guid,
                                dataPacketCount,
                                "1",
                                "0",
                                "wait",
                                protocolVersion,
                                encryptType,
                                user,
                                isDefault,
                                deviceToken,
                                modulecode,
                                compressType,
                                fileType,
                                fileSize,
                                dyn,
                                def,
                                postURLString,
                                uploadFilePath,
                                "upload",
                                table,
                                "nil",
                                "nil",
                                decimal(packetLength)});
        // No row refers to the sealed keys after a failed insert, so both are given up again.
        if (!ok) {
            VQFileTransferDatabase::forgetKey(dyn);
            VQFileTransferDatabase::forgetKey(def);
        }
    }
    logOp("insertUploadTask", ok ? "插入上传数据成功" : "插入上传数据失败");
    return ok;
}

// The columns stand in a different order from the upload insert, so the two value lists cannot be
// exchanged. The size starts as "nil" and is filled in when the file information arrives.
bool VQFileTransfer::insertDownloadTask(const std::string& table) {
    auto db = VQFileTransferDatabase::sharedDatabase();
    auto sql = VQFileTransferDatabase::statement(
        table,
        "INSERT INTO {T} (guid, datapacketcount, datapacketcurrent, status, tempfilepath, offset, "
        "protocolversion, "
        "encrytype, user, isdefault, devicetoken, modulecode, compresstype, filetype, dynamickey, "
        "defaultkey, "
        "posturlstring, tasktpye, downloadfilepath, tablename, filesize, uploadfilepath, packetlength) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    bool ok = false;
    if (db && sql) {
        const std::string dyn = VQFileTransferDatabase::sealKey(dynamicKey);
        const std::string def = VQFileTransferDatabase::sealKey(defaultKey);
        ok = db->execute(*sql, {guid,
                                dataPacketCount,
                                dataPacketCurrent,
                                "wait",
                                downloadFilePath + ".tmp",
                                "0",
                                protocolVersion,
                                encryptType,
                                user,
                                isDefault,
                                deviceToken,
                                modulecode,
                                compressType,
                                fileType,
                                dyn,
                                def,
                                postURLString,
                                "download",
                                downloadFilePath,
                                table,
                                "nil",
                                "nil",
                                "nil"});
        if (!ok) {
            VQFileTransferDatabase::forgetKey(dyn);
            VQFileTransferDatabase::forgetKey(def);
        }
    }
    logOp("insertDownloadTask", ok ? "插入新数据成功。" : "插入新数据失败。");
    return ok;
}

namespace {

// Count, packet, offset and status change in one statement, so a reader does not see a new packet
// number with an old offset.
bool storeProgress(const std::string& table, const std::string& count, const std::string& packet,
                   const std::string& offset, const std::string& status, const std::string& guid) {
    auto db = VQFileTransferDatabase::sharedDatabase();
    auto sql = VQFileTransferDatabase::statement(
        table,
        "UPDATE {T} SET datapacketcount = ?, datapacketcurrent = ?, offset = ?, status = ? WHERE guid = ?");
    return db && sql && db->execute(*sql, {count, packet, offset, status, guid});
}

}  // namespace

bool VQFileTransfer::updateUploadTask(const std::string& table) {
    std::string status = "start";
    // The caller has already raised the number, so being past the count means that the last packet
    // was accepted: 4 of 3 is done, and the number goes back to 3.
    if (fnd::longLongValue(dataPacketCurrent) > fnd::longLongValue(dataPacketCount)) {
        status = "done";
        dataPacketCurrent = dataPacketCount;
    }
    const bool ok = storeProgress(table, dataPacketCount, dataPacketCurrent,
                                  decimal(static_cast<long long>(offset)), status, guid);
    // The keys are released only after "done" is stored; had the update failed, the row would
    // still need them to resume.
    if (ok && status == "done") releaseKeys(table);
    logOp("updateUploadTask", ok ? "数据库更新上传列表格成功。" : "数据库更新上传列表失败。");
    return ok;
}

bool VQFileTransfer::updateDownloadTask(const std::string& table) {
    std::string status = "start";
    std::string packet = dataPacketCurrent;
    if (fnd::longLongValue(dataPacketCurrent) > fnd::longLongValue(dataPacketCount)) {
        status = "done";
        // The marker -2 goes into the row only; the field keeps the real number for the rest of
        // the reply's handling.
        packet = "-2";
    }
    const bool ok =
        storeProgress(table, dataPacketCount, packet, decimal(static_cast<long long>(offset)), status, guid);
    if (ok && status == "done") releaseKeys(table);
    if (ok) {
        logOp("updateDownloadTask", "数据库更新下载列表成功。");
    } else {
        fnd::log("更新数据库失败");
        logOp("updateDownloadTask", "数据库更新下载列表失败。");
    }
    return ok;
}

void VQFileTransfer::releaseKeys(const std::string& table) {
    // A finished row is never sent again; its keys stay in memory for the rest of this transfer.
    if (auto db = VQFileTransferDatabase::sharedDatabase()) db->releaseKeys(table, guid);
}

// Restores the progress of an upload. tableName must be set beforehand, and without a row the
// fields stay as they are. Count and size are not restored here.
void VQFileTransfer::updateDataFromUploadTable(const std::string& taskGuid) {
    auto db = VQFileTransferDatabase::sharedDatabase();
    auto row = db ? db->record(tableName, taskGuid) : std::nullopt;
    if (!row) return;
    dataPacketCurrent = row->datapacketcurrent;
    // A negative stored offset is raised to 0 before the cast, which would otherwise turn it into
    // a huge position.
    offset = static_cast<uint64_t>(std::max<long long>(fnd::longLongValue(row->offset), 0));
    packetLength = fnd::longLongValue(row->packetlength);
    logOp("updateDataFromUploadTable", "从数据库读取记录数据成功。");
}

void VQFileTransfer::updateDataFromDownloadTable(const std::string& taskGuid) {
    auto db = VQFileTransferDatabase::sharedDatabase();
    auto row = db ? db->record(tableName, taskGuid) : std::nullopt;
    if (!row) return;
    loadTempData();
    fileSize = row->filesize;
    offset = static_cast<uint64_t>(std::max<long long>(fnd::longLongValue(row->offset), 0));
    dataPacketCurrent = row->datapacketcurrent;
    dataPacketCount = row->datapacketcount;
    // Runs last, because it compares the offset just restored with the size of the file on disk.
    reconcileTempFile();
    logOp("updateDataFromDownloadTable", "从数据库读取记录数据成功。");
}

// Brings the offset and the temporary file into agreement before a resume. The file is looked up
// beside downloadFilePath, so that must be set first.
void VQFileTransfer::reconcileTempFile() {
    const std::string tempPath = downloadFilePath + ".tmp";
    const auto onDisk = fnd::files::size(tempPath);
    // No packet has been counted yet, so there is nothing to compare; the first one is written at
    // offset 0.
    if (offset == 0 && fnd::longLongValue(dataPacketCurrent) <= 1) {
        downloadFileData.clear();
        return;
    }
    if (!onDisk || static_cast<uint64_t>(*onDisk) < offset) {
        // Bytes the row counts are gone: start over from the file information.
        logOp("updateDataFromDownloadTable", "临时文件不完整，重新下载");
        downloadFileData.clear();
        offset = 0;
        // Packet -1 makes the next continue ask for the file information again. Only the fields
        // change here; the row follows when that reply arrives.
        dataPacketCurrent = "-1";
        dataPacketCount = "-1";
        fnd::files::remove(tempPath);
        return;
    }
    // With 4000 bytes on disk and 3000 counted, the last 1000 are cut and their packet is received
    // again.
    if (static_cast<uint64_t>(*onDisk) > offset) {
        // A packet written but not yet counted: cut it off so it is asked for again.
        fnd::files::truncate(tempPath, offset);
    }
    // The bytes received live in the temporary file; the next packets are written after them.
    downloadFileData.clear();
}

// Gives an empty text when the database, the statement or the row is missing, which the caller
// takes as having no temporary file.
std::string VQFileTransfer::getDownloadFileLocalPath(const std::string& taskGuid) {
    auto db = VQFileTransferDatabase::sharedDatabase();
    auto sql = VQFileTransferDatabase::statement(
        tableName, "SELECT tempfilepath FROM {T} WHERE guid = ? ORDER BY id LIMIT 1");
    if (!db || !sql) return {};
    return db->firstValue(*sql, {taskGuid}).value_or(std::string());
}

void VQFileTransfer::printTable(const std::string& table) {
    auto db = VQFileTransferDatabase::sharedDatabase();
    if (!db) return;
    for (const auto& r : db->records(table)) {
        logOp("printTable", "guid = " + r.guid + ", count = " + r.datapacketcount +
                                ", current = " + r.datapacketcurrent + ", offset = " + r.offset +
                                ", fileSize = " + r.filesize + ", status = " + r.status);
    }
}

// The lookup reads the row with the lowest id for the guid. A missing database also answers false,
// so the insert that follows is still tried and reports its own failure.
bool VQFileTransfer::guidIsExist(const std::string& taskGuid, const std::string& table) {
    auto db = VQFileTransferDatabase::sharedDatabase();
    auto sql =
        VQFileTransferDatabase::statement(table, "SELECT guid FROM {T} WHERE guid = ? ORDER BY id LIMIT 1");
    if (!db || !sql || !db->firstValue(*sql, {taskGuid})) return false;
    logOp("guidIsExist", "该guid已存在数据库中");
    return true;
}

bool VQFileTransfer::rowStatusIs(const std::string& taskGuid, const std::string& table, const char* status) {
    auto db = VQFileTransferDatabase::sharedDatabase();
    auto sql =
        VQFileTransferDatabase::statement(table, "SELECT status FROM {T} WHERE guid = ? ORDER BY id LIMIT 1");
    if (!db || !sql) return false;
    // A missing row gives an empty optional, which equals no status, so an unknown guid is neither
    // finished, executing nor stopped.
    return db->firstValue(*sql, {taskGuid}) == std::optional<std::string>(status);
}

bool VQFileTransfer::taskFinished(const std::string& taskGuid, const std::string& table) {
    return rowStatusIs(taskGuid, table, "done");
}

bool VQFileTransfer::taskIsExecuting(const std::string& taskGuid, const std::string& table) {
    // A row that was inserted but has no stored progress is still "wait" and does not count as
    // executing.
    return rowStatusIs(taskGuid, table, "start");
}

bool VQFileTransfer::taskIsStop(const std::string& taskGuid, const std::string& table) {
    return rowStatusIs(taskGuid, table, "stop");
}
