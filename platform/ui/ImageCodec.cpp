/*
 * Turns PNG, JPEG and GIF bytes into pixel buffers, writes PNG and JPEG, and crops, greys or
 * stretches buffers. decode() picks a decoder from the leading bytes, and imageWithPixels wraps
 * the resulting Pixels in an Image. The conversions on an ImagePtr start from pixelsOf, which
 * tries the image's own pixels, then its file, then a flat grey fill. pixelsAtSize serves a
 * requested size from caches shared by all threads, checked against the file's identity or the
 * source buffer. Failures come back as an empty optional, a null pointer or empty pixels.
 */
#include "ui/ImageCodec.h"

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

#include "foundation/Files.h"
#include "ui/PngPlain.h"

namespace ui {

namespace {
// Takes long long so the product can't overflow for the sizes the decoders pass in: 70000 × 70000
// is 4.9 billion, too much for 32 bits. Zero and negative sides are refused too, so later code can
// divide by a side or subtract one from it.
bool sizeAllowed(long long w, long long h) {
    return w > 0 && h > 0 && w * h <= images::kMaxPixels;
}

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}
}  // namespace

Pixels Pixels::filled(int width, int height, std::array<uint8_t, 4> rgba) {
    Pixels p;
    if (!sizeAllowed(width, height)) return p;
    p.width = width;
    p.height = height;
    const size_t n = static_cast<size_t>(width) * height * 4;
    // Four equal bytes, as in clear or opaque white, need no pixel pattern, so one plain byte fill
    // does.
    if (rgba[0] == rgba[1] && rgba[1] == rgba[2] && rgba[2] == rgba[3]) {
        p.data.assign(n, rgba[0]);
        return p;
    }
    // Doubling copies: a large canvas fills in a few dozen steps, not one per pixel.
    p.data.resize(n);
    std::memcpy(p.data.data(), rgba.data(), 4);
    // For three pixels n is 12: the first pass copies 4 bytes to offset 4, the second copies
    // min(8, 4) = 4 bytes to offset 8, and then done is 16 and the loop ends. The min keeps the
    // last copy inside the buffer.
    for (size_t done = 4; done < n; done *= 2)
        std::memcpy(&p.data[done], p.data.data(), std::min(done, n - done));
    return p;
}

// Coordinates outside the picture read as clear black instead of failing. A grey pixel is widened
// to three equal colours with full alpha, so callers need not look at the format.
std::array<uint8_t, 4> Pixels::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    size_t i = (static_cast<size_t>(y) * width + x) * channels();
    if (format == Format::Grey8) return {data[i], data[i], data[i], 255};
    return {data[i], data[i + 1], data[i + 2], data[i + 3]};
}

namespace images {

Format sniff(std::string_view b) {
    // The length is checked before the bytes, so input shorter than a signature falls through to
    // Unknown. A match says nothing about the rest of the data; the decoder finds out whether that
    // holds together.
    if (b.size() >= 8 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return Format::Png;
    if (b.size() >= 3 && static_cast<uint8_t>(b[0]) == 0xFF && static_cast<uint8_t>(b[1]) == 0xD8 &&
        static_cast<uint8_t>(b[2]) == 0xFF)
        return Format::Jpeg;
    if (b.size() >= 6 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a")) return Format::Gif;
    return Format::Unknown;
}

// ---- PNG ----

namespace {

std::optional<Pixels> decodePng(std::string_view bytes, std::string* error) {
    // The plain decoder gets the first try, and whatever it turns down goes to libpng. Error texts
    // therefore come from the libpng path, never from the first try.
    if (Pixels plain; decodePlainPng(bytes, plain)) return plain;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        setError(error, std::string("png: ") + image.message);
        return std::nullopt;
    }
    // Checked between the two libpng steps: the header has been read by now, but the pixel buffer
    // has not been allocated. Leaving here skips the finishing step, so the read state has to be
    // freed by hand.
    if (!sizeAllowed(image.width, image.height)) {
        png_image_free(&image);
        setError(error, "png: image too large");
        return std::nullopt;
    }
    // Asks libpng to convert whatever the file holds, such as palette, grey or 16-bit samples, to
    // four 8-bit channels, so the row stride of 0 below means tightly packed RGBA rows.
    image.format = PNG_FORMAT_RGBA;
    Pixels p;
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    p.data.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, p.data.data(), 0, nullptr)) {
        setError(error, std::string("png: ") + image.message);
        png_image_free(&image);
        return std::nullopt;
    }
    return p;
}

// ---- JPEG ----

struct JpegError {
    // Must stay the first member: libjpeg hands back a pointer to this manager, and jpegErrorExit
    // casts it to the whole JpegError to reach the jump buffer and the message.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit does not return, and its default one ends the process. This one
// saves the formatted message and jumps back to the setjmp in the function that owns the
// JpegError.
void jpegErrorExit(j_common_ptr info) {
    auto* err = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

// Replaces the default handler that prints to stderr. Warnings are dropped here, so damage that
// libjpeg treats as a mere warning does not make a decode fail.
void jpegQuiet(j_common_ptr, int) {}

// Kept free of C++ objects between setjmp and the last libjpeg call, so the jump skips no
// destructor.
bool decodeJpegInto(const unsigned char* data, unsigned long size, Pixels& out, char* message) {
    jpeg_decompress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegQuiet;
    err.message[0] = 0;
    // Reached a second time, with a non-zero result, whenever a later libjpeg call fails. It has
    // to be set before jpeg_create_decompress, since that call can already raise an error.
    if (setjmp(err.jump)) {
        std::strncpy(message, err.message, JMSG_LENGTH_MAX);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    // The header supplies the size, so an oversized picture is turned away before the output
    // buffer is allocated. No jump happens on this path, so it cleans up and fills in the message
    // itself.
    if (!sizeAllowed(info.image_width, info.image_height)) {
        std::strncpy(message, "image too large", JMSG_LENGTH_MAX);
        jpeg_destroy_decompress(&info);
        return false;
    }
    // A libjpeg-turbo colour space that writes four bytes per pixel with opaque alpha, straight
    // into the RGBA layout of Pixels. Without it the rows would come out three bytes wide and the
    // stride below would be wrong.
    info.out_color_space = JCS_EXT_RGBA;
    out.width = static_cast<int>(info.image_width);
    out.height = static_cast<int>(info.image_height);
    out.data.resize(static_cast<size_t>(out.width) * out.height * 4);
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.data.data() + static_cast<size_t>(info.output_scanline) * out.width * 4;
        // Reads one row at a time, and output_scanline moves on by itself, so the next row pointer
        // follows from it.
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

std::optional<Pixels> decodeJpeg(std::string_view bytes, std::string* error) {
    Pixels p;
    char message[JMSG_LENGTH_MAX] = {0};
    if (!decodeJpegInto(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), p, message)) {
        setError(error, std::string("jpeg: ") + message);
        return std::nullopt;
    }
    return p;
}

// Expects tightly packed rows, one byte per pixel for Grey8 and three for anything else, so RGBA
// data must be flattened first, as encodeJpeg does. libjpeg allocates the output and stores it
// through mem and size, which the caller has to release with free.
bool encodeJpegInto(const Pixels& rgbOrGrey, int quality, unsigned char** mem, unsigned long* size) {
    jpeg_compress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegQuiet;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, mem, size);
    bool greyIn = rgbOrGrey.format == Pixels::Format::Grey8;
    info.image_width = static_cast<JDIMENSION>(rgbOrGrey.width);
    info.image_height = static_cast<JDIMENSION>(rgbOrGrey.height);
    info.input_components = greyIn ? 1 : 3;
    info.in_color_space = greyIn ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    size_t stride = static_cast<size_t>(rgbOrGrey.width) * info.input_components;
    while (info.next_scanline < info.image_height) {
        // libjpeg's row type is not const, but the compressor only reads the samples.
        auto* row = const_cast<JSAMPLE*>(rgbOrGrey.data.data() + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// ---- GIF ----

struct GifSource {
    std::string_view bytes;
    size_t pos = 0;
};

// Hands out what is left when giflib asks for more than that, and 0 at the end; giflib takes a
// short count as a read error. A negative n counts as zero, and pos never passes the size, so the
// subtraction can't wrap.
int gifRead(GifFileType* gif, GifByteType* buf, int n) {
    auto* src = static_cast<GifSource*>(gif->UserData);
    size_t take = std::min(static_cast<size_t>(std::max(n, 0)), src->bytes.size() - src->pos);
    std::memcpy(buf, src->bytes.data() + src->pos, take);
    src->pos += take;
    return static_cast<int>(take);
}

// giflib leaves some failures without a code, and has no text for those.
std::string gifError(int code) {
    const char* text = GifErrorString(code);
    return std::string("gif: ") + (text ? text : "broken data");
}

// What the frames of a GIF would cost, read from its block structure before giflib allocates
// anything: giflib makes a buffer of each frame's own declared size, whatever the canvas.
struct GifCost {
    long long rasterPixels = 0;  // all frames' declared sizes together
    long long frames = 0;
    long long canvasPixels = 0;
};

// Walks the blocks with i on the next unread byte and adds up declared sizes without
// decompressing. After the 13-byte head, the first byte of a block tells its kind: 0x2C a frame,
// 0x21 an extension, 0x3B the end. Another kind, a zero-sized frame or a block running past the
// data gives nothing. Data that just stops between blocks still gets a cost, and giflib judges it
// afterwards.
std::optional<GifCost> gifCost(std::string_view b) {
    auto byte = [&](size_t i) { return static_cast<uint8_t>(b[i]); };
    auto u16 = [&](size_t i) { return byte(i) | (byte(i + 1) << 8); };
    // Sub-blocks are a length byte and that many data bytes, closed by a zero length. For the
    // bytes 02 AA BB 00 the index goes from 0 to 3 and then past the zero to 4. Running out of
    // data before the zero returns false.
    auto skipSubBlocks = [&](size_t& i) {
        while (i < b.size() && byte(i) != 0) i += 1 + byte(i);
        if (i >= b.size()) return false;
        ++i;
        return true;
    };
    if (b.size() < 13) return std::nullopt;
    size_t i = 13;
    // The low three bits encode the size of the colour table that follows the head: 1 means 3 << 2
    // = 12 bytes, four colours of three bytes, and 7 means 768 bytes.
    if (byte(10) & 0x80) i += 3u << ((byte(10) & 7) + 1);
    GifCost cost;
    cost.canvasPixels = static_cast<long long>(u16(6)) * u16(8);
    while (i < b.size()) {
        const uint8_t kind = byte(i++);
        if (kind == 0x3B) break;
        if (kind == 0x21) {
            // Steps over the extension's label byte first. If that was the last byte,
            // skipSubBlocks finds no closing zero and fails.
            if (++i > b.size() || !skipSubBlocks(i)) return std::nullopt;
        } else if (kind == 0x2C) {
            if (i + 9 > b.size()) return std::nullopt;
            // Within the nine-byte frame descriptor, left and top come first, width and height sit
            // at offsets 4 and 6, and the flags are the last byte.
            const long long w = u16(i + 4), h = u16(i + 6);
            const uint8_t flags = byte(i + 8);
            i += 9;
            if (flags & 0x80) i += 3u << ((flags & 7) + 1);
            ++i;  // LZW code size
            if (i > b.size() || !skipSubBlocks(i)) return std::nullopt;
            if (!sizeAllowed(w, h)) return std::nullopt;
            cost.rasterPixels += w * h;
            ++cost.frames;
        } else {
            return std::nullopt;
        }
    }
    return cost;
}

}  // namespace

std::optional<std::vector<GifFrame>> decodeGifFrames(std::string_view bytes, std::string* error) {
    // Every frame is kept as a whole canvas, so the canvas times the frames is bounded too.
    const auto cost = gifCost(bytes);
    // The first limit covers the rasters giflib allocates, the second the canvases returned from
    // here. A hundred frames on a 1000×1000 canvas count as 100 million pixels in the second, even
    // if each frame declares a single pixel.
    if (!cost || cost->rasterPixels > kMaxPixels || cost->frames * cost->canvasPixels > 2 * kMaxPixels) {
        setError(error, "gif: broken data, an empty frame or frames too large");
        return std::nullopt;
    }
    // Declared before the closer, so it outlives the GIF handle that points at it.
    GifSource src{bytes};
    int code = 0;
    GifFileType* gif = DGifOpen(&src, gifRead, &code);
    if (!gif) {
        setError(error, gifError(code));
        return std::nullopt;
    }
    // Closes the handle on every return below, including the error returns inside the frame loop.
    struct Closer {
        GifFileType* g;
        ~Closer() {
            int e = 0;
            DGifCloseFile(g, &e);
        }
    } closer{gif};
    if (DGifSlurp(gif) != GIF_OK) {
        setError(error, gifError(gif->Error));
        return std::nullopt;
    }
    // Guarantees at least one frame in the result, which decode() relies on when it takes the
    // first.
    if (!sizeAllowed(gif->SWidth, gif->SHeight) || gif->ImageCount <= 0) {
        setError(error, "gif: no image or image too large");
        return std::nullopt;
    }
    const int W = gif->SWidth, H = gif->SHeight;
    Pixels canvas = Pixels::filled(W, H, {0, 0, 0, 0});
    std::vector<GifFrame> frames;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& img = gif->SavedImages[i];
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        // The zeroed block would name colour 0 as transparent. This value is negative, so no
        // raster byte can equal it.
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &gcb);
        // A frame's own colour table wins over the one shared by the whole file.
        const ColorMapObject* map = img.ImageDesc.ColorMap ? img.ImageDesc.ColorMap : gif->SColorMap;
        if (!map) {
            setError(error, "gif: frame without colour table");
            return std::nullopt;
        }
        // The copy is made only when this frame asks for the earlier canvas to come back, as it
        // costs a whole canvas.
        Pixels before = gcb.DisposalMode == DISPOSE_PREVIOUS ? canvas : Pixels{};
        const auto& d = img.ImageDesc;
        for (int y = 0; y < d.Height; ++y) {
            int cy = d.Top + y;
            if (cy < 0 || cy >= H) continue;
            for (int x = 0; x < d.Width; ++x) {
                int cx = d.Left + x;
                if (cx < 0 || cx >= W) continue;
                int index = img.RasterBits[static_cast<size_t>(y) * d.Width + x];
                // Leaves the canvas pixel from the earlier frames showing through. An index beyond
                // the colour table is treated the same way, which also keeps the lookup below
                // inside the table.
                if (index == gcb.TransparentColor || index >= map->ColorCount) continue;
                const GifColorType& c = map->Colors[index];
                uint8_t* px = &canvas.data[(static_cast<size_t>(cy) * W + cx) * 4];
                px[0] = c.Red;
                px[1] = c.Green;
                px[2] = c.Blue;
                px[3] = 255;
            }
        }
        // Common viewers treat delays under 20 ms as 100 ms.
        double delay = gcb.DelayTime <= 1 ? 0.1 : gcb.DelayTime / 100.0;
        frames.push_back({canvas, delay});
        // Disposal comes after the frame is stored, because it prepares the canvas for the next
        // one. Background disposal clears just the frame's rectangle, clipped to the canvas: a
        // frame 5 wide at left 8 on a canvas 10 wide clears columns 8 and 9.
        if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
            for (int y = std::max(0, d.Top); y < std::min(H, d.Top + d.Height); ++y)
                for (int x = std::max(0, d.Left); x < std::min(W, d.Left + d.Width); ++x)
                    std::memset(&canvas.data[(static_cast<size_t>(y) * W + x) * 4], 0, 4);
        } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
            canvas = std::move(before);
        }
    }
    return frames;
}

std::optional<Pixels> decode(std::string_view bytes, std::string* error) {
    switch (sniff(bytes)) {
        case Format::Png:
            return decodePng(bytes, error);
        case Format::Jpeg:
            return decodeJpeg(bytes, error);
        case Format::Gif: {
            // Decodes the whole animation even though only its first frame is returned, so a GIF
            // broken in a later frame yields nothing here.
            auto frames = decodeGifFrames(bytes, error);
            if (!frames) return std::nullopt;
            return std::move(frames->front().pixels);
        }
        case Format::Unknown:
            break;
    }
    setError(error, "unknown image format");
    return std::nullopt;
}

std::optional<std::string> encodePng(const Pixels& pixels) {
    // libpng gets a bare pointer and works out the length from the size and format, so a buffer
    // that doesn't match its declared size would be read past its end.
    if (pixels.empty() ||
        pixels.data.size() != static_cast<size_t>(pixels.width) * pixels.height * pixels.channels())
        return std::nullopt;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(pixels.width);
    image.height = static_cast<png_uint_32>(pixels.height);
    image.format = pixels.format == Pixels::Format::Grey8 ? PNG_FORMAT_GRAY : PNG_FORMAT_RGBA;
    // Room for the largest file these pixels can make, so the pixels are compressed once (asking
    // for the size first compresses them a second time).
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data.data(), 0, nullptr)) {
        // Too small after all: the two-pass way.
        size = 0;
        // With a null buffer libpng only reports the size needed, which the second call then
        // fills.
        if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data.data(), 0, nullptr))
            return std::nullopt;
        out.assign(size, '\0');
        if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data.data(), 0, nullptr))
            return std::nullopt;
    }
    // size went in as the room available and came back as the bytes written, so the unused tail is
    // cut off.
    out.resize(size);
    return out;
}

std::optional<std::string> encodeJpeg(const Pixels& pixels, double quality) {
    if (pixels.empty() ||
        pixels.data.size() != static_cast<size_t>(pixels.width) * pixels.height * pixels.channels())
        return std::nullopt;
    // For colour input this holds three bytes per pixel although its format doesn't say so.
    // encodeJpegInto expects exactly that, but functions that use channels() would misread it.
    Pixels input;
    if (pixels.format == Pixels::Format::Grey8) {
        input = pixels;
    } else {
        input.width = pixels.width;
        input.height = pixels.height;
        input.data.resize(static_cast<size_t>(pixels.width) * pixels.height * 3);
        // JPEG has no alpha, so the colour is blended onto white, with + 127 rounding to the
        // nearest value. Black at alpha 128 gives (0 + 255 × 127 + 127) / 255 = 127, and a fully
        // clear pixel gives 255 whatever its colour.
        for (size_t i = 0, o = 0; i < pixels.data.size(); i += 4, o += 3) {
            unsigned a = pixels.data[i + 3];
            for (int c = 0; c < 3; ++c)
                input.data[o + c] =
                    static_cast<uint8_t>((pixels.data[i + c] * a + 255 * (255 - a) + 127) / 255);
        }
    }
    // Maps 0 to 1 onto libjpeg's scale, so 0.8 becomes 80. A result of 0 is raised to 1 in the
    // call below.
    int q = static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    bool ok = encodeJpegInto(input, std::max(q, 1), &mem, &size);
    std::optional<std::string> out;
    if (ok && mem) out = std::string(reinterpret_cast<char*>(mem), size);
    std::free(mem);
    return out;
}

// Clips the rectangle to the picture instead of failing. On a 10×10 picture, x -2, y 3, width 5
// and height 20 keep columns 0 to 2 and rows 3 to 9, a 3×7 result. With no overlap the result is
// empty but keeps the format.
Pixels crop(const Pixels& p, int x, int y, int width, int height) {
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(p.width, x + std::max(width, 0)), y1 = std::min(p.height, y + std::max(height, 0));
    Pixels out;
    out.format = p.format;
    if (x1 <= x0 || y1 <= y0) return out;
    out.width = x1 - x0;
    out.height = y1 - y0;
    int ch = p.channels();
    out.data.resize(static_cast<size_t>(out.width) * out.height * ch);
    for (int row = 0; row < out.height; ++row)
        std::memcpy(&out.data[static_cast<size_t>(row) * out.width * ch],
                    &p.data[(static_cast<size_t>(y0 + row) * p.width + x0) * ch],
                    static_cast<size_t>(out.width) * ch);
    return out;
}

namespace {

// A column of the stretched picture: its two source pixels' offsets and their weights, the same
// on every row.
struct StretchColumn {
    // Byte offsets within a row, already multiplied by the channel count. At the right edge both
    // point at the same pixel.
    size_t left, right;
    double keep, take;  // 1 - tx, tx
};

// Rows of a bilinear stretch to `fullHeight` rows, from row `yBegin` on, for pixels of Ch bytes.
template <size_t Ch>
void stretchRows(const Pixels& p, Pixels& out, const std::vector<StretchColumn>& columns, int yBegin,
                 int fullHeight) {
    // lround for the non-negative values here, without a library call per channel.
    auto rounded = [](double v) {
        // The cast cuts towards zero, which equals rounding down only because the blended values
        // are never negative.
        const int whole = static_cast<int>(v);
        return static_cast<uint8_t>(whole + (v - whole >= 0.5 ? 1 : 0));
    };
    const size_t rowBytes = static_cast<size_t>(p.width) * Ch;
    uint8_t* o = out.data.data();
    for (int y = yBegin; y < yBegin + out.height; ++y) {
        // Maps the centre of a target row to the source: from 2 rows to 4, row 1 gives 1.5 × 2 / 4
        // - 0.5 = 0.25, a quarter of the lower row. The clamp keeps the outer rows on real ones. y
        // counts in the full stretched picture, so a part gets the same values as the whole.
        double fy = std::clamp((y + 0.5) * p.height / fullHeight - 0.5, 0.0, p.height - 1.0);
        int y0 = static_cast<int>(fy), y1 = std::min(y0 + 1, p.height - 1);
        double ty = fy - y0;
        const uint8_t* upper = p.data.data() + static_cast<size_t>(y0) * rowBytes;
        const uint8_t* lower = p.data.data() + static_cast<size_t>(y1) * rowBytes;
        for (const StretchColumn& col : columns) {
            // Four equal neighbours blend to themselves (the sums below stay far closer than half a
            // step to the value), so flat and clear areas, most of a picture, are copied.
            const uint8_t* same = upper + col.left;
            if (std::memcmp(same, upper + col.right, Ch) == 0 &&
                std::memcmp(same, lower + col.left, Ch) == 0 &&
                std::memcmp(same, lower + col.right, Ch) == 0) {
                std::memcpy(o, same, Ch);
                o += Ch;
                continue;
            }
            if (col.take == 0) {
                // On a source column (keep 1, take 0) the sums below are the samples themselves.
                for (size_t c = 0; c < Ch; ++c)
                    *o++ = rounded(double(upper[col.left + c]) * (1 - ty) + double(lower[col.left + c]) * ty);
                continue;
            }
            // Blends across, then down. Samples 100 and 200 with take 0.25 give 125 on top; with
            // 225 at the bottom and ty 0.5 the result is 175.
            for (size_t c = 0; c < Ch; ++c) {
                double top = double(upper[col.left + c]) * col.keep + double(upper[col.right + c]) * col.take;
                double bottom =
                    double(lower[col.left + c]) * col.keep + double(lower[col.right + c]) * col.take;
                *o++ = rounded(top * (1 - ty) + bottom * ty);
            }
        }
    }
}

}  // namespace

namespace {

// Where a source pixel's column (or row) falls in a stretch from `from` to `to` pixels: the
// first of its two samples and the second.
std::pair<int, int> samplesOf(int i, int from, int to) {
    // Going from 2 pixels to 4, f is 0, 0.25, 0.75 and 1 after clamping, so the pairs are (0, 1)
    // three times and then (1, 1). The second sample is held at the last pixel, so it never points
    // past the row.
    const double f = std::clamp((i + 0.5) * from / to - 0.5, 0.0, from - 1.0);
    const int first = static_cast<int>(f);
    return {first, std::min(first + 1, from - 1)};
}

// The part [x0, x1) × [y0, y1) of the pixels stretched to width × height.
Pixels scaledPart(const Pixels& p, int width, int height, int x0, int y0, int x1, int y1) {
    Pixels out;
    out.format = p.format;
    out.width = x1 - x0;
    out.height = y1 - y0;
    const size_t channels = static_cast<size_t>(p.channels());
    out.data.resize(static_cast<size_t>(out.width) * out.height * channels);
    std::vector<StretchColumn> columns;
    columns.reserve(static_cast<size_t>(out.width));
    for (int x = x0; x < x1; ++x) {
        // Must stay the same formula as in samplesOf: left is the whole part of this value, and tx
        // is a valid weight only while the two agree.
        const double fx = std::clamp((x + 0.5) * p.width / width - 0.5, 0.0, p.width - 1.0);
        const auto [left, right] = samplesOf(x, p.width, width);
        const double tx = fx - left;
        columns.push_back(
            {static_cast<size_t>(left) * channels, static_cast<size_t>(right) * channels, 1 - tx, tx});
    }
    // The pixel size is a template argument, so the small compares and copies per pixel have a
    // constant length. A format with a channel count other than 1 or 4 would be treated as four
    // bytes here.
    if (channels == 1)
        stretchRows<1>(p, out, columns, y0, height);
    else
        stretchRows<4>(p, out, columns, y0, height);
    return out;
}

// The first and one past the last of the stretched pixels (columns or rows) whose samples reach
// the source's [first, last].
std::pair<int, int> reaching(int first, int last, int from, int to) {
    // Going from 4 to 8 with first and last both 2, targets 0 to 2 stop at sample 1 and target 7
    // starts at sample 3, so the result is {3, 7}. When shrinking, samples can skip source pixels:
    // from 8 to 2 with only pixel 0 wanted, the result is the empty range {0, 0}.
    int begin = 0, end = to;
    while (begin < to && samplesOf(begin, from, to).second < first) ++begin;
    while (end > begin && samplesOf(end - 1, from, to).first > last) --end;
    return {begin, end};
}

}  // namespace

Pixels scaled(const Pixels& p, int width, int height) {
    Pixels out;
    out.format = p.format;
    if (p.empty() || !sizeAllowed(width, height)) return out;
    // At its own size every sample falls on a source pixel: the pixels as they are.
    if (width == p.width && height == p.height) return p;
    return scaledPart(p, width, height, 0, 0, width, height);
}

// Finds the box of source pixels with some alpha and stretches only the target pixels whose
// samples can reach it. The two numbers returned with the pixels are that part's column and row in
// the width × height picture.
PlacedPixels scaledVisible(const Pixels& p, int width, int height) {
    // Null pixels mean there is no result. A fully clear picture instead returns an empty buffer
    // that is not null, so fileAtSize can keep that answer in its cache.
    if (p.empty() || !sizeAllowed(width, height)) return {};
    // Grey pixels carry no alpha, so there is no clear border to leave out.
    if (p.format != Pixels::Format::RGBA8)
        return {std::make_shared<const Pixels>(scaled(p, width, height)), 0, 0};
    // The box of the pixels that are not fully clear.
    int top = p.height, bottom = -1, left = p.width, right = -1;
    for (int y = 0; y < p.height; ++y) {
        const uint8_t* row = p.data.data() + static_cast<size_t>(y) * p.width * 4;
        int x = 0;
        while (x < p.width && row[4 * x + 3] == 0) ++x;
        if (x == p.width) continue;
        // Needs no lower bound, because x already stands on a visible pixel of this row and stops
        // the scan there at the latest.
        int last = p.width - 1;
        while (row[4 * last + 3] == 0) --last;
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, x);
        right = std::max(right, last);
    }
    // A stretched pixel whose four samples are all clear is clear (alpha 0) and draws nothing.
    if (bottom < 0) return {std::make_shared<const Pixels>(), 0, 0};
    // Works on the range of columns and of rows separately, which suffices because a sample's
    // column depends only on x and its row only on y.
    const auto [x0, x1] = reaching(left, right, p.width, width);
    const auto [y0, y1] = reaching(top, bottom, p.height, height);
    if (x0 == 0 && y0 == 0 && x1 == width && y1 == height)
        return {std::make_shared<const Pixels>(scaled(p, width, height)), 0, 0};
    return {std::make_shared<const Pixels>(scaledPart(p, width, height, x0, y0, x1, y1)), x0, y0};
}

Pixels grey(const Pixels& p) {
    if (p.format == Pixels::Format::Grey8) return p;
    Pixels out;
    out.format = Pixels::Format::Grey8;
    out.width = p.width;
    out.height = p.height;
    out.data.resize(static_cast<size_t>(p.width) * p.height);
    // Weighs the colours by brightness and blends the result onto white by alpha. Opaque pure red
    // gives 0.299 × 255, rounded to 76, and a fully clear pixel gives 255.
    for (size_t i = 0, o = 0; o < out.data.size(); i += 4, ++o) {
        double luma = 0.299 * p.data[i] + 0.587 * p.data[i + 1] + 0.114 * p.data[i + 2];
        double a = p.data[i + 3] / 255.0;
        out.data[o] = static_cast<uint8_t>(std::lround(luma * a + 255 * (1 - a)));
    }
    return out;
}

// The size in points comes from the pixels: 200×100 at scale 2 becomes 100×50. Empty pixels give
// null, which is how a crop or stretch that produced nothing reaches the callers of cropped and
// resized.
ImagePtr imageWithPixels(Pixels pixels, double scale, std::string name) {
    if (pixels.empty()) return nullptr;
    if (scale <= 0) scale = 1;
    auto image = std::make_shared<Image>(Image::Source::Memory, std::move(name),
                                         Size{pixels.width / scale, pixels.height / scale}, scale);
    image->setPixels(std::make_shared<const Pixels>(std::move(pixels)));
    return image;
}

ImagePtr imageWithData(std::string_view bytes, double scale, std::string name) {
    auto pixels = decode(bytes);
    if (!pixels) return nullptr;
    return imageWithPixels(std::move(*pixels), scale, std::move(name));
}

// Carries no pixels and no path, so pixelsOf draws it as a flat grey area of this size.
ImagePtr placeholder(std::string name, Size size) {
    return Image::make(std::move(name), size, 1);
}

namespace {

// A file as it was when its pixels were kept (same file, size and modification time); nothing
// when it cannot be read.
struct FileIdentity {
    // Device and inode tell files apart even when one replaces another under the same path with
    // equal size and time.
    dev_t device;
    ino_t inode;
    off_t size;
    long long seconds, nanoseconds;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> identityOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino, st.st_size, static_cast<long long>(st.st_mtim.tv_sec),
                        static_cast<long long>(st.st_mtim.tv_nsec)};
}

// Pixels kept by a key while their file stays as it was, within a budget of bytes (all dropped
// when it would be passed).
template <class Key>
class PixelCache {
  public:
    // Null pixels in the result mean a miss. An outdated entry is removed at once and its bytes
    // given back, because keep() inserts with emplace, which would not replace it.
    PlacedPixels find(const Key& key, const std::optional<FileIdentity>& identity) {
        if (!identity) return {};
        std::lock_guard lock(mutex_);
        auto it = entries_.find(key);
        if (it == entries_.end()) return {};
        if (it->second.identity == *identity) return it->second.placed;
        bytes_ -= it->second.placed.pixels->data.size();
        entries_.erase(it);
        return {};
    }

    // placed.pixels must not be null, since its size is read. Two threads may miss on the same key
    // and both arrive here; the first entry stays, and bytes_ grows only on a real insert, so it
    // keeps matching the entries.
    void keep(const Key& key, const std::optional<FileIdentity>& identity, PlacedPixels placed) {
        if (!identity) return;
        std::lock_guard lock(mutex_);
        const size_t size = placed.pixels->data.size();
        if (bytes_ + size > kBudget) {
            entries_.clear();
            bytes_ = 0;
        }
        if (entries_.emplace(key, Entry{*identity, std::move(placed)}).second) bytes_ += size;
    }

  private:
    // 64 MiB, room for sixteen RGBA pictures of 1024×1024. Keeping a seventeenth drops the sixteen
    // first.
    static constexpr size_t kBudget = 64u << 20;
    struct Entry {
        FileIdentity identity;
        PlacedPixels placed;
    };
    std::mutex mutex_;
    std::map<Key, Entry> entries_;
    size_t bytes_ = 0;
};

// Pictures decoded from files: a page loads its pictures anew each time it opens, and every
// screen picture draws them, so the same files were decoded over and over.
std::shared_ptr<const Pixels> decodedFile(const std::string& path) {
    static PixelCache<std::string> cache;
    // Taken before the file is read. If the file changes in between, the new pixels are filed
    // under the old identity, so the next lookup misses and decodes again instead of serving a
    // wrong match.
    const auto identity = identityOf(path);
    if (auto kept = cache.find(path, identity); kept.pixels) return kept.pixels;
    auto data = fnd::files::read(path);
    if (!data) return nullptr;
    auto p = decode(*data);
    if (!p) return nullptr;
    auto pixels = std::make_shared<const Pixels>(std::move(*p));
    cache.keep(path, identity, {pixels, 0, 0});
    return pixels;
}

// Pixels stretched to a size, kept from one screen picture to the next: the same pictures are
// drawn on every picture of a page, and stretching the large ones costs more than the rest of
// it. Keyed by the source pixels, which an image replaces and never changes; an entry whose
// source is gone no longer matches. Null when there is nothing to draw.
std::shared_ptr<const Pixels> stretched(const std::shared_ptr<const Pixels>& source, int w, int h) {
    if (w == source->width && h == source->height) return source;
    struct Entry {
        // Weak, so the cache doesn't keep source pixels alive. The stretched copy stays counted
        // until its key is looked up again or the cache is cleared.
        std::weak_ptr<const Pixels> source;
        std::shared_ptr<const Pixels> pixels;
    };
    constexpr size_t kBudget = 64u << 20;
    static std::mutex mutex;
    static std::map<std::tuple<const Pixels*, int, int>, Entry> cache;
    static size_t bytes = 0;
    // Held during the stretch as well, so a second thread asking for the same size waits and then
    // finds the finished entry.
    std::lock_guard lock(mutex);
    const auto key = std::make_tuple(source.get(), w, h);
    if (auto it = cache.find(key); it != cache.end()) {
        // The key holds only an address, which proves nothing once the source is gone. The entry
        // counts only if its weak pointer still leads to this very source.
        if (it->second.source.lock() == source) return it->second.pixels;
        bytes -= it->second.pixels->data.size();
        cache.erase(it);
    }
    auto fitted = std::make_shared<const Pixels>(scaled(*source, w, h));
    if (fitted->empty()) return nullptr;
    if (bytes + fitted->data.size() > kBudget) {
        cache.clear();
        bytes = 0;
    }
    bytes += fitted->data.size();
    cache.emplace(key, Entry{source, fitted});
    return fitted;
}

// A picture file stretched to a size, decoded straight for it: its own-size pixels pass through
// a buffer kept for the next file instead of a new one each (for a large picture, a new buffer's
// first writes cost more than decoding into it) and are not kept.
PlacedPixels fileAtSize(const std::string& path, int w, int h) {
    static PixelCache<std::tuple<std::string, int, int>> cache;
    const auto identity = identityOf(path);
    const auto key = std::make_tuple(path, w, h);
    if (auto kept = cache.find(key, identity); kept.pixels) return kept;
    auto data = fnd::files::read(path);
    if (!data) return {};
    constexpr size_t kKeptScratch = 16u << 20;
    // One buffer per thread, so decoding needs no lock. The pixels returned below are always a
    // separate buffer, even at the file's own size, and so may outlive the next decode.
    thread_local Pixels scratch;
    std::optional<Pixels> other;
    const Pixels* source = &scratch;
    // Files the plain decoder turns down go through decode() into a buffer of their own, and
    // source then points there.
    if (!decodePlainPng(*data, scratch)) {
        other = decode(*data);
        if (!other) return {};
        source = &*other;
    }
    PlacedPixels fitted = scaledVisible(*source, w, h);
    // Lets go of a buffer above 16 MiB, the size of a 2048×2048 RGBA picture, so that one huge
    // file doesn't hold its memory for the life of the thread.
    if (scratch.data.capacity() > kKeptScratch) scratch = Pixels{};
    if (!fitted.pixels) return {};
    cache.keep(key, identity, fitted);
    return fitted;
}

}  // namespace

// Own pixels come first, and asking for them may run a pending pixel source on main. Next comes
// the file at the image's path; if that can't be decoded the result is null, not the grey fill.
// The fill serves records with neither, so those can still be encoded, cropped or resized.
std::shared_ptr<const Pixels> pixelsOf(const ImagePtr& image) {
    if (!image) return nullptr;
    if (image->pixels()) return image->pixels();
    if (!image->path().empty()) return decodedFile(image->path());
    // Points times scale, so a 10×5 record at scale 2 becomes 20×10 pixels. A zero size still
    // gives one pixel.
    int w = std::max(1, static_cast<int>(std::lround(image->size().width * image->scale())));
    int h = std::max(1, static_cast<int>(std::lround(image->size().height * image->scale())));
    auto flat = Pixels::filled(w, h, {204, 204, 204, 255});
    if (flat.empty()) return nullptr;
    return std::make_shared<const Pixels>(std::move(flat));
}

PlacedPixels pixelsAtSize(const ImagePtr& image, int width, int height) {
    if (!image || width <= 0 || height <= 0) return {};
    // An image known only by its path is decoded straight to the wanted size and may come back as
    // just its visible part, with an offset. The other images are stretched whole and sit at 0, 0.
    if (!image->pixels() && !image->path().empty()) return fileAtSize(image->path(), width, height);
    auto source = pixelsOf(image);
    if (!source || source->empty()) return {};
    return {stretched(source, width, height), 0, 0};
}

std::optional<std::string> pngData(const ImagePtr& image) {
    auto p = pixelsOf(image);
    if (!p) return std::nullopt;
    return encodePng(*p);
}

std::optional<std::string> jpegData(const ImagePtr& image, double quality) {
    auto p = pixelsOf(image);
    if (!p) return std::nullopt;
    return encodeJpeg(*p, quality);
}

ImagePtr cropped(const ImagePtr& image, const Rect& r) {
    auto p = pixelsOf(image);
    // Also covers a null image, so image->name() below is reached only with a real one.
    if (!p) return nullptr;
    auto out = crop(*p, static_cast<int>(std::floor(r.x())), static_cast<int>(std::floor(r.y())),
                    static_cast<int>(std::ceil(r.width())), static_cast<int>(std::ceil(r.height())));
    // The rectangle is applied to pixels, not points, and the result gets scale 1, so its size in
    // points equals its pixel count.
    return imageWithPixels(std::move(out), 1, image->name());
}

ImagePtr resized(const ImagePtr& image, Size size, double scale) {
    auto p = pixelsOf(image);
    if (!p || scale <= 0) return nullptr;
    // size is in points: 50×20 at scale 2 asks for 100×40 pixels, and imageWithPixels turns that
    // back into 50×20 points. A side that rounds to zero makes scaled() return empty pixels, and
    // the result is null.
    int w = static_cast<int>(std::lround(size.width * scale)),
        h = static_cast<int>(std::lround(size.height * scale));
    return imageWithPixels(scaled(*p, w, h), scale, image->name());
}

ImagePtr greyscale(const ImagePtr& image) {
    auto p = pixelsOf(image);
    if (!p) return nullptr;
    return imageWithPixels(grey(*p), image->scale(), image->name());
}

}  // namespace images
}  // namespace ui
