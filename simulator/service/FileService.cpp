/*
 * Serves file transfer over HTTP for one folder, with a plain upload sink and a raw download route
 * beside it. A transfer request passes from the POST route to handle(), which decrypts an outer
 * layer and a body inside it, works out what is asked from the body's members, lets process()
 * touch the files, and has reply() encrypt the answer in the same two layers. One mutex guards the
 * packet size, file types, upload offsets, faults and records, and handle() holds it for the whole
 * request, so transfer requests run one at a time. The helpers it calls rely on that and take no
 * lock themselves.
 */
#include "service/FileService.h"

#include <httplib.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "VQ.IOS.SDK/DataEncryption.h"
#include "VQ.IOS.SDK/VQEnvelope.h"
#include "VQ.IOS.SDK/VQSecurityUtil.h"
#include "foundation/Files.h"
#include "foundation/Text.h"
#include "service/HttpServing.h"
#include "service/ServerThread.h"

namespace sim {

namespace {

// What the raw route reads from its file at a time.
constexpr size_t kRawSlice = 1u << 20;

// Opens one encrypted layer. Text that does not decrypt, is not JSON or is not an object gives
// nullopt like a missing member does, which lets handle() take any failure as "not under this key"
// and try the next one.
std::optional<fnd::Value> openObject(const fnd::Value& base64, const std::string& key) {
    if (!base64.is_string() || key.empty()) return std::nullopt;
    auto plain = VQSecurityUtil::decryptAESData(base64.get_ref<const std::string&>(), key);
    if (!plain) return std::nullopt;
    auto parsed = fnd::parseJson(*plain);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    return parsed;
}

}  // namespace

FileService::FileService(std::string folder, std::string defaultKey, std::string dynamicKey)
    : folder_(std::move(folder)), defaultKey_(std::move(defaultKey)), dynamicKey_(std::move(dynamicKey)) {
    fnd::files::createDirectories(folder_);
}

// The routes capture `this`, so serving has to end before the members they use are destroyed.
FileService::~FileService() {
    stop();
}

// While a server exists, a second call changes nothing and returns the current port, whatever host
// and port it is given. The routes are registered before serveInBackground() so that no request
// can arrive ahead of them.
int FileService::start(const std::string& host, int port) {
    if (server_) return port_;
    server_ = makeServer();
    // One request per connection, so stop() never waits out an idle keep-alive connection.
    server_->set_keep_alive_max_count(1);
    // Read through a content reader: the library caps plain form bodies far below one packet.
    server_->Post(kPath, [this](const httplib::Request& req, httplib::Response& res,
                                const httplib::ContentReader& reader) {
        auto formBody = readBody(req, res, reader);
        if (!formBody) return;
        Answer a = handle(*formBody);
        if (a.mode == Answer::Mode::Drop) {
            // Promise a body and send none: the client sees the connection break mid-reply.
            res.set_content_provider(1024, "text/plain",
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        }
        res.set_content(a.body, "text/plain; charset=UTF-8");
    });
    // The sink only counts what it reads, so the body limit does not hold it: the benchmark's
    // reference upload is larger.
    server_->Post(kSinkPath, [this](const httplib::Request&, httplib::Response& res,
                                    const httplib::ContentReader& reader) {
        // The count is local to the request and is stored under the lock only once reading ends,
        // so parallel uploads do not mix their counts and the lock is not held during a long one.
        uint64_t total = 0;
        reader([&](const char*, size_t n) {
            total += n;
            return true;
        });
        {
            std::lock_guard lock(mutex_);
            sinkBytes_ = total;
        }
        res.set_content("ok " + std::to_string(total), "text/plain");
    });
    // The stored bytes of a guid in one plain reply, for the benchmark's reference download.
    // Sent from the file a slice at a time: the whole file held (and copied) in memory would
    // count towards the process's peak beside the transfer it is compared with.
    server_->Get(kRawPath, [this](const httplib::Request& req, httplib::Response& res) {
        const std::string guid = req.get_param_value("guid");
        // The guid comes straight from the query, so it is checked before pathOf() builds a path
        // from it. A refused guid and a missing file both end in 404.
        const auto size = isSafeGuid(guid) ? fnd::files::size(pathOf(guid)) : std::nullopt;
        if (!size) {
            res.status = 404;
            return;
        }
        // The library calls the provider again with a growing offset until the promised size is
        // sent: a file of 2.5 MiB goes out as 1 MiB, 1 MiB and 0.5 MiB. The path is captured by
        // value because the provider runs after this handler has returned. A failed or empty read,
        // as when the file has shrunk meanwhile, returns false and ends the transfer.
        res.set_content_provider(
            static_cast<size_t>(*size), "application/octet-stream",
            [path = pathOf(guid)](size_t offset, size_t length, httplib::DataSink& sink) {
                auto bytes =
                    fnd::files::readRange(path, static_cast<long long>(offset), std::min(length, kRawSlice));
                return bytes && !bytes->empty() && sink.write(bytes->data(), bytes->size());
            });
    });
    port_ = serveInBackground(server_, thread_, host, port);
    return port_;
}

// With the port back at -1, the URL methods give no usable address until start() succeeds again.
void FileService::stop() {
    stopServing(server_, thread_);
    port_ = -1;
}

std::string FileService::url() const {
    return "http://127.0.0.1:" + std::to_string(port_) + kPath;
}

std::string FileService::sinkUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_) + kSinkPath;
}

std::string FileService::rawUrl(const std::string& guid) const {
    return "http://127.0.0.1:" + std::to_string(port_) + kRawPath + "?guid=" + guid;
}

// Zero becomes 1 because process() divides by this size. A change in the middle of a download
// shifts where each packet begins, so set it before the first packet is asked for.
void FileService::setDownloadPacketSize(size_t bytes) {
    std::lock_guard lock(mutex_);
    packetSize_ = bytes > 0 ? bytes : 1;
}

// Guids become file names, so "/", "\" and "." are left out and a guid cannot lead outside the
// folder. The explicit ASCII ranges keep the result independent of the locale.
bool FileService::isSafeGuid(std::string_view guid) {
    if (guid.empty() || guid.size() > 64) return false;
    for (char c : guid) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

// Does no check of its own; the routes and addFile() call isSafeGuid() before they use the path.
std::string FileService::pathOf(const std::string& guid) const {
    return fnd::pathJoin(folder_, guid + ".bin");
}

// The type is stored with the bytes because process() reports a file without a known type as
// missing. Both happen under the lock, so no transfer request sees one without the other.
bool FileService::addFile(const std::string& guid, std::string_view bytes, const std::string& fileType) {
    if (!isSafeGuid(guid)) return false;
    std::lock_guard lock(mutex_);
    fileTypes_[guid] = fileType;
    return fnd::files::writeAtomic(pathOf(guid), bytes);
}

std::optional<std::string> FileService::fileTypeOf(const std::string& guid) const {
    std::lock_guard lock(mutex_);
    auto it = fileTypes_.find(guid);
    if (it == fileTypes_.end()) return std::nullopt;
    return it->second;
}

// handle() calls the lookup with the mutex held, so the lookup must not call methods of this
// service that lock; std::mutex is not recursive.
void FileService::setKeyLookup(KeyLookup lookup) {
    std::lock_guard lock(mutex_);
    keyLookup_ = std::move(lookup);
}

void FileService::addFault(Fault fault) {
    std::lock_guard lock(mutex_);
    faults_.push_back(std::move(fault));
}

void FileService::clearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

// Switching off only stops further recording; what was collected stays until clearReceived().
void FileService::keepRecords(bool on) {
    std::lock_guard lock(mutex_);
    keepRecords_ = on;
}

std::vector<FileServiceRequest> FileService::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

void FileService::clearReceived() {
    std::lock_guard lock(mutex_);
    received_.clear();
}

uint64_t FileService::sinkBytes() const {
    std::lock_guard lock(mutex_);
    return sinkBytes_;
}

// Finds the first fault, in the order added, that fits the request, and uses up one of its times.
// The caller must hold the mutex. With `times` 2 a fault hits two matching requests and is then
// gone; the copy is taken first because erasing invalidates the iterator.
std::optional<FileService::Fault> FileService::takeFault(const std::string& kind, long long packet) {
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (!it->request.empty() && it->request != kind) continue;
        if (it->packet != 0 && it->packet != packet) continue;
        Fault f = *it;
        if (--it->times <= 0) faults_.erase(it);
        return f;
    }
    return std::nullopt;
}

// Builds the answer from the inside out: the result is encrypted under `bodyKey`, and that cipher
// becomes the "body" of an object encrypted under the default key. `bodyKey` and `underDefault`
// must agree, since "isdefault" tells the client which key opens the body.
std::string FileService::reply(const std::string& error, const std::string& message, const fnd::Value& result,
                               const std::string& bodyKey, bool underDefault,
                               const std::string* packet) const {
    fnd::Value data = fnd::Value::object();
    data["error"] = error;
    data["errormassage"] = message;
    data["isdefault"] = underDefault ? "1" : "0";
    fnd::Value body = fnd::Value::object();
    // A null result leaves the member out altogether, which is how an Alter fault with a null
    // `alter` gets its effect.
    if (!result.is_null()) body["result"] = result;
    // A packet's Base64 goes straight into the texts that are encrypted.
    static const fnd::Value::json_pointer content("/result/content"), bodyAt("/body");
    const auto bodyCipher = AES256EncryptWithKey(
        packet ? VQEnvelope::jsonWithBase64(std::move(body), content, *packet) : fnd::toJson(body), bodyKey);
    // The reply is escaped once; a packet's is written escaped straight from the cipher.
    const auto cipher = AES256EncryptWithKey(
        VQEnvelope::jsonWithBase64(std::move(data), bodyAt, bodyCipher.value_or(std::string())), defaultKey_);
    return VQEnvelope::escapedOuter("", "1.0", "3", cipher.value_or(std::string()), 1);
}

// The steps run in a fixed order: decode, record, look for a fault, process, alter, reply.
// Recording comes before the faults, so received() also shows requests that were dropped or
// refused.
FileService::Answer FileService::handle(const std::string& formBody) {
    std::lock_guard lock(mutex_);
    FileServiceRequest request;
    request.kind = "bad";
    // The value was escaped twice by the client: once by the form, once before it.
    std::optional<fnd::Value> outer, data, body;
    if (fnd::hasPrefix(formBody, "json=")) {
        auto text = fnd::percentDecodeFormValueTwice(std::string_view(formBody).substr(5));
        outer = text ? fnd::parseJson(*text) : std::nullopt;
    }
    if (outer && outer->is_object()) data = openObject(fnd::member(*outer, "data"), defaultKey_);
    std::string bodyKey = defaultKey_;
    if (data) {
        request.protocolVersion = fnd::stringMember(*outer, "protocolversion");
        request.encryptType = fnd::stringMember(*outer, "encrytype");
        request.user = fnd::stringMember(*data, "user");
        request.isDefault = fnd::stringMember(*data, "isdefault");
        request.deviceToken = fnd::stringMember(*data, "devicetoken");
        // An "isdefault" of 0 announces a body under the dynamic key: the user's session key if
        // the lookup gives one, otherwise the fixed key. If that does not open the body, the
        // default key is tried below, and `bodyKey` then still names the default, so the reply
        // uses the key that worked.
        if (fnd::intValue(request.isDefault) == 0) {
            std::optional<std::string> sessionKey;
            if (keyLookup_) sessionKey = keyLookup_(request.user);
            const std::string dynamicKey = sessionKey.value_or(dynamicKey_);
            body = openObject(fnd::member(*data, "body"), dynamicKey);
            if (body) {
                bodyKey = dynamicKey;
                request.underDynamicKey = true;
            }
        }
        if (!body) body = openObject(fnd::member(*data, "body"), defaultKey_);
    }
    const bool underDefault = !request.underDynamicKey;
    if (!body) {
        // The record keeps the kind "bad" along with whatever fields the outer layer yielded
        // before decoding stopped.
        if (keepRecords_) received_.push_back(request);
        return {Answer::Mode::Reply,
                reply(kBadRequest, "报文解析失败", fnd::Value::object(), defaultKey_, true)};
    }

    std::string content;
    const bool hasContent = body->contains("content");
    if (hasContent) {
        // Read in place: the text is the whole packet's Base64.
        const fnd::Value& encoded = fnd::member(*body, "content");
        const std::string notText = encoded.is_string() ? std::string() : fnd::stringMember(*body, "content");
        auto bytes = VQSecurityUtil::decodeBase64Bytes(
            encoded.is_string() ? std::string_view(encoded.get_ref<const std::string&>()) : notText);
        if (bytes) content = std::move(*bytes);
        request.contentBytes = content.size();
        // Removed so that records hold no packet data; `hasContent` was noted beforehand because
        // the kind is chosen from it.
        body->erase("content");
    }
    const long long packet = fnd::longLongValue(fnd::member(*body, "datapacketcurrent"));
    // The request carries no command, so its shape decides. "content" is tested first: a body with
    // both "content" and "filesize" is an upload. Without either, packet -1 asks for information
    // and any other number for a download.
    if (hasContent) {
        request.kind = "upload";
    } else if (body->contains("filesize")) {
        request.kind = "delete";
    } else {
        request.kind = packet == -1 ? "info" : "download";
    }
    if (keepRecords_) {
        request.body = *body;
        received_.push_back(request);
    }

    auto fault = takeFault(request.kind, packet);
    // Drop and Error return before process(), so files and upload offsets stay untouched.
    if (fault && fault->kind == Fault::Kind::Drop) return {Answer::Mode::Drop, {}};
    if (fault && fault->kind == Fault::Kind::Error) {
        return {Answer::Mode::Reply,
                reply(fault->error, fault->message, fnd::Value::object(), bodyKey, underDefault)};
    }
    std::string error = "0000", message;
    std::optional<std::string> packetBytes;
    fnd::Value result = process(request, *body, content, error, message, packetBytes);
    // Here the work is already done and only the answer is lost, so a client that sends its upload
    // packet again meets the rewrite path in process().
    if (fault && fault->kind == Fault::Kind::DropAfterHandling) return {Answer::Mode::Drop, {}};
    if (fault && fault->kind == Fault::Kind::Alter && fault->alter.is_null()) result = fnd::Value();
    if (fault && fault->kind == Fault::Kind::Alter && fault->alter.is_object()) {
        for (const auto& [key, value] : fault->alter.items()) {
            if (value.is_null()) {
                result.erase(key);
            } else {
                result[key] = value;
            }
        }
    }
    // A content (or result) a fault altered stands as the fault gives it.
    if (fault && fault->kind == Fault::Kind::Alter &&
        (fault->alter.is_null() || fault->alter.contains("content")))
        packetBytes.reset();
    return {Answer::Mode::Reply,
            reply(error, message, result, bodyKey, underDefault, packetBytes ? &*packetBytes : nullptr)};
}

// Carries out one request with the mutex held by handle(). `error` arrives as "0000" and is
// changed only on failure.
fnd::Value FileService::process(const FileServiceRequest& request, const fnd::Value& body,
                                const std::string& content, std::string& error, std::string& message,
                                std::optional<std::string>& packetBytes) {
    fnd::Value result = fnd::Value::object();
    const std::string guid = fnd::stringMember(body, "guid");
    if (!isSafeGuid(guid)) {
        error = kBadRequest;
        message = "guid不合法";
        return result;
    }
    const std::string path = pathOf(guid);
    const long long packet = fnd::longLongValue(fnd::member(body, "datapacketcurrent"));
    result["guid"] = guid;

    if (request.kind == "upload") {
        const long long count = fnd::longLongValue(fnd::member(body, "datapacketcount"));
        Upload& up = uploads_[guid];
        // Packet 1 forgets earlier offsets, so a guid can be uploaded afresh at any time.
        if (packet == 1) up.start.assign(1, 0);
        // Accepts the next packet or any earlier one. After two packets of 100 bytes `start` is
        // {0, 100, 200}: packet 3 is next, packet 2 may be repeated, packet 4 is refused.
        if (packet < 1 || static_cast<size_t>(packet) > up.start.size()) {
            error = kOutOfOrder;
            message = "数据包顺序错误";
            return result;
        }
        // A packet sent again (its answer was lost) replaces what it wrote the first time.
        const uint64_t at = up.start[static_cast<size_t>(packet - 1)];
        std::error_code ec;
        // resize_file() fails on a missing file, so an empty one is made first. Cutting the file
        // at `at` before appending is what keeps a repeated packet from being stored twice.
        if (!fnd::files::exists(path)) fnd::files::createEmpty(path);
        std::filesystem::resize_file(path, at, ec);
        if (ec || (!content.empty() && !fnd::files::append(path, content))) {
            error = kBadRequest;
            message = "写入失败";
            return result;
        }
        // Offsets move only after the write succeeded, so a failed packet can be tried again.
        // Repeating packet 2 of {0, 100, 200} with 100 bytes cuts the list to {0, 100} and adds
        // 200; anything stored after packet 2 is gone and must be sent again.
        up.start.resize(static_cast<size_t>(packet));
        up.start.push_back(at + content.size());
        fileTypes_[guid] = fnd::stringMember(body, "filetype");
        result["iscomplete"] = packet >= count ? "1" : "0";
        return result;
    }
    if (request.kind == "delete") {
        // The answer is the same whether or not the file existed. With its offsets forgotten, the
        // guid accepts only packet 1 next.
        fnd::files::remove(path);
        uploads_.erase(guid);
        fileTypes_.erase(guid);
        return result;
    }

    // Types live in memory only, so a file left in the folder by an earlier run counts as missing
    // here until it is uploaded or added again.
    const auto size = fnd::files::size(path);
    auto type = fileTypes_.find(guid);
    if (!size || type == fileTypes_.end()) {
        error = kNoSuchFile;
        message = "文件不存在";
        return result;
    }
    const long long total = *size;
    // Rounds up: 150000 bytes in packets of 65536 make 2 full packets and a rest of 18928, so 3.
    // An empty file gives 0.
    const long long count =
        total / static_cast<long long>(packetSize_) + (total % static_cast<long long>(packetSize_) ? 1 : 0);
    result["filetype"] = type->second;
    // Counts go out as numbers, the packet number as text: clients read both forms.
    result["datapacketcount"] = count;
    if (request.kind == "info") {
        result["filesize"] = std::to_string(total);
        result["datapacketcurrent"] = "-1";
        return result;
    }
    // An empty file still has one (empty) packet to ask for.
    if (packet > std::max(count, 1LL) || packet < 1) {
        // A number out of range is not an error: the code stays "0000" and "-2" in place of the
        // packet number tells the client.
        result["datapacketcurrent"] = "-2";
        return result;
    }
    // Packets count from 1, so with 65536 bytes each, packet 3 begins at 131072.
    const long long from = (packet - 1) * static_cast<long long>(packetSize_);
    auto bytes = fnd::files::readRange(path, from, packetSize_);
    result["datapacketcurrent"] = std::to_string(packet);
    // Its Base64 is written into the reply's text directly, in this place.
    packetBytes = std::move(bytes).value_or(std::string());
    result["content"] = "";
    return result;
}

}  // namespace sim
