// The quick ways through a screen picture's large pictures give exactly the pixels of the plain
// ways: plain PNG files against libpng, the stretch against the bilinear formula as it was, a
// file drawn stretched against its decoded pixels stretched, and layers with clear runs as each
// pixel drawn alone.

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "foundation/Files.h"
#include "support/TestRuntime.h"
#include "ui/ImageCodec.h"
#include "ui/ImageView.h"
#include "ui/PngPlain.h"
#include "ui/Rasterizer.h"

namespace {

using ui::Pixels;
namespace images = ui::images;

// The bilinear stretch as it was written before its quick paths: every sample from the formula.
Pixels referenceStretch(const Pixels& p, int width, int height) {
    Pixels out;
    out.format = p.format;
    // At its own size the picture is returned untouched, with no resampling.
    if (width == p.width && height == p.height) return p;
    out.width = width;
    out.height = height;
    const int ch = p.channels();
    // Widened to size_t before multiplying, so the product is not computed in int.
    out.data.resize(static_cast<size_t>(width) * height * ch);
    auto sample = [&](int sx, int sy, int c) {
        return static_cast<double>(p.data[(static_cast<size_t>(sy) * p.width + sx) * ch + c]);
    };
    for (int y = 0; y < height; ++y) {
        // Maps the centre of an output row to a source position. From 4 rows to 2, row 0 gives 0.5
        // * 4 / 2 - 0.5 = 0.5, an even mix of rows 0 and 1. Enlarging 2 rows to 4 gives -0.25 for
        // row 0, which the clamp brings to 0 so that no sample lies outside the picture.
        double fy = std::clamp((y + 0.5) * p.height / height - 0.5, 0.0, p.height - 1.0);
        // After the clamp fy is not negative, so the cast rounds down. On the last row y1 stays on
        // y0, which also covers a picture one row high.
        int y0 = static_cast<int>(fy), y1 = std::min(y0 + 1, p.height - 1);
        double ty = fy - y0;
        for (int x = 0; x < width; ++x) {
            double fx = std::clamp((x + 0.5) * p.width / width - 0.5, 0.0, p.width - 1.0);
            int x0 = static_cast<int>(fx), x1 = std::min(x0 + 1, p.width - 1);
            double tx = fx - x0;
            for (int c = 0; c < ch; ++c) {
                // Mixes along the row first, then between the rows, in double, and rounds once at
                // the end. Each channel is stretched by itself, so colours are not weighted by
                // alpha. A quick path that rounds in between could differ by one.
                double top = sample(x0, y0, c) * (1 - tx) + sample(x1, y0, c) * tx;
                double bottom = sample(x0, y1, c) * (1 - tx) + sample(x1, y1, c) * tx;
                out.data[(static_cast<size_t>(y) * width + x) * ch + c] =
                    static_cast<uint8_t>(std::lround(top * (1 - ty) + bottom * ty));
            }
        }
    }
    return out;
}

// A picture like the app's layers: flat and clear areas, a soft edge, and some noise.
Pixels layerLike(std::mt19937& rng, int w, int h, Pixels::Format format) {
    Pixels p;
    p.width = w;
    p.height = h;
    p.format = format;
    const int ch = p.channels();
    p.data.resize(static_cast<size_t>(w) * h * ch);
    // Clear, white, an opaque blue and a half-clear near-black. A grey picture uses just the first
    // value of each.
    const std::vector<std::array<uint8_t, 4>> flat = {
        {0, 0, 0, 0}, {255, 255, 255, 255}, {40, 90, 200, 255}, {10, 10, 10, 128}};
    std::uniform_int_distribution<int> pick(0, 9), byte(0, 255);
    const int blocks = 1 + pick(rng) % 4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* px = &p.data[(static_cast<size_t>(y) * w + x) * ch];
            // Drawn anew for each pixel: about one in ten is noise, one in ten belongs to a
            // left-to-right ramp, and the rest take the flat colour of their block.
            const int kind = pick(rng);
            // Splits the picture into blocks by blocks areas and steps through the four colours.
            // With 4 blocks over 40 columns, x = 25 is in column block 2; in row block 3 the sum
            // is 5, and 5 % 4 picks white.
            const auto& f = flat[static_cast<size_t>((x * blocks / w + y * blocks / h) % 4)];
            for (int c = 0; c < ch; ++c) {
                if (kind == 0)
                    px[c] = static_cast<uint8_t>(byte(rng));
                else if (kind == 1)
                    px[c] = static_cast<uint8_t>((x * 255) / std::max(1, w - 1));
                else
                    px[c] = f[static_cast<size_t>(c)];
            }
        }
    return p;
}

// Clears all but a box of the picture, as a layer is clear around its shape.
void clearAround(Pixels& p, std::mt19937& rng) {
    // Expects RGBA pixels, since the clearing below works in steps of 4 bytes. The picture must
    // have at least one row and one column for these ranges to be valid.
    std::uniform_int_distribution<int> x(0, p.width - 1), y(0, p.height - 1);
    // Two corners in either order, sorted by min and max below. Both edges belong to the box, so
    // at least one pixel is kept.
    const int x0 = x(rng), x1 = x(rng), y0 = y(rng), y1 = y(rng);
    for (int row = 0; row < p.height; ++row)
        for (int col = 0; col < p.width; ++col)
            if (col < std::min(x0, x1) || col > std::max(x0, x1) || row < std::min(y0, y1) ||
                row > std::max(y0, y1))
                std::memset(&p.data[(static_cast<size_t>(row) * p.width + col) * 4], 0, 4);
}

// The placed part is the reference inside, and around it the reference is fully clear.
int differencesAsDrawn(const images::PlacedPixels& placed, const Pixels& reference) {
    // A missing result counts as -1, so callers that compare with 0 fail on it instead of taking
    // it for a match.
    if (!placed.pixels) return -1;
    const Pixels& part = *placed.pixels;
    int differing = 0;
    for (int y = 0; y < reference.height; ++y)
        for (int x = 0; x < reference.width; ++x) {
            const int px = x - placed.x, py = y - placed.y;
            const bool inside = px >= 0 && py >= 0 && px < part.width && py < part.height;
            // Inside the part all four channels must match. Outside only alpha matters: a part
            // placed at (10, 4) is compared from its pixel (2, 0) for reference pixel (12, 4),
            // while reference pixel (9, 4) just has to be clear.
            if (inside ? part.at(px, py) != reference.at(x, y) : reference.at(x, y)[3] != 0) ++differing;
        }
    return differing;
}

TEST(PictureSpeed, StretchGivesTheFormulasPixelsInThousandsOfRandomCases) {
    // A fixed seed repeats the same generator sequence on each run, so a failing case can be
    // reproduced.
    std::mt19937 rng(20261217);
    std::uniform_int_distribution<int> side(1, 48);
    int differing = 0, cutDiffering = 0;
    for (int i = 0; i < 3000; ++i) {
        const auto format = i % 5 == 0 ? Pixels::Format::Grey8 : Pixels::Format::RGBA8;
        const Pixels source = layerLike(rng, side(rng), side(rng), format);
        // Every third case adds 40 columns, up to 88, so strong widening is covered along with
        // shrinking.
        int w = side(rng) + (i % 3 == 0 ? 40 : 0), h = side(rng);
        if (i % 4 == 0) w = source.width;  // the columns fall on the source's, as for a layer
        const Pixels expected = referenceStretch(source, w, h);
        if (images::scaled(source, w, h) != expected) ++differing;
        // Cut to what is not clear: clear around a box, wholly clear, or nothing clear.
        Pixels layer = source;
        if (format == Pixels::Format::RGBA8 && i % 3 == 0) clearAround(layer, rng);
        // Clear by alpha but with colour 9 left in the pixels, so a test for all-zero pixels would
        // not recognise it as clear. Case 0 is grey and skipped; case 97 is the first to get here.
        if (format == Pixels::Format::RGBA8 && i % 97 == 0)
            layer = Pixels::filled(layer.width, layer.height, {9, 9, 9, 0});
        // A wholly clear layer must still come back with a pixels object, since a missing one
        // counts as a difference.
        if (differencesAsDrawn(images::scaledVisible(layer, w, h), referenceStretch(layer, w, h)) != 0)
            ++cutDiffering;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(cutDiffering, 0);

    // The size of the car picture's layers, drawn one row shorter.
    Pixels layer = layerLike(rng, 640, 900, Pixels::Format::RGBA8);
    // With the width unchanged, (x + 0.5) * 640 / 640 - 0.5 is exactly x, so columns are copied
    // and only rows are mixed.
    EXPECT_EQ(images::scaled(layer, 640, 898), referenceStretch(layer, 640, 898));
    clearAround(layer, rng);
    const auto cut = images::scaledVisible(layer, 640, 898);
    EXPECT_EQ(differencesAsDrawn(cut, referenceStretch(layer, 640, 898)), 0);
    EXPECT_LT(cut.pixels->width * cut.pixels->height, 640 * 898) << "only the part that is not clear is kept";
}

// ---- PNG ----

struct PngOptions {
    // The defaults describe a plain file: 8-bit RGBA, not interlaced, without extra chunks. The
    // tests change single fields from there.
    int colour = PNG_COLOR_TYPE_RGBA;
    int depth = 8;
    int filters = PNG_ALL_FILTERS;
    int interlace = PNG_INTERLACE_NONE;
    size_t chunkBytes = 8192;  // the image data's chunk size: small ones split it
    bool gamma = false;
    bool text = false;
};

void appendBytes(png_structp png, png_bytep data, size_t n) {
    // libpng hands back the pointer given to png_set_write_fn, which writePng sets to its output
    // string.
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), n);
}

// Written with libpng's own writer, so every row filter and chunk layout can be asked for.
std::string writePng(const Pixels& rgba, const PngOptions& o) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, where setjmp then returns non-zero. The
    // structures are freed and the caller gets an empty string as the sign of failure.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(rgba.width), static_cast<png_uint_32>(rgba.height),
                 o.depth, o.colour, o.interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A mask with one filter makes libpng use that filter; with several it chooses for each row.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, o.filters);
    // Limits the compressed bytes per image data chunk, so 64 spreads even a small picture over
    // several chunks.
    png_set_compression_buffer_size(png, o.chunkBytes);
    if (o.gamma) png_set_gAMA(png, info, 1.0);
    png_text note{};
    if (o.text) {
        note.compression = PNG_TEXT_COMPRESSION_NONE;
        note.key = const_cast<char*>("Comment");
        note.text = const_cast<char*>("made by the test");
        png_set_text(png, info, &note, 1);
    }
    png_write_info(png, info);
    // Grey takes one channel, which is the red one of the source pixel.
    const int channels = o.colour == PNG_COLOR_TYPE_RGBA ? 4 : o.colour == PNG_COLOR_TYPE_RGB ? 3 : 1;
    const int bytesPerSample = o.depth / 8;
    std::vector<uint8_t> row(static_cast<size_t>(rgba.width) * channels * bytesPerSample);
    // An interlaced file is written in 7 passes. Whole rows are handed over in each pass, and
    // libpng takes from them the pixels that belong to it.
    const int passes = o.interlace == PNG_INTERLACE_NONE ? 1 : png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < rgba.height; ++y) {
            // For 16 bits the same byte is written twice: 40 becomes 40 * 257 = 10280, the same
            // fraction of the full range. It also makes the byte order irrelevant.
            for (int x = 0; x < rgba.width; ++x)
                for (int c = 0; c < channels; ++c)
                    for (int b = 0; b < bytesPerSample; ++b)
                        row[(static_cast<size_t>(x) * channels + c) * bytesPerSample + b] =
                            rgba.data[(static_cast<size_t>(y) * rgba.width + x) * 4 + c];
            png_write_row(png, row.data());
        }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// What libpng's simplified reader makes of the bytes, as the decoder read every PNG before.
std::optional<Pixels> libpngRead(const std::string& bytes) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    // The simplified reader needs a zeroed structure with the version set before its first call.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
    // Must be set before the size is computed and the pixels are read, because both depend on it.
    // libpng converts whatever the file holds to 8-bit RGBA.
    image.format = PNG_FORMAT_RGBA;
    Pixels p;
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    p.data.resize(PNG_IMAGE_SIZE(image));
    // The 0 asks for rows packed without gaps, matching the buffer sized above.
    if (!png_image_finish_read(&image, nullptr, p.data.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return p;
}

TEST(PictureSpeed, PlainPngFilesDecodeToLibpngsPixelsWithEveryRowFilter) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> side(1, 70);
    const int filters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB,   PNG_FILTER_UP,
                           PNG_FILTER_AVG,  PNG_FILTER_PAETH, PNG_ALL_FILTERS};
    int checked = 0;
    for (int i = 0; i < 120; ++i) {
        PngOptions o;
        o.colour = i % 2 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA;
        o.filters = filters[i % 6];
        // Case 3, for example, is RGB with the average filter and 64-byte chunks, so the decoder
        // has to join the compressed data across chunks.
        o.chunkBytes = i % 3 == 0 ? 64 : 8192;
        const Pixels picture = layerLike(rng, side(rng), side(rng), Pixels::Format::RGBA8);
        const std::string file = writePng(picture, o);
        SCOPED_TRACE("case " + std::to_string(i));
        ASSERT_FALSE(file.empty());
        const auto expected = libpngRead(file);
        ASSERT_TRUE(expected);
        Pixels plain;
        // Calls the quick decoder directly, because decode alone would give the right pixels even
        // if it had fallen back to libpng.
        ASSERT_TRUE(images::decodePlainPng(file, plain)) << "a plain file takes the quick way";
        EXPECT_EQ(plain, *expected);
        EXPECT_EQ(*images::decode(file), *expected);
        ++checked;
    }
    EXPECT_EQ(checked, 120);

    // A buffer reused from a larger picture holds only the new one.
    Pixels reused = Pixels::filled(90, 90, {1, 2, 3, 4});
    const Pixels small = layerLike(rng, 5, 3, Pixels::Format::RGBA8);
    // The buffer has to shrink from 90 * 90 * 4 = 32400 bytes to 5 * 3 * 4 = 60, and its size
    // fields have to follow.
    ASSERT_TRUE(images::decodePlainPng(writePng(small, {}), reused));
    EXPECT_EQ(reused, *libpngRead(writePng(small, {})));
}

TEST(PictureSpeed, OtherAndBrokenPngFilesAreLeftToLibpng) {
    std::mt19937 rng(11);
    const Pixels picture = layerLike(rng, 23, 17, Pixels::Format::RGBA8);
    const std::string plain = writePng(picture, {});
    auto flipped = [&](size_t at) {
        std::string b = plain;
        // Flips one bit and leaves the length alone, so the file's layout stays intact while a
        // checksum no longer matches.
        b[at] = static_cast<char>(b[at] ^ 0x40);
        return b;
    };
    // The first image data chunk: signature (8) and header chunk (25).
    const size_t dataChunk = 33;
    std::string trailing = plain;
    {
        // Bytes after the compressed stream inside the data chunk, its CRC made right again.
        const uint32_t length = (uint8_t(plain[dataChunk]) << 24) | (uint8_t(plain[dataChunk + 1]) << 16) |
                                (uint8_t(plain[dataChunk + 2]) << 8) | uint8_t(plain[dataChunk + 3]);
        // The checksum of a chunk covers its type and data but not its length field, so the body
        // starts at the type, 4 bytes in.
        std::string body = plain.substr(dataChunk + 4, 4 + length) + "junk";
        const uint32_t crc = static_cast<uint32_t>(crc32(
            0, reinterpret_cast<const unsigned char*>(body.data()), static_cast<unsigned>(body.size())));
        std::string chunk;
        // Lengths are stored high byte first; the one-element loop only gives the new length a
        // short name.
        for (uint32_t v : {length + 4}) chunk += {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        chunk += body;
        chunk += {char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
        // Skips the old chunk: length, type and checksum take 12 bytes besides the data. With 100
        // data bytes the rest of the file starts at 33 + 12 + 100 = 145.
        trailing = plain.substr(0, dataChunk) + chunk + plain.substr(dataChunk + 12 + length);
    }
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Offset 29 is the first byte of the header's checksum: 8 signature bytes, 4 length, 4 type
    // and 13 data bytes come before it. Offset 20 into the data chunk lies past its 8 leading
    // bytes, so it hits compressed data. The end chunk has no data and is 12 bytes long.
    const Case cases[] = {
        {"a gamma chunk", writePng(picture, {.gamma = true})},
        {"a text chunk", writePng(picture, {.text = true})},
        {"16-bit samples", writePng(picture, {.depth = 16})},
        {"interlaced", writePng(picture, {.interlace = PNG_INTERLACE_ADAM7})},
        {"grey",
         [&] {
             PngOptions o;
             o.colour = PNG_COLOR_TYPE_GRAY;
             return writePng(picture, o);
         }()},
        {"a broken header CRC", flipped(29)},
        {"broken image data", flipped(dataChunk + 20)},
        {"cut in the image data", plain.substr(0, dataChunk + 30)},
        {"no end chunk", plain.substr(0, plain.size() - 12)},
        {"bytes after the compressed rows", trailing},
        {"only the signature", plain.substr(0, 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.bytes.size(), 0u);
        Pixels p;
        EXPECT_FALSE(images::decodePlainPng(c.bytes, p));
        const auto expected = libpngRead(c.bytes);
        const auto got = images::decode(c.bytes);
        // The test does not assume which of these files libpng accepts; decode must agree with it
        // on that as well as on the pixels.
        ASSERT_EQ(got.has_value(), expected.has_value());
        if (got) {
            EXPECT_EQ(*got, *expected);
        }
    }
}

// ---- Drawing ----

TEST(PictureSpeed, AFileDrawnStretchedIsItsPixelsStretchedAndFollowsTheFile) {
    vtest::TestRuntime rt;
    const std::string dir = vtest::makeTempDir();
    const std::string path = dir + "/layer.png";
    std::mt19937 rng(3);
    const Pixels first = layerLike(rng, 64, 90, Pixels::Format::RGBA8);
    ASSERT_TRUE(fnd::files::writeAtomic(path, *images::encodePng(first)));
    auto image = ui::Image::fromFile(path);
    ASSERT_TRUE(image);

    auto atSize = images::pixelsAtSize(image, 64, 89);
    ASSERT_TRUE(atSize.pixels);
    EXPECT_EQ(differencesAsDrawn(atSize, referenceStretch(first, 64, 89)), 0);
    // Compares pointers, not contents: a second request at the same size returns the same pixels
    // object.
    EXPECT_EQ(images::pixelsAtSize(image, 64, 89).pixels, atSize.pixels) << "kept for the next picture";
    EXPECT_EQ(differencesAsDrawn(images::pixelsAtSize(image, 64, 90), first), 0)
        << "at its own size, as it is";

    Pixels second = layerLike(rng, 30, 30, Pixels::Format::RGBA8);
    clearAround(second, rng);
    ASSERT_TRUE(fnd::files::writeAtomic(path, *images::encodePng(second)));
    // The same image object and size as before, but the file now holds a 30 by 30 picture. A
    // result kept by path and size alone would still show the old one.
    EXPECT_EQ(differencesAsDrawn(images::pixelsAtSize(image, 64, 89), referenceStretch(second, 64, 89)), 0);

    // Pixels of its own (no file) stretch alike, whole; nothing for nothing.
    auto inMemory = images::imageWithPixels(first, 1, "in memory");
    // Compared directly rather than through differencesAsDrawn, so the result has to cover the
    // full 64 by 89 and not a cut part.
    EXPECT_EQ(*images::pixelsAtSize(inMemory, 64, 89).pixels, referenceStretch(first, 64, 89));
    EXPECT_FALSE(images::pixelsAtSize(nullptr, 10, 10).pixels);
    EXPECT_FALSE(images::pixelsAtSize(image, 0, 10).pixels);
    std::filesystem::remove_all(dir);
}

TEST(PictureSpeed, ClearRunsOfALayerShowWhatLiesUnderIt) {
    vtest::TestRuntime rt;
    // Rows of clear runs of every length up to 6 between opaque and half-clear pixels, drawn at
    // several offsets so the runs end on and off the picture's and the box's edges.
    Pixels layer = Pixels::filled(13, 7, {0, 0, 0, 0});
    // Row y has a solid pixel at every (y + 2)th column, leaving clear runs of y + 1: row 0 is
    // solid at 1, 3, 5 and row 4 at 5, 11. The second condition adds a diagonal that starts at the
    // right edge in row 0.
    for (int y = 0; y < layer.height; ++y)
        for (int x = 0; x < layer.width; ++x)
            if ((x + 1) % (y + 2) == 0 || x == layer.width - 1 - y) {
                uint8_t* px = &layer.data[(static_cast<size_t>(y) * layer.width + x) * 4];
                px[0] = 200;
                px[1] = static_cast<uint8_t>(20 * y);
                px[2] = static_cast<uint8_t>(10 * x);
                px[3] = x % 2 ? 255 : 128;
            }
    // The layer is 13 wide on a 20-wide root: at 8 it loses one column on the right, at -4 four on
    // the left, and at 0 and 3 it fits.
    for (double left : {0.0, 3.0, 8.0, -4.0}) {
        SCOPED_TRACE("left " + std::to_string(left));
        auto root = ui::View::create({0, 0, 20, 7});
        root->setBackgroundColor(ui::Color::rgb255(0, 0, 255));
        auto view = ui::ImageView::create({left, 0, 13, 7});
        view->setImage(images::imageWithPixels(layer, 1, "layer"));
        root->addSubview(view);
        const Pixels shot = ui::raster::renderView(*root, 1);
        ASSERT_EQ(shot.width, 20);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 20; ++x) {
                const int lx = x - static_cast<int>(left);
                const auto under = std::array<uint8_t, 4>{0, 0, 255, 255};
                const auto got = shot.at(x, y);
                // The bounds are tested first, so at() is not asked for a column outside the
                // layer. Where the layer is absent or clear, the blue has to come through exactly.
                if (lx < 0 || lx >= 13 || layer.at(lx, y)[3] == 0) {
                    EXPECT_EQ(got, under) << x << "," << y;
                    continue;
                }
                const auto src = layer.at(lx, y);
                // Ordinary source-over mixing with straight alpha. At alpha 128 a red of 200 over
                // 0 gives about 100.4, and the tolerance of 1 leaves room for the renderer's
                // rounding.
                const double a = src[3] / 255.0;
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(got[static_cast<size_t>(c)],
                                src[static_cast<size_t>(c)] * a + under[static_cast<size_t>(c)] * (1 - a), 1)
                        << x << "," << y;
            }
    }
}

}  // namespace
