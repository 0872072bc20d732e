#pragma once
// The service's three-layer JSON envelope, as pure functions shared by the client, the local
// service, the benchmark and the fuzz target. The outer layer is always under the default key;
// the inner body is under the session key, or the default key while there is none.

#include <optional>
#include <string>
#include <string_view>

#include "foundation/Value.h"

struct VQEnvelopeRequest {
    std::string serviceCode;
    std::string functionCode;
    fnd::Value parameters = fnd::Value::object();  // with the envelope's additions already in
    std::string lan;
    std::string deviceToken;
    std::string sessionKey;  // the inner body's key
    std::string defaultKey;  // the middle layer's key
    std::string userId;
};

// What a reply decoded to. `business` is set on success; otherwise `failure` says why, and for
// an envelope error `error`/`errorMessage` carry the middle layer's codes.
struct VQEnvelopeReply {
    enum class Failure { None, NotJson, BadOuter, BadMiddle, EnvelopeError, BadBody };
    Failure failure = Failure::None;
    std::optional<fnd::Value> business;
    fnd::Value error;         // middle "error" as received (may be a number), for the alert
    fnd::Value errorMessage;  // middle "errormassage" as received
    bool bodyUnderDefaultKey = false;
};

class VQEnvelope {
  public:
    // The posted text: {"protocolversion":"1.0","encrytype":"3","data":...}.
    static std::string encode(const VQEnvelopeRequest& request);
    // The reply body as it comes off the wire: percent-decoded once ("+" kept), then control
    // characters escaped. Nothing when empty or not decodable.
    static std::optional<std::string> unescapeReply(std::string_view raw);
    // Opens an unescaped reply text.
    static VQEnvelopeReply decodeReply(std::string_view text, std::string_view defaultKey,
                                       std::string_view sessionKey);
    // Decrypts a Base64 AES layer and parses it as a JSON object (after the control-character
    // escaping the service's texts need). Nothing on any failure.
    static std::optional<fnd::Value> openLayer(const fnd::Value& base64, std::string_view key);
    // The reverse of openLayer.
    static std::string sealLayer(const fnd::Value& object, std::string_view key);
    // The JSON text of the value with the Base64 of `bytes` as the text at `at` (set, whatever it
    // held): a packet's Base64 goes straight into the text, never into a value that the writer
    // would walk and copy again.
    static std::string jsonWithBase64(fnd::Value value, const fnd::Value::json_pointer& at,
                                      std::string_view bytes);
    // `lead`, then the outer layer {"protocolversion","encrytype","data"} whose "data" is the
    // Base64 of the middle layer's cipher, percent-escaped `escapes` times (1 or 2) by the strict
    // rule. Written straight from the cipher: the same bytes as escaping the outer layer's JSON
    // text, without the Base64 and JSON texts of a packet in between.
    static std::string escapedOuter(std::string_view lead, const std::string& protocolVersion,
                                    const std::string& encryptType, std::string_view dataCipher, int escapes);
};
