/*
 * Builds and opens the nested JSON envelope: an inner body is encrypted and placed in a middle
 * layer, which is encrypted in turn and placed in a plain outer layer. encode works from the
 * inside out and decodeReply from the outside in, stopping at the first layer that fails and
 * naming it in the reply. unescapeReply has to run on the wire text before decodeReply. The last
 * two methods write large Base64 payloads straight into finished text, and fall back to ordinary
 * serialising when their shortcut does not fit.
 */
#include "VQ.IOS.SDK/VQEnvelope.h"

#include "VQ.IOS.SDK/VQCommon.h"
#include "VQ.IOS.SDK/VQSecurityUtil.h"
#include "foundation/Base64.h"
#include "foundation/Text.h"

std::string VQEnvelope::sealLayer(const fnd::Value& object, std::string_view key) {
    return VQSecurityUtil::encryptAESData(fnd::toJson(object), key);
}

std::optional<fnd::Value> VQEnvelope::openLayer(const fnd::Value& base64, std::string_view key) {
    if (!base64.is_string()) return std::nullopt;
    auto plain = VQSecurityUtil::decryptAESData(base64.get_ref<const std::string&>(), key);
    if (!plain) return std::nullopt;
    // Raw control characters inside a JSON string are invalid, so they are escaped before parsing.
    auto parsed = fnd::parseJson(VQCommon::stringEscapeChar(*plain));
    if (!parsed || !parsed->is_object()) return std::nullopt;
    return parsed;
}

std::string VQEnvelope::encode(const VQEnvelopeRequest& r) {
    fnd::Value inner = fnd::Value::object();
    inner["functioncode"] = r.functionCode;
    inner["parameters"] = r.parameters.is_object() ? r.parameters : fnd::Value::object();

    fnd::Value middle = fnd::Value::object();
    middle["lan"] = r.lan;
    middle["devicetoken"] = r.deviceToken;
    middle["servercode"] = r.serviceCode;
    middle["body"] = sealLayer(inner, r.sessionKey);
    // Tells the reader which key opens the body; the keys are compared by their text.
    middle["isdefault"] = r.sessionKey == r.defaultKey ? "1" : "0";
    middle["user"] = r.userId;

    fnd::Value outer = fnd::Value::object();
    outer["protocolversion"] = "1.0";
    outer["encrytype"] = "3";
    outer["data"] = sealLayer(middle, r.defaultKey);
    return fnd::toJson(outer);
}

std::optional<std::string> VQEnvelope::unescapeReply(std::string_view raw) {
    auto decoded = VQCommon::URLUnCode(raw);
    if (!decoded || decoded->empty()) return std::nullopt;
    return VQCommon::stringEscapeChar(*decoded);
}

VQEnvelopeReply VQEnvelope::decodeReply(std::string_view text, std::string_view defaultKey,
                                        std::string_view sessionKey) {
    using F = VQEnvelopeReply::Failure;
    VQEnvelopeReply reply;
    auto outer = fnd::parseJson(text);
    if (!outer || !outer->is_object()) {
        reply.failure = F::NotJson;
        return reply;
    }
    std::optional<fnd::Value> middle;
    const fnd::Value& data = fnd::member(*outer, "data");
    // A type of zero means the data member is a plain object; any other type means it is an
    // encrypted Base64 text.
    if (fnd::integerValue(fnd::member(*outer, "encrytype")) != 0) {
        middle = openLayer(data, defaultKey);
    } else if (data.is_object()) {
        middle = data;
    }
    if (!middle) {
        reply.failure = F::BadOuter;
        return reply;
    }
    const fnd::Value& error = fnd::member(*middle, "error");
    // Only the text "0000" is success; a number 0 or a missing member is reported as an envelope
    // error.
    if (!(error.is_string() && error.get_ref<const std::string&>() == "0000")) {
        reply.failure = F::EnvelopeError;
        reply.error = error;
        reply.errorMessage = fnd::member(*middle, "errormassage");
        return reply;
    }
    const fnd::Value& isDefault = fnd::member(*middle, "isdefault");
    // The middle layer decides the key for the body, so it must be read before the body is opened.
    reply.bodyUnderDefaultKey = isDefault.is_string() && isDefault.get_ref<const std::string&>() == "1";
    reply.business =
        openLayer(fnd::member(*middle, "body"), reply.bodyUnderDefaultKey ? defaultKey : sessionKey);
    if (!reply.business) reply.failure = F::BadBody;
    return reply;
}

std::string VQEnvelope::jsonWithBase64(fnd::Value value, const fnd::Value::json_pointer& at,
                                       std::string_view bytes) {
    // A marker text in the place, found in the written text and replaced there; it must stand
    // only once (no other text of the value is the same), else the next one is tried.
    for (char n = '0'; n <= '3'; ++n) {
        const std::string marker = std::string(
                                       "\x01"
                                       "base64"
                                       "\x01") +
                                   n;
        value[at] = marker;
        const std::string json = fnd::toJson(value);
        const std::string written = fnd::toJson(fnd::Value(marker));
        const size_t found = json.find(written);
        // The marker has to be found exactly once; a second hit means that the value itself holds
        // the same text.
        if (found == std::string::npos || json.find(written, found + 1) != std::string::npos) continue;
        const size_t after = found + written.size();
        std::string out;
        out.reserve(found + 1);
        // found is the marker's opening quote, so found + 1 characters keep it; the closing quote
        // is added after the Base64.
        out.append(json, 0, found + 1);
        fnd::appendBase64PercentEscaped(out, bytes, 0, json.size() - after + 1);
        out += '"';
        out.append(json, after);
        return out;
    }
    // All four markers clashed: put the Base64 into the value and serialise it whole, at the cost
    // of extra copies.
    value[at] = fnd::base64Encode(bytes);
    return fnd::toJson(value);
}

std::string VQEnvelope::escapedOuter(std::string_view lead, const std::string& protocolVersion,
                                     const std::string& encryptType, std::string_view dataCipher,
                                     int escapes) {
    auto escape = escapes >= 2 ? fnd::percentEscapeStrictTwice : fnd::percentEscapeStrict;
    fnd::Value outer = fnd::Value::object();
    outer["protocolversion"] = protocolVersion;
    outer["encrytype"] = encryptType;
    outer["data"] = "";
    const std::string json = fnd::toJson(outer);
    // "data" is the last member: its empty text is the two quotes before the closing brace.
    constexpr std::string_view kEmptyLast = R"("data":""})";
    // When the writer puts another member last, the text cannot be split at the end, so the whole
    // JSON is built and escaped.
    if (!json.ends_with(kEmptyLast)) {
        outer["data"] = fnd::base64Encode(dataCipher);
        return std::string(lead) + escape(fnd::toJson(outer));
    }
    // The cut falls between the two quotes: the head ends with the opening quote and the tail is
    // the closing quote and brace. Escaping works character by character, so the parts can be
    // escaped apart.
    const size_t cut = json.size() - 2;
    const std::string head = escape(std::string_view(json).substr(0, cut));
    const std::string tail = escape(std::string_view(json).substr(cut));
    std::string out;
    out.reserve(lead.size() + head.size());
    out += lead;
    out += head;
    fnd::appendBase64PercentEscaped(out, dataCipher, escapes, tail.size());
    out += tail;
    return out;
}
