/*
 * Cuts a rectangle out of an image file and encodes it as PNG or JPEG, with helpers to save images
 * and bytes. Each modify method passes its path and rectangle to cut, then hands the result to
 * encode, which passes an empty one through as a failure. Nothing is scaled: a size larger than
 * the image just ends at its edge.
 */
#include "VQ.IOS.SDK/media/UIImageModify.h"

#include <algorithm>
#include <cmath>

#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/Text.h"
#include "kits/ImagePicker.h"
#include "ui/ImageCodec.h"

namespace {

constexpr const char* kClass = "UIImage+Modify";

void say(std::string_view op, std::string_view text) {
    fnd::sdkLog(kClass, op, std::string("提示：").append(text));
}

enum class Encoding { Png, Jpeg };

// The pixels of the rectangle, clipped to the image; nothing for an unreadable file or a
// rectangle that leaves no pixel.
std::optional<ui::Pixels> cut(const std::string& path, double x, double y, double width, double height) {
    // NaN and infinity must go first: std::clamp lets NaN through, and converting that to int is
    // undefined.
    for (double v : {x, y, width, height})
        if (!std::isfinite(v)) return std::nullopt;
    auto bytes = fnd::files::read(path);
    if (!bytes) return std::nullopt;
    auto pixels = ui::images::decode(*bytes);
    if (!pixels || pixels->empty()) return std::nullopt;
    // Clip in floating point first so no huge value reaches an integer; partial pixels count
    // whole.
    double left = std::clamp(x, 0.0, double(pixels->width));
    double top = std::clamp(y, 0.0, double(pixels->height));
    // On an image 100 wide, x = -10 with width 30 gives left 0 and right 20, so the part outside
    // is lost and not shifted inward.
    double right = std::clamp(x + width, 0.0, double(pixels->width));
    double bottom = std::clamp(y + height, 0.0, double(pixels->height));
    int ix = int(std::floor(left)), iy = int(std::floor(top));
    // Rounding outward: x = 10.4 with width 5.2 ends at 15.6, so columns 10 to 15 are taken, six
    // in all.
    int iw = int(std::ceil(right)) - ix, ih = int(std::ceil(bottom)) - iy;
    // The given size is tested as well as the rounded one: x = 2.5 with width 0 would round to 2
    // and 3 and yield one column.
    if (width <= 0 || height <= 0 || iw <= 0 || ih <= 0) return std::nullopt;
    ui::Pixels part = ui::images::crop(*pixels, ix, iy, iw, ih);
    if (part.empty()) return std::nullopt;
    return part;
}

std::optional<std::string> encode(const std::optional<ui::Pixels>& pixels, Encoding encoding,
                                  double quality) {
    if (!pixels) return std::nullopt;
    if (encoding == Encoding::Png) return ui::images::encodePng(*pixels);
    // Every comparison with NaN is false, so the negated test catches it along with negative
    // values. A quality of 1.7 is lowered to 1.0 below.
    if (!(quality >= 0)) quality = 0;  // NaN too
    return ui::images::encodeJpeg(*pixels, std::min(quality, 1.0));
}

}  // namespace

void UIImage_Modify::saveToAlbum(const ui::ImagePtr& image) {
    kits::PhotoAlbum::saveImage(image);
}

void UIImage_Modify::saveToPath(const std::string& path, const std::string& data) {
    // Escaping is for the log line only; the file is written under the path as given.
    say("saveToPath", "url = file://" + fnd::percentEscapeUrlIllegal(path));
    fnd::files::writeAtomic(path, data);
}

std::optional<std::string> UIImage_Modify::modifyImageToPNGWithWidth(float width, float height,
                                                                     const std::string& path) {
    // The rectangle starts at the top left corner; a 200 by 100 image asked for 50 by 50 gives its
    // top left part.
    auto data = encode(cut(path, 0, 0, width, height), Encoding::Png, 1);
    say("modifyImageToPNGWithWidth", data ? "转换png成功" : "转换png失败");
    return data;
}

std::optional<std::string> UIImage_Modify::modifyImageToJPGWithWidth(double width, double height,
                                                                     const std::string& path,
                                                                     double quality) {
    auto data = encode(cut(path, 0, 0, width, height), Encoding::Jpeg, quality);
    say("modifyImageToJPGWithWidth", data ? "转换jpg成功" : "转换jpg失败");
    return data;
}

std::optional<std::string> UIImage_Modify::modifyImageWithOriginX(double originX, double originY,
                                                                  double width, double height,
                                                                  const std::string& path,
                                                                  const std::string& PNGOrJPG,
                                                                  double quality) {
    constexpr const char* op = "modifyImageWithOriginX";
    // Only these two spellings of each format match; "Png" or "jpeg" falls through to the end and
    // returns nothing without reading the file.
    if (PNGOrJPG == "PNG" || PNGOrJPG == "png") {
        // The quality is passed along but has no effect on a PNG.
        auto data = encode(cut(path, originX, originY, width, height), Encoding::Png, quality);
        if (data) {
            fnd::log("转换png成功");
            say(op, "转换png成功");
        } else {
            say(op, "转换png失败");
        }
        return data;
    }
    if (PNGOrJPG == "JPG" || PNGOrJPG == "jpg") {
        auto data = encode(cut(path, originX, originY, width, height), Encoding::Jpeg, quality);
        say(op, data ? "转换jpg成功" : "转换jpg失败");
        return data;
    }
    say(op, "错误转换类型!");
    return std::nullopt;
}
