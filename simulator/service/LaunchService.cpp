/*
 * Answers the launch-time socket messages from one dataset and records what clients send. A
 * request goes from the socket service to a handler method, which parses and checks the body
 * before it takes the lock, then replies through one shared helper that sets the result code and
 * text. The dataset and both records share a mutex, and the accessors return copies. Installing
 * needs an object already owned by a shared_ptr.
 */
#include "service/LaunchService.h"

namespace sim {
namespace {

// The members of `extra` are merged last, so one named "errCode" would replace the code.
// answer("0", "", {{"imgUrl", "x"}}) gives errCode "0", an empty errDesc and imgUrl "x".
SocketReply answer(const char* code, const std::string& text, fnd::Value extra = fnd::Value::object()) {
    fnd::Value reply{{"errCode", code}, {"errDesc", text}};
    for (auto& [k, v] : extra.items()) reply[k] = v;
    return SocketReply::json(reply);
}

// Nothing for text that does not parse and for JSON that is not an object, such as [1], so callers
// may read members once this has a value.
std::optional<fnd::Value> bodyObject(const SocketRequest& request) {
    auto parsed = fnd::parseJson(request.body);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    return parsed;
}

}  // namespace

std::shared_ptr<LaunchService> LaunchService::withDefaultDataset() {
    return std::make_shared<LaunchService>();
}

LaunchDataset LaunchService::dataset() const {
    std::lock_guard lock(mutex_);
    return dataset_;
}

// Replaced whole under the lock, so a version reply cannot pair the old versionNo with the new
// downloadAddr.
void LaunchService::setDataset(LaunchDataset dataset) {
    std::lock_guard lock(mutex_);
    dataset_ = std::move(dataset);
}

std::vector<fnd::Value> LaunchService::channels() const {
    std::lock_guard lock(mutex_);
    return channels_;
}

std::vector<fnd::Value> LaunchService::claims() const {
    std::lock_guard lock(mutex_);
    return claims_;
}

void LaunchService::install(SocketService& service) {
    // Each handler holds its own shared_ptr copy. Without an owning shared_ptr this call throws
    // std::bad_weak_ptr.
    auto self = shared_from_this();
    service.setHandler(104, 4, [self](const SocketRequest& r) { return self->checkAppVersion(r); });
    service.setHandler(106, 1, [self](const SocketRequest& r) { return self->uploadPushChannel(r); });
    service.setHandler(103, 9, [self](const SocketRequest& r) { return self->queryActivityImage(r); });
    service.setHandler(103, 7, [self](const SocketRequest& r) { return self->completeTask(r); });
}

// appNo only has to be present: the reply carries the dataset's version whatever its value, and no
// comparison is made here.
SocketReply LaunchService::checkAppVersion(const SocketRequest& request) {
    auto body = bodyObject(request);
    if (!body || fnd::stringMember(*body, "appNo").empty()) return answer(kRefused, "请求无效");
    std::lock_guard lock(mutex_);
    return answer(kOk, "", {{"versionNo", dataset_.versionNo}, {"downloadAddr", dataset_.downloadAddr}});
}

SocketReply LaunchService::uploadPushChannel(const SocketRequest& request) {
    auto body = bodyObject(request);
    if (!body) return answer(kRefused, "请求无效");
    std::lock_guard lock(mutex_);
    channels_.push_back(*body);
    return answer(kOk, "");
}

SocketReply LaunchService::queryActivityImage(const SocketRequest& request) {
    auto body = bodyObject(request);
    if (!body || fnd::stringMember(*body, "userId").empty()) return answer(kRefused, "用户不存在");
    std::lock_guard lock(mutex_);
    return answer(kOk, "", {{"imgUrl", dataset_.imgUrl}});
}

// Points compare as text: with the default task 1004 worth "20", a claim of "20" is kept and "020"
// is refused. Refused claims leave no record; a repeated valid claim is recorded again.
SocketReply LaunchService::completeTask(const SocketRequest& request) {
    auto body = bodyObject(request);
    if (!body || fnd::stringMember(*body, "userId").empty()) return answer(kRefused, "用户不存在");
    const std::string taskId = fnd::stringMember(*body, "taskId");
    const std::string points = fnd::stringMember(*body, "taskPoint");
    std::lock_guard lock(mutex_);
    for (const auto& [id, worth] : dataset_.taskPoints) {
        if (id != taskId) continue;
        if (points != worth) return answer(kRefused, "积分不符");
        claims_.push_back(*body);
        return answer(kOk, "");
    }
    return answer(kRefused, "任务不存在");
}

void registerLaunchHandlers(std::shared_ptr<LaunchService> launch) {
    registerSocketHandlers([launch](SocketService& service) { launch->install(service); });
}

}  // namespace sim
