// Launch time: the version check, the push channel upload and the activity image. The world's
// "launch" section holds what they answer; the update's points claim (103/7) goes to the owner
// module's ledger like every other claim.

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

}  // namespace

void installLaunchHandlers(Handlers& table) {
    table.on(msg::checkAppVersion, checkAppVersion);
    table.on(msg::uploadPushChannel, uploadPushChannel);
    table.on(msg::queryActivityImage, queryActivityImage);
}

}  // namespace sim
