// The service envelope on a 4 KiB business body: our encode + decode against the same steps written
// as direct OpenSSL, nlohmann-json and escaping calls; and our AES-128-ECB + Base64 of the bytes
// against the same through OpenSSL's EVP calls alone.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstring>
#include <memory>
#include <string>

#include "RatioReporter.h"
#include "VQ.IOS.SDK/VQEnvelope.h"
#include "VQ.IOS.SDK/VQSecurityUtil.h"
#include "foundation/Text.h"

namespace {

// Both keys are exactly 16 characters, the AES-128 key length; evp copies 16 bytes from them
// without looking at the length.
constexpr const char* kDefaultKey = "BenchDefaultKey1";
constexpr const char* kSessionKey = "BenchSessionKey1";

fnd::Value businessBody() {
    fnd::Value dealers = fnd::Value::array();
    fnd::Value body = {{"error", "20010000"}, {"errormessage", ""}};
    // The size is measured on the serialized JSON, so the body ends at 4096 bytes or over by less
    // than one more dealer record.
    while (fnd::toJson(body).size() < 4096) {
        dealers.push_back({{"DLR_CODE", "D" + std::to_string(dealers.size())},
                           {"DLR_NAME", "上海浦东特约经销商"},
                           {"ADDR", "浦东新区张江路 100 号"},
                           {"PHONE", "021-55550000"}});
        // Has to stay inside the loop: the condition measures body, which would otherwise stay
        // short and never end the loop.
        body["result"] = dealers;
    }
    return body;
}

// Built once before main and used by all four benchmarks, so both sides of a comparison work on
// the same content.
const fnd::Value kBody = businessBody();

// Seals from the inside out: the business body under the session key, then the layer holding it
// under the default key, then percent escaping. A reader has to undo these in reverse order.
std::string replyWire(const fnd::Value& business) {
    fnd::Value middle = {{"error", "0000"}, {"errormassage", ""}, {"isdefault", "0"}};
    middle["body"] = VQEnvelope::sealLayer(business, kSessionKey);
    fnd::Value outer = {{"protocolversion", "1.0"}, {"encrytype", "3"}};
    outer["data"] = VQEnvelope::sealLayer(middle, kDefaultKey);
    return fnd::percentEscapeStrict(fnd::toJson(outer));
}

// The request and the reply are prepared before the loop, so only encoding, escaping, unescaping
// and decoding are timed.
void BM_Envelope(benchmark::State& state) {
    VQEnvelopeRequest request;
    request.serviceCode = "2001";
    request.functionCode = "20010027";
    request.parameters = kBody;
    request.lan = "zh-CN";
    request.sessionKey = kSessionKey;
    request.defaultKey = kDefaultKey;
    request.userId = "U1";
    const std::string wire = replyWire(kBody);
    for (auto _ : state) {
        std::string posted = fnd::percentEscapeStrict(VQEnvelope::encode(request));
        auto text = VQEnvelope::unescapeReply(wire);
        auto reply = VQEnvelope::decodeReply(*text, kDefaultKey, kSessionKey);
        benchmark::DoNotOptimize(posted);
        benchmark::DoNotOptimize(reply);
    }
    state.SetBytesProcessed(state.iterations() * 4096);
}
BENCHMARK(BM_Envelope);

// ---- the same steps as direct library calls ----

std::string evp(const std::string& in, bool encrypt, const char* key) {
    unsigned char material[16] = {};
    std::memcpy(material, key, 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, EVP_aes_128_ecb(), nullptr, material, nullptr, encrypt);
    // Padding adds 1 to 16 bytes, so 16 spare bytes are enough: 20 bytes in give 32 out, and 32 in
    // give 48.
    std::string out(in.size() + 16, '\0');
    int a = 0, b = 0;
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    EVP_CipherUpdate(ctx, dst, &a, reinterpret_cast<const unsigned char*>(in.data()),
                     static_cast<int>(in.size()));
    // Final writes behind what Update produced. Decrypting those 32 bytes, Update holds the last
    // block back and gives a = 16, Final strips the padding and gives b = 4, and the result is cut
    // to 20.
    EVP_CipherFinal_ex(ctx, dst + a, &b);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(static_cast<size_t>(a + b));
    return out;
}

std::string b64(const std::string& in) {
    // Four characters for each started group of three bytes, plus one for the terminating NUL that
    // EVP_EncodeBlock writes but does not count: 32 bytes need 44 + 1.
    std::string out(4 * ((in.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string unb64(const std::string& in) {
    std::string out(in.size() / 4 * 3 + 3, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size()));
    // EVP_DecodeBlock counts padding as decoded zero bytes, so each trailing '=' takes one off: 44
    // characters with one '=' decode to 33, cut to 32. The size test keeps the indexes from going
    // below zero.
    size_t pad = in.size() >= 2 ? (in[in.size() - 1] == '=') + (in[in.size() - 2] == '=') : 0;
    out.resize(static_cast<size_t>(n) - pad);
    return out;
}

std::string escape(const std::string& in) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(in.size() * 3);
    // Unsigned, because UTF-8 bytes above 127 would be negative as plain char, which neither
    // isalnum nor the index c >> 4 can take. Byte 0xE4 becomes "%E4".
    for (unsigned char c : in) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string unescape(const std::string& in) {
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        // A '%' without two hex digits behind it is copied as it stands. The bound is tested here,
        // and hi >= 0 then implies that in[i + 2] exists.
        const int hi = in[i] == '%' && i + 2 < in.size() ? hexDigit(in[i + 1]) : -1;
        const int lo = hi >= 0 ? hexDigit(in[i + 2]) : -1;
        if (lo >= 0) {
            // For "%7B", 7 << 4 | 11 is 123, the character '{'; the loop's own increment passes
            // the third character.
            out += static_cast<char>(hi << 4 | lo);
            i += 2;
        } else {
            out += in[i];
        }
    }
    return out;
}

// The reference for BM_Envelope. Its JSON is built anew in every round, so that cost counts here
// too; only the reply is prepared outside the timing.
void BM_DirectCalls(benchmark::State& state) {
    const std::string wire = replyWire(kBody);
    for (auto _ : state) {
        nlohmann::ordered_json inner = {{"functioncode", "20010027"}, {"parameters", kBody}};
        nlohmann::ordered_json middle = {{"lan", "zh-CN"}, {"devicetoken", ""}, {"servercode", "2001"}};
        // The inner layer must be sealed first, since its Base64 text is part of what the default
        // key encrypts below.
        middle["body"] = b64(evp(inner.dump(), true, kSessionKey));
        middle["isdefault"] = "0";
        middle["user"] = "U1";
        nlohmann::ordered_json outer = {{"protocolversion", "1.0"}, {"encrytype", "3"}};
        outer["data"] = b64(evp(middle.dump(), true, kDefaultKey));
        std::string posted = escape(outer.dump());

        // Peels the reply from the outside in; the session-key layer can be reached only after the
        // default-key layer is decrypted and parsed.
        auto replyOuter = nlohmann::ordered_json::parse(unescape(wire));
        auto replyMiddle = nlohmann::ordered_json::parse(evp(unb64(replyOuter["data"]), false, kDefaultKey));
        auto business = nlohmann::ordered_json::parse(evp(unb64(replyMiddle["body"]), false, kSessionKey));
        benchmark::DoNotOptimize(posted);
        benchmark::DoNotOptimize(business);
    }
    state.SetBytesProcessed(state.iterations() * 4096);
}
BENCHMARK(BM_DirectCalls);

// Serializes once before the loop, leaving just the cipher and Base64 round trip in the timing.
void BM_RawAesBase64(benchmark::State& state) {
    const std::string bytes = fnd::toJson(kBody);
    for (auto _ : state) {
        std::string sealed = VQSecurityUtil::encryptAESData(bytes, kSessionKey);
        auto opened = VQSecurityUtil::decryptAESData(sealed, kSessionKey);
        benchmark::DoNotOptimize(opened);
    }
    state.SetBytesProcessed(state.iterations() * 4096);
}
BENCHMARK(BM_RawAesBase64);

// The same round trip through the local helpers, each returning a new string, as the reference for
// BM_RawAesBase64.
void BM_EvpAesBase64(benchmark::State& state) {
    const std::string bytes = fnd::toJson(kBody);
    for (auto _ : state) {
        std::string sealed = b64(evp(bytes, true, kSessionKey));
        std::string opened = evp(unb64(sealed), false, kSessionKey);
        benchmark::DoNotOptimize(opened);
    }
    state.SetBytesProcessed(state.iterations() * 4096);
}
BENCHMARK(BM_EvpAesBase64);

}  // namespace

// The names must match the registered functions exactly, as the results are looked up by them; a
// misspelt or filtered-out side gives no ratio and exit status 1. With 110 us against 100 us the
// ratio is 1.10, which meets the first goal of 1.2.
int main(int argc, char** argv) {
    return vbench::runWithSummaries(
        argc, argv,
        {{"envelope encode + decode, 4 KiB", "BM_Envelope", "BM_DirectCalls", 1.2},
         {"AES + Base64, 4 KiB", "BM_RawAesBase64", "BM_EvpAesBase64", 1.5}});
}
