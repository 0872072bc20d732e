// libFuzzer target: PNG, JPEG and GIF decoding (first image and every GIF frame), the images made
// from the bytes, and the bundle's pixel-size probe.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/Bundle.h"
#include "fuzz/FuzzRuntime.h"
#include "ui/ImageCodec.h"

namespace {

namespace images = ui::images;
using fuzz::require;

void checkPixels(const ui::Pixels& p) {
    require(!p.empty());
    require(p.data.size() == static_cast<size_t>(p.width) * p.height * p.channels());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Home::get();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fnd::imagePixelSize(bytes);

    std::string error;
    auto pixels = images::decode(bytes, &error);
    require(pixels.has_value() || !error.empty());
    if (pixels) {
        checkPixels(*pixels);
        // Small images go once through the encoders and back.
        if (static_cast<long long>(pixels->width) * pixels->height <= 4096) {
            auto png = images::encodePng(*pixels);
            require(png.has_value());
            auto back = images::decode(*png);
            require(back.has_value() && *back == *pixels);
            require(images::encodeJpeg(*pixels, 0.5).has_value());
            checkPixels(images::scaled(*pixels, 3, 2));
        }
    }
    if (images::sniff(bytes) == images::Format::Gif) {
        error.clear();
        auto frames = images::decodeGifFrames(bytes, &error);
        require(frames.has_value() || !error.empty());
        if (frames) {
            require(!frames->empty());
            for (const auto& frame : *frames) {
                checkPixels(frame.pixels);
                require(frame.duration > 0);
            }
        }
    }
    // The image maker decodes again: only where that is cheap (large images cost seconds under
    // the sanitizers).
    if (!pixels) {
        require(!images::imageWithData(bytes, 2));
    } else if (static_cast<long long>(pixels->width) * pixels->height <= 4096) {
        auto image = images::imageWithData(bytes, 2);
        require(image && images::pixelsOf(image) && *images::pixelsOf(image) == *pixels);
    }
    fuzz::endInput();
    return 0;
}
