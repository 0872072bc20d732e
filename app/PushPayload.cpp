/*
 * Reads the push keys independently of each other, so a missing key leaves its field at the
 * default and the rest still load.
 */
#include "app/PushPayload.h"

PushPayload readPushPayload(const fnd::Value& userInfo) {
    PushPayload p;
    if (!userInfo.is_object()) return p;
    auto url = userInfo.find(pushkeys::kUrl);
    if (url != userInfo.end() && url->is_string()) p.url = url->get<std::string>();
    auto id = userInfo.find(pushkeys::kInfoId);
    // Copied whatever its type, while url and alert are taken only when they are strings.
    if (id != userInfo.end()) p.infoId = *id;
    auto infoType = userInfo.find(pushkeys::kInfoType);
    if (infoType != userInfo.end()) p.type = fnd::integerValue(*infoType);
    auto aps = userInfo.find(pushkeys::kAps);
    if (aps != userInfo.end() && aps->is_object()) {
        auto alert = aps->find(pushkeys::kAlert);
        if (alert != aps->end() && alert->is_string()) p.alert = alert->get<std::string>();
    }
    return p;
}
