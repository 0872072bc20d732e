/*
 * Decodes PNG data with libdeflate when it fits one narrow shape, and returns false for everything
 * else. The chunks are walked once, each checked against its CRC, while the image data parts are
 * gathered. They are then inflated in a single call, and unfilterRow undoes each row's filter with
 * the help of the row above. RGBA is undone inside the output buffer itself; RGB passes through
 * two small row buffers and gains an opaque alpha.
 */
#include "ui/PngPlain.h"

#include <libdeflate.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace ui::images {

namespace {

// Reads a big-endian number: bytes 00 00 01 02 give 258. Widening before the shift keeps a high
// first byte out of an int's sign bit.
uint32_t be32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// libpng's default bounds on a header's width and height: a larger side is left to libpng, which
// refuses it.
constexpr uint32_t kLibpngMaxSide = 1000000;

struct FreeDecompressor {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// One row with its filter undone; `prior` is the row above as it was undone (zeros for the
// first). Bpp is the bytes of a pixel.
template <size_t Bpp>
void unfilterRow(uint8_t filter, const uint8_t* src, uint8_t* out, const uint8_t* prior, size_t n) {
    // Arithmetic wraps at 256, as the filters require. Any value above 3 is taken as filter 4, so
    // the caller must have refused values above 4.
    switch (filter) {
        case 0:
            // Source and target overlap when RGBA rows are undone in place, which memcpy does not
            // allow.
            std::memmove(out, src, n);
            break;
        case 1:
            // The first pixel has no left neighbour, which counts as zero, so its bytes stand as
            // they are.
            for (size_t i = 0; i < Bpp; ++i) out[i] = src[i];
            for (size_t i = Bpp; i < n; ++i) out[i] = static_cast<uint8_t>(src[i] + out[i - Bpp]);
            break;
        case 2:
            for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(src[i] + prior[i]);
            break;
        case 3:
            for (size_t i = 0; i < Bpp; ++i) out[i] = static_cast<uint8_t>(src[i] + (prior[i] >> 1));
            // The sum is made in int and cannot wrap: 255 and 255 average to 255.
            for (size_t i = Bpp; i < n; ++i)
                out[i] = static_cast<uint8_t>(src[i] + ((out[i - Bpp] + prior[i]) >> 1));
            break;
        default: {
            // With nothing to the left, the predictor always comes out as the byte above.
            for (size_t i = 0; i < Bpp; ++i) out[i] = static_cast<uint8_t>(src[i] + prior[i]);
            for (size_t i = Bpp; i < n; ++i) {
                const int a = out[i - Bpp], b = prior[i], c = prior[i - Bpp];
                // Distances of a + b - c from each neighbour, simplified. For a = 10, b = 20, c =
                // 12 they are 8, 2 and 6, so b is chosen; ties go to a, then b.
                const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
                const int predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                out[i] = static_cast<uint8_t>(src[i] + predicted);
            }
            break;
        }
    }
}

}  // namespace

bool decodePlainPng(std::string_view bytes, Pixels& p) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    if (size < 8 || std::memcmp(b, kSignature, 8) != 0) return false;

    uint32_t width = 0, height = 0;
    bool alpha = false, header = false, ended = false;
    std::vector<std::string_view> data;
    size_t dataSize = 0;
    // Twelve bytes are a chunk's length, type and CRC. Having them in range keeps the subtraction
    // below from wrapping.
    for (size_t pos = 8; pos + 12 <= size && !ended;) {
        const uint32_t length = be32(b + pos);
        if (length > 0x7fffffffu || size - pos - 12 < length) return false;
        const unsigned char* type = b + pos + 4;
        const unsigned char* body = type + 4;
        // The CRC covers the four type bytes as well as the body.
        if (libdeflate_crc32(0, type, length + 4) != be32(body + length)) return false;
        const std::string_view kind(reinterpret_cast<const char*>(type), 4);
        if (!header) {
            if (kind != "IHDR" || length != 13) return false;
            width = be32(body);
            height = be32(body + 4);
            const uint8_t depth = body[8], colour = body[9];
            if (width == 0 || height == 0 || width > kLibpngMaxSide || height > kLibpngMaxSide ||
                depth != 8 || (colour != 2 && colour != 6) || body[10] != 0 || body[11] != 0 || body[12] != 0)
                return false;
            // Widened before multiplying, since two sides of 1000000 would overflow 32 bits.
            if (static_cast<long long>(width) * height > kMaxPixels) return false;
            alpha = colour == 6;
            header = true;
        } else if (kind == "IDAT") {
            data.emplace_back(reinterpret_cast<const char*>(body), length);
            dataSize += length;
        } else if (kind == "IEND") {
            // Requiring image data before the end makes data.front() below valid.
            if (length != 0 || data.empty()) return false;
            ended = true;
        } else {
            // Any other chunk may change the pixels or be judged by libpng.
            return false;
        }
        pos += 12 + size_t(length);
    }
    if (!ended) return false;

    std::string joined;
    // A single chunk is inflated straight from the input; only several are copied together.
    std::string_view stream = data.front();
    if (data.size() > 1) {
        joined.reserve(dataSize);
        for (auto part : data) joined.append(part);
        stream = joined;
    }
    const size_t bpp = alpha ? 4 : 3;
    const size_t stride = width * bpp;
    // Each row is preceded by its filter byte: 2 × 2 RGB pixels take (6 + 1) × 2 = 14 bytes.
    const size_t filtered = (stride + 1) * height;
    std::unique_ptr<libdeflate_decompressor, FreeDecompressor> inflater(libdeflate_alloc_decompressor());
    if (!inflater) return false;
    // RGBA rows are inflated into the pixels' own buffer and undone in place, each moving up by
    // the filter bytes before it: a second picture-sized buffer costs as much as the inflating.
    p.format = Pixels::Format::RGBA8;
    p.width = static_cast<int>(width);
    p.height = static_cast<int>(height);
    std::vector<uint8_t> rawRgb;
    if (alpha)
        p.data.resize(filtered);
    else
        rawRgb.resize(filtered);
    uint8_t* raw = alpha ? p.data.data() : rawRgb.data();
    size_t consumed = 0;
    // Exactly the rows' bytes from exactly the data chunks: anything else is libpng's to judge.
    if (libdeflate_zlib_decompress_ex(inflater.get(), stream.data(), stream.size(), raw, filtered, &consumed,
                                      nullptr) != LIBDEFLATE_SUCCESS ||
        consumed != stream.size())
        return false;
    // Every filter byte is checked before any row is undone, because unfilterRow cannot refuse
    // one.
    for (size_t y = 0; y < height; ++y)
        if (raw[y * (stride + 1)] > 4) return false;

    const std::vector<uint8_t> zeros(stride, 0);
    if (alpha) {
        const uint8_t* prior = zeros.data();
        for (size_t y = 0; y < height; ++y) {
            const uint8_t* src = raw + y * (stride + 1);
            // Row y is written y + 1 bytes before the place it is read from, so a forward walk
            // never overwrites a byte still to be read.
            uint8_t* out = p.data.data() + y * stride;
            unfilterRow<4>(src[0], src + 1, out, prior, stride);
            prior = out;
        }
        // Cuts off the surplus left by the filter bytes, one for each row.
        p.data.resize(stride * height);
        return true;
    }
    p.data.resize(size_t(width) * height * 4);
    // Two rows take turns, so the row above is still whole while the next one is undone.
    std::vector<uint8_t> rows(2 * stride);
    const uint8_t* prior = zeros.data();
    for (size_t y = 0; y < height; ++y) {
        const uint8_t* src = raw + y * (stride + 1);
        uint8_t* row = rows.data() + (y % 2) * stride;
        unfilterRow<3>(src[0], src + 1, row, prior, stride);
        prior = row;
        uint8_t* out = p.data.data() + y * width * 4;
        for (size_t x = 0; x < width; ++x) {
            out[4 * x] = row[3 * x];
            out[4 * x + 1] = row[3 * x + 1];
            out[4 * x + 2] = row[3 * x + 2];
            out[4 * x + 3] = 255;
        }
    }
    return true;
}

}  // namespace ui::images
