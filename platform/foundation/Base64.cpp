#include "foundation/Base64.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#if defined(__x86_64__)
#include <immintrin.h>
#define VOLMA_BASE64_SSSE3 1
#endif

namespace fnd {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Two characters for every 12 bits: one lookup per half of a 3-byte group.
struct PairTable {
    std::array<uint16_t, 4096> pair{};
    PairTable() {
        for (unsigned i = 0; i < pair.size(); ++i) {
            const char two[2] = {kAlphabet[i >> 6], kAlphabet[i & 63]};
            std::memcpy(&pair[i], two, 2);
        }
    }
};

const PairTable& pairs() {
    static const PairTable table;
    return table;
}

// Each character's 6 bits already shifted to their place in the 24-bit group; a character
// outside the alphabet sets kBad, which survives the OR of a group.
constexpr uint32_t kBad = 0x01000000;
struct DecodeTables {
    std::array<std::array<uint32_t, 256>, 4> at{};
    DecodeTables() {
        for (auto& t : at) t.fill(kBad);
        for (uint32_t v = 0; v < 64; ++v) {
            const auto c = static_cast<unsigned char>(kAlphabet[v]);
            at[0][c] = v << 18;
            at[1][c] = v << 12;
            at[2][c] = v << 6;
            at[3][c] = v;
        }
    }
};

const DecodeTables& decodeTables() {
    static const DecodeTables tables;
    return tables;
}

// Bits 6, 12, 18 and 24 of the result flag the sextets of a 24-bit group that are 62 or 63
// ("+" or "/"): two added to a sextet's upper five bits carries out of it only when all are set.
uint32_t highSextets(uint32_t group) {
    return ((group & 0xFBEFBE) + 0x082082) & 0x1041040;
}

uint32_t groupAt(const unsigned char* p) {
    return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
}

// The last, short group of the bytes (one or two of them) with its zero bits.
uint32_t shortGroup(const unsigned char* p, size_t n) {
    return uint32_t{p[0]} << 16 | (n == 2 ? uint32_t{p[1]} << 8 : 0);
}

size_t countHighBlocksIfFast(const unsigned char* p, size_t n, size_t& count);

size_t countHighSextets(const unsigned char* p, size_t n) {
    size_t count = 0;
    size_t i = countHighBlocksIfFast(p, n, count);
    // Each group's flags counted.
    auto flags = [](uint32_t f) {
        return static_cast<size_t>((f >> 6 & 1) + (f >> 12 & 1) + (f >> 18 & 1) + (f >> 24));
    };
    for (; i + 3 <= n; i += 3) count += flags(highSextets(groupAt(p + i)));
    // The short group's last sextet or two are padding, not letters: their zero bits never count.
    if (i < n) count += flags(highSextets(shortGroup(p + i, n - i)));
    return count;
}

// One Base64 character, escaped when it is one of the three that need it.
char* putEscaped(char* o, char c, int escapes) {
    if (c != '+' && c != '/' && c != '=') {
        *o++ = c;
        return o;
    }
    *o++ = '%';
    if (escapes >= 2) {
        *o++ = '2';
        *o++ = '5';
    }
    *o++ = c == '=' ? '3' : '2';
    *o++ = c == '+' ? 'B' : c == '/' ? 'F' : 'D';
    return o;
}

#if VOLMA_BASE64_SSSE3
// Sixteen bytes at a time where the processor has SSSE3 (nearly every x86-64 one; the build
// targets the baseline): twelve bytes to sixteen characters and back.
bool hasSsse3() {
    // Initialised here too: a static initialiser of another file may encode before libgcc has.
    static const bool has =
        (__builtin_cpu_init(), __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt"));
    return has;
}

// The sextets of twelve bytes (of the sixteen read), one a byte.
__attribute__((target("ssse3"))) __m128i sextetsOf(const unsigned char* p) {
    __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    in = _mm_shuffle_epi8(in, _mm_set_epi8(10, 11, 9, 10, 7, 8, 6, 7, 4, 5, 3, 4, 1, 2, 0, 1));
    const __m128i t0 = _mm_and_si128(in, _mm_set1_epi32(0x0fc0fc00));
    const __m128i t1 = _mm_mulhi_epu16(t0, _mm_set1_epi32(0x04000040));
    const __m128i t2 = _mm_and_si128(in, _mm_set1_epi32(0x003f03f0));
    const __m128i t3 = _mm_mullo_epi16(t2, _mm_set1_epi32(0x01000010));
    return _mm_or_si128(t1, t3);
}

// The alphabet's characters of sixteen sextets: each range moved by its own distance.
__attribute__((target("ssse3"))) __m128i charactersOf(__m128i sextets) {
    __m128i range = _mm_subs_epu8(sextets, _mm_set1_epi8(51));
    const __m128i upper = _mm_cmpgt_epi8(_mm_set1_epi8(26), sextets);
    range = _mm_or_si128(range, _mm_and_si128(upper, _mm_set1_epi8(13)));
    const __m128i shift =
        _mm_setr_epi8('a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                      '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0);
    return _mm_add_epi8(_mm_shuffle_epi8(shift, range), sextets);
}

// Whole blocks of twelve bytes while sixteen can be read; how many bytes were taken.
__attribute__((target("ssse3"))) size_t encodeBlocks(const unsigned char* p, size_t n, char* o) {
    size_t i = 0;
    for (; i + 16 <= n; i += 12, o += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), charactersOf(sextetsOf(p + i)));
    return i;
}

// The same, escaping: the sixteen characters go out as runs between their "+" and "/", each of
// those written escaped. Stops where fewer than 96 characters of room are left (a block's at most
// 80, and each run is copied as sixteen).
__attribute__((target("ssse3"))) size_t encodeBlocksEscaped(const unsigned char* p, size_t n, char*& o,
                                                            const char* end, int escapes) {
    // Five bytes are copied whichever length counts.
    static constexpr char kOnce[2][8] = {"%2B", "%2F"}, kTwice[2][8] = {"%252B", "%252F"};
    const char* escape2B = escapes >= 2 ? kTwice[0] : kOnce[0];
    const char* escape2F = escapes >= 2 ? kTwice[1] : kOnce[1];
    const size_t escapeLength = escapes >= 2 ? 5 : 3;
    size_t i = 0;
    for (; i + 16 <= n && o + 96 <= end; i += 12) {
        const __m128i sextets = sextetsOf(p + i);
        const __m128i characters = charactersOf(sextets);
        unsigned high = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(sextets, _mm_set1_epi8(61))));
        if (high == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), characters);
            o += 16;
            continue;
        }
        alignas(16) char block[32];
        _mm_store_si128(reinterpret_cast<__m128i*>(block), characters);
        size_t from = 0;
        while (high != 0) {
            const auto k = static_cast<size_t>(__builtin_ctz(high));
            high &= high - 1;
            std::memcpy(o, block + from, 16);
            o += k - from;
            std::memcpy(o, block[k] == '+' ? escape2B : escape2F, 5);
            o += escapeLength;
            from = k + 1;
        }
        std::memcpy(o, block + from, 16);
        o += 16 - from;
    }
    return i;
}

// "+" and "/" among the characters of the bytes' whole blocks; how many bytes were looked at.
__attribute__((target("ssse3,popcnt"))) size_t countHighBlocks(const unsigned char* p, size_t n,
                                                               size_t& count) {
    size_t i = 0;
    for (; i + 16 <= n; i += 12) {
        const int high = _mm_movemask_epi8(_mm_cmpgt_epi8(sextetsOf(p + i), _mm_set1_epi8(61)));
        count += static_cast<size_t>(_mm_popcnt_u32(static_cast<unsigned>(high)));
    }
    return i;
}

// Sixteen characters to twelve bytes; false when one is outside the alphabet. Each character's
// high and low nibbles pick two bit sets that share a bit only outside the alphabet (every byte
// above 0x7F included); the high nibble, one less for "/", picks what moves it to its sextet.
__attribute__((target("ssse3"))) inline bool decodeBlock(const unsigned char* p, unsigned char* o) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i high = _mm_and_si128(_mm_srli_epi32(c, 4), _mm_set1_epi8(0x0F));
    const __m128i low = _mm_and_si128(c, _mm_set1_epi8(0x0F));
    const __m128i byLow = _mm_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13,
                                        0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
    const __m128i byHigh = _mm_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10,
                                         0x10, 0x10, 0x10, 0x10, 0x10);
    const __m128i outside = _mm_and_si128(_mm_shuffle_epi8(byLow, low), _mm_shuffle_epi8(byHigh, high));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(outside, _mm_setzero_si128())) != 0xFFFF) return false;
    const __m128i moves = _mm_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m128i slash = _mm_cmpeq_epi8(c, _mm_set1_epi8('/'));
    const __m128i sextets = _mm_add_epi8(c, _mm_shuffle_epi8(moves, _mm_add_epi8(high, slash)));
    const __m128i pairs = _mm_maddubs_epi16(sextets, _mm_set1_epi32(0x01400140));
    const __m128i groups = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00011000));
    const __m128i bytes =
        _mm_shuffle_epi8(groups, _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1));
    alignas(16) unsigned char twelve[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(twelve), bytes);
    std::memcpy(o, twelve, 12);
    return true;
}

// Whole blocks of sixteen characters of the first `n`; how many were taken, or nothing when one
// is outside the alphabet.
__attribute__((target("ssse3"))) std::optional<size_t> decodeBlocks(const unsigned char* p, size_t n,
                                                                    unsigned char* o) {
    size_t i = 0;
    for (; i + 16 <= n; i += 16, o += 12)
        if (!decodeBlock(p + i, o)) return std::nullopt;
    return i;
}
#endif

size_t countHighBlocksIfFast(const unsigned char* p, size_t n, size_t& count) {
#if VOLMA_BASE64_SSSE3
    if (hasSsse3()) return countHighBlocks(p, n, count);
#endif
    (void)p;
    (void)n;
    (void)count;
    return 0;
}

}  // namespace

std::string base64Encode(std::string_view bytes) {
    std::string out;
    appendBase64PercentEscaped(out, bytes, 0);
    return out;
}

namespace {

// The bytes taken from the input per slice, a multiple of the sixteen-byte path's twelve.
constexpr size_t kSlice = 3072;
// Room for a slice's characters all escaped twice, and the fast paths' whole stores past them.
constexpr size_t kSliceRoom = kSlice / 3 * 4 * 5 + 96;

// The characters of whole groups of `take` bytes (of `readable` that may be read) into `o`;
// where `o` ends.
char* encodeSlice(const unsigned char* p, size_t take, size_t readable, char* o, const char* end,
                  int escapes) {
    size_t i = 0;
#if VOLMA_BASE64_SSSE3
    if (hasSsse3()) {
        const size_t window = std::min(readable, take + 4);
        if (escapes <= 0) {
            i = encodeBlocks(p, window, o);
            o += i / 3 * 4;
        } else {
            i = encodeBlocksEscaped(p, window, o, end, escapes);
        }
    }
#else
    (void)readable;
    (void)end;
#endif
    const auto& pair = pairs().pair;
    for (; i + 3 <= take; i += 3) {
        const uint32_t v = groupAt(p + i);
        if (escapes <= 0) {
            std::memcpy(o, &pair[v >> 12], 2);
            std::memcpy(o + 2, &pair[v & 0xFFF], 2);
            o += 4;
        } else {
            for (uint32_t k : {v >> 18, v >> 12 & 63, v >> 6 & 63, v & 63})
                o = putEscaped(o, kAlphabet[k], escapes);
        }
    }
    return o;
}

}  // namespace

void appendBase64PercentEscaped(std::string& out, std::string_view bytes, int escapes, size_t roomAfter) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    const size_t groups = (n + 2) / 3;
    const size_t padding = n % 3 == 0 ? 0 : 3 - n % 3;
    // An escaped character grows by two characters each time it is escaped ("+" -> "%2B" -> "%252B").
    const size_t grow = escapes <= 0 ? 0 : escapes == 1 ? 2 : 4;
    const size_t extra = grow == 0 ? 0 : grow * (countHighSextets(p, n) + padding);
    // Exactly the room needed, and filled by appending slices written on the stack: a packet's
    // text is written once, never zeroed first.
    const size_t end = out.size() + 4 * groups + extra;
    if (end + roomAfter > out.capacity()) out.reserve(end + roomAfter);
    char slice[kSliceRoom];
    const size_t whole = n / 3 * 3;
    for (size_t at = 0; at < whole; at += kSlice) {
        const size_t take = std::min(kSlice, whole - at);
        const char* written = encodeSlice(p + at, take, n - at, slice, slice + sizeof slice, escapes);
        out.append(slice, static_cast<size_t>(written - slice));
    }
    if (whole < n) {
        const size_t rest = n - whole;
        const uint32_t v = shortGroup(p + whole, rest);
        const char four[4] = {kAlphabet[v >> 18], kAlphabet[v >> 12 & 63],
                              rest == 2 ? kAlphabet[v >> 6 & 63] : '=', '='};
        char* o = slice;
        for (char c : four) o = grow == 0 ? (*o = c, o + 1) : putEscaped(o, c, escapes);
        out.append(slice, static_cast<size_t>(o - slice));
    }
}

std::optional<std::string> base64DecodeStrict(std::string_view text) {
    std::string out(text.size() / 4 * 3, '\0');
    const auto written = base64DecodeStrict(text, out.data());
    if (!written) return std::nullopt;
    out.resize(*written);
    return out;
}

std::optional<size_t> base64DecodeStrict(std::string_view text, char* out) {
    if (text.size() % 4 != 0) return std::nullopt;
    if (text.empty()) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    const size_t pad = p[n - 1] != '=' ? 0 : p[n - 2] == '=' ? 2 : 1;
    auto* o = reinterpret_cast<unsigned char*>(out);
    const auto& t = decodeTables().at;
    uint32_t bad = 0;
    size_t i = 0;
#if VOLMA_BASE64_SSSE3
    if (hasSsse3()) {
        // Whole blocks of the groups before the last.
        const auto taken = decodeBlocks(p, n - 4, o);
        if (!taken) return std::nullopt;
        i = *taken;
        o += i / 4 * 3;
    }
#endif
    // Every group but the last, which may carry padding.
    for (; i + 4 < n; i += 4) {
        const uint32_t v = t[0][p[i]] | t[1][p[i + 1]] | t[2][p[i + 2]] | t[3][p[i + 3]];
        bad |= v;
        // Four bytes stored for three: the fourth is overwritten by the next group, and the last
        // group (at least one byte) still lies behind it.
        const uint32_t three = __builtin_bswap32(v << 8);
        std::memcpy(o, &three, 4);
        o += 3;
    }
    const unsigned char* last = p + n - 4;
    const uint32_t v =
        t[0][last[0]] | t[1][last[1]] | (pad < 2 ? t[2][last[2]] : 0) | (pad < 1 ? t[3][last[3]] : 0);
    bad |= v;
    if (bad & kBad) return std::nullopt;
    o[0] = static_cast<unsigned char>(v >> 16);
    if (pad < 2) o[1] = static_cast<unsigned char>(v >> 8);
    if (pad < 1) o[2] = static_cast<unsigned char>(v);
    return n / 4 * 3 - pad;
}

}  // namespace fnd

#undef VOLMA_BASE64_SSSE3
