/*
 * Decodes Base64 in three layers: dataWithBase64EncodedString turns symbols into bytes,
 * textFromBase64String also demands valid UTF-8, and numberFromBase64String reads a number from
 * that text. A refusal travels up as an empty optional and becomes 0 in the last layer. The only
 * shared state is a lookup table that stays unchanged once built.
 */
#include "vehicle/Base64Text.h"

#include <array>

#include "foundation/Text.h"

namespace base64text {
namespace {

// Symbol values run from 0 to 63, so 127 cannot clash with one.
constexpr unsigned char kNotInAlphabet = 127;

// Built once per process, on first use.
const std::array<unsigned char, 256>& decodingTable() {
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        t.fill(kNotInAlphabet);
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (unsigned char i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = i;
        return t;
    }();
    return table;
}

bool passedOver(unsigned char c) {
    return c == '=' || c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::optional<fnd::Bytes> dataWithBase64EncodedString(std::string_view text) {
    if (text.empty()) return fnd::Bytes();
    const auto& table = decodingTable();
    for (unsigned char c : text)
        if (c > 0x7f) return std::nullopt;

    fnd::Bytes out;
    out.reserve((text.size() + 3) / 4 * 3);
    size_t pos = 0;
    for (;;) {
        unsigned char s[4] = {0, 0, 0, 0};
        int count = 0;
        // Skipped characters take no place in the group, so a group may span line breaks, and "="
        // does not end the text.
        while (count < 4 && pos < text.size()) {
            const auto c = static_cast<unsigned char>(text[pos++]);
            if (passedOver(c)) continue;
            if (table[c] == kNotInAlphabet) return std::nullopt;
            s[count++] = table[c];
        }
        if (count == 0) break;
        // One symbol carries 6 bits, too few for a byte.
        if (count == 1) return std::nullopt;
        // Two symbols give one byte, three give two, four give three. "TWE" is 19, 22, 4: 19 << 2
        // | 22 >> 4 is 77 ('M'), and (22 << 4 | 4 >> 2) & 0xff is 97 ('a').
        out.push_back(static_cast<char>((s[0] << 2 | s[1] >> 4) & 0xff));
        if (count >= 3) out.push_back(static_cast<char>((s[1] << 4 | s[2] >> 2) & 0xff));
        if (count == 4) out.push_back(static_cast<char>((s[2] << 6 | s[3]) & 0xff));
    }
    out.shrink_to_fit();
    return out;
}

std::optional<std::string> textFromBase64String(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::string();
    auto bytes = dataWithBase64EncodedString(*text);
    if (!bytes || !fnd::isValidUtf8(*bytes)) return std::nullopt;
    return bytes;
}

double numberFromBase64String(const std::optional<std::string>& text) {
    auto decoded = textFromBase64String(text);
    return decoded ? fnd::doubleValue(*decoded) : 0.0;
}

}  // namespace base64text
