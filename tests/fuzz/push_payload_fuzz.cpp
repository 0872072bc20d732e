// libFuzzer target: a push payload as the push channel delivers it (JSON), read as the app's
// remote-notification handler reads it, and summarised for the log.

#include <string_view>

#include "app/PushPayload.h"
#include "connection/BodySummary.h"
#include "fuzz/FuzzRuntime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Home::get();
    const auto value = fnd::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    const fnd::Value userInfo = value ? *value : fnd::Value();
    const PushPayload payload = readPushPayload(userInfo);
    if (!userInfo.is_object()) fuzz::require(payload.type == 0 && payload.url.empty() && !payload.alert);
    parsedBodySummary(userInfo);
    fuzz::endInput();
    return 0;
}
