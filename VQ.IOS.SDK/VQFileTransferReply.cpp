/*
 * Opens a file-server reply layer by layer, each one needed to reach the next: the percent-escaped
 * JSON, then `data` under the default key, then `body`. The data layer supplies the error code and
 * message and picks the key for the body. Only the code "0000" leads on to the body; an outer or
 * data layer that does not open leaves the error empty.
 */
#include "VQ.IOS.SDK/VQFileTransferReply.h"

#include <optional>
#include <utility>

#include "VQ.IOS.SDK/VQSecurityUtil.h"
#include "VQ.IOS.SDK/VQURLCode.h"
#include "foundation/Text.h"

namespace {

// Decrypts one Base64 layer and parses it. A value that is not a string, a failed decryption and
// text that is not a JSON object all give nothing, so the caller has one case to test.
std::optional<fnd::Value> openObject(const fnd::Value& base64, const std::string& key) {
    if (!base64.is_string()) return std::nullopt;
    auto plain = VQSecurityUtil::decryptAESData(base64.get_ref<const std::string&>(), key);
    if (!plain) return std::nullopt;
    auto parsed = fnd::parseJson(*plain);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    return parsed;
}

}  // namespace

VQFileTransferReply VQFileTransferReply::decode(const std::string& text, const std::string& defaultKey,
                                                const std::string& dynamicKey, bool resultOptional) {
    VQFileTransferReply reply;
    auto unescaped = VQURLCode::decodeFromPercentEscapeString(text);
    auto outer = unescaped ? fnd::parseJson(*unescaped) : std::nullopt;
    if (!outer || !outer->is_object()) return reply;
    auto data = openObject(fnd::member(*outer, "data"), defaultKey);
    if (!data) return reply;
    reply.error = fnd::textOf(fnd::member(*data, "error"));
    reply.message = fnd::textOf(fnd::member(*data, "errormassage"));
    if (reply.error != "0000") return reply;
    // An `isdefault` of 1 selects the default key; another number selects the dynamic key.
    const std::string& bodyKey =
        fnd::intValue(fnd::member(*data, "isdefault")) == 1 ? defaultKey : dynamicKey;
    auto body = openObject(fnd::member(*data, "body"), bodyKey);
    static const fnd::Value none;
    const fnd::Value& result = body ? fnd::member(*body, "result") : none;
    if (result.is_object()) {
        // Moved, not copied: a download's result holds the packet's Base64.
        reply.result = std::move((*body)["result"]);
    } else if (body && resultOptional && result.is_null()) {
        reply.result = fnd::Value::object();
    } else {
        // A success whose body does not open is no answer at all.
        reply.error.clear();
    }
    return reply;
}
