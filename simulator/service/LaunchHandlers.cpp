// Launch time: the version check, the push channel upload, the activity image and the points
// claim for an update. The world's "launch" section holds what they answer.

#include "connection/MessageHeader.h"
#include "service/Handlers.h"

namespace sim {

namespace {

constexpr const char* kRefused = "1";

const fnd::Value& launch(Request& r) {
    return r.data["launch"];
}

SocketReply checkAppVersion(Request& r) {
    if (r.text("appNo").empty()) return refuse(kRefused, "请求无效");
    return ok({{"versionNo", launch(r)["versionNo"]}, {"downloadAddr", launch(r)["downloadAddr"]}});
}

SocketReply uploadPushChannel(Request& r) {
    if (!r.bodyIsObject) return refuse(kRefused, "请求无效");
    r.data["pushChannels"].push_back(r.body);
    return ok();
}

SocketReply queryActivityImage(Request& r) {
    if (r.text("userId").empty()) return refuse(kRefused, "用户不存在");
    return ok({{"imgUrl", launch(r)["imgUrl"]}});
}

SocketReply completeTask(Request& r) {
    if (r.text("userId").empty()) return refuse(kRefused, "用户不存在");
    const std::string worth = fnd::stringMember(fnd::member(launch(r), "taskPoints"), r.text("taskId"));
    if (worth.empty()) return refuse(kRefused, "任务不存在");
    if (r.text("taskPoint") != worth) return refuse(kRefused, "积分不符");
    r.data["taskClaims"].push_back(r.body);
    return ok();
}

}  // namespace

void installLaunchHandlers(Handlers& table) {
    table.on(msg::checkAppVersion, checkAppVersion);
    table.on(msg::uploadPushChannel, uploadPushChannel);
    table.on(msg::queryActivityImage, queryActivityImage);
    table.on(msg::completeTask, completeTask);
}

}  // namespace sim
