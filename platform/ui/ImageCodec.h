#pragma once
// Pixels and codecs: PNG, JPEG and GIF decoding, PNG and JPEG encoding, and the pixel work the
// pages need (crop, resize, grey). Decoded images carry their pixels on the ui::Image; an image
// that is only a record (a name and a size) stands for a flat grey picture of its size.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Geometry.h"
#include "ui/Image.h"

namespace ui {

struct Pixels {
    enum class Format { RGBA8, Grey8 };
    int width = 0, height = 0;
    Format format = Format::RGBA8;
    // Rows top to bottom, no padding; RGBA is straight (not premultiplied) alpha.
    std::vector<uint8_t> data;

    static Pixels filled(int width, int height, std::array<uint8_t, 4> rgba);
    int channels() const { return format == Format::Grey8 ? 1 : 4; }
    bool empty() const { return width <= 0 || height <= 0; }
    // A pixel as RGBA (grey gives equal components and full alpha).
    std::array<uint8_t, 4> at(int x, int y) const;
    bool operator==(const Pixels&) const = default;
};

namespace images {

enum class Format { Unknown, Png, Jpeg, Gif };

// The most pixels an image may have: anything larger is refused before a buffer is made, so a
// forged header cannot eat memory.
constexpr long long kMaxPixels = 32ll * 1024 * 1024;

// The format by its signature bytes.
Format sniff(std::string_view bytes);

// Decodes PNG, JPEG or GIF (its first frame) to RGBA; nothing for broken or unknown data, with
// the reason in *error when asked.
std::optional<Pixels> decode(std::string_view bytes, std::string* error = nullptr);

struct GifFrame {
    Pixels pixels;    // the whole canvas after this frame
    double duration;  // seconds
};
// Every frame of a GIF composed onto its canvas; nothing for broken data.
std::optional<std::vector<GifFrame>> decodeGifFrames(std::string_view bytes, std::string* error = nullptr);

std::optional<std::string> encodePng(const Pixels& pixels);
// Quality 0..1 (clamped). JPEG has no alpha: the pixels are put on white first.
std::optional<std::string> encodeJpeg(const Pixels& pixels, double quality);

// Pixel work.
// The part of the pixels inside the rectangle (in pixels), cut at the edges; empty when none.
Pixels crop(const Pixels& pixels, int x, int y, int width, int height);
// Bilinear resampling to the new size.
Pixels scaled(const Pixels& pixels, int width, int height);
// Pixels that stand at (x, y) of a larger picture.
struct PlacedPixels {
    std::shared_ptr<const Pixels> pixels;
    int x = 0, y = 0;
};
// The same resampling cut to the part whose samples are not all fully clear (alpha 0): the rest
// is clear and draws nothing (no pixels at all for a wholly clear picture). RGBA only; grey
// pixels come whole. Null when the size is refused.
PlacedPixels scaledVisible(const Pixels& pixels, int width, int height);
// 8-bit grey without alpha (Rec. 601 luma; transparent pixels count as white).
Pixels grey(const Pixels& pixels);

// Images with pixels. The size in points is the pixel size divided by the scale.
ImagePtr imageWithPixels(Pixels pixels, double scale = 1, std::string name = {});
// Decodes the bytes; nothing when they are no image.
ImagePtr imageWithData(std::string_view bytes, double scale = 1, std::string name = {});
// An image known only by name: a record with no file and no pixels.
ImagePtr placeholder(std::string name, Size size = {1, 1});

// The pixels of an image: its own, else its file decoded, else (a bare record) flat light grey
// at its pixel size. Nothing for a missing image or a file that does not decode.
std::shared_ptr<const Pixels> pixelsOf(const ImagePtr& image);
// The image's pixels stretched (bilinear) to a size in pixels, as drawn: a file's picture may be
// only its part that is not fully clear, standing at (x, y) of the whole (all around it alpha is
// 0). Kept for the next screen picture; a file's is decoded straight for it. No pixels for a
// missing image or a file that does not decode.
PlacedPixels pixelsAtSize(const ImagePtr& image, int width, int height);
std::optional<std::string> pngData(const ImagePtr& image);
std::optional<std::string> jpegData(const ImagePtr& image, double quality);
// Cut a rectangle in the image's own pixels (cut at its edges); nothing when empty.
ImagePtr cropped(const ImagePtr& image, const Rect& pixelRect);
// The image redrawn at a size in points and a scale.
ImagePtr resized(const ImagePtr& image, Size size, double scale = 1);
ImagePtr greyscale(const ImagePtr& image);

}  // namespace images
}  // namespace ui
