/*
 * Builds image records from the app bundle, a file or memory, and hands out their pixels on
 * demand. The factories store a name, size, scale and perhaps a path, but no pixels. Those arrive
 * through the setters, and a pixel source is used up by the first pixels() call, which runs it on
 * main when a runtime is installed.
 */
#include "ui/Image.h"

#include <cstdio>

#include "foundation/Bundle.h"
#include "foundation/Files.h"
#include "foundation/RunLoop.h"
#include "foundation/Runtime.h"

namespace ui {

namespace {
ImagePtr fromInfo(Image::Source source, const fnd::ImageInfo& info) {
    return std::make_shared<Image>(source, info.name, Size{info.width, info.height}, info.scale, info.path);
}
}  // namespace

ImagePtr Image::named(const std::string& name) {
    if (name.empty()) return nullptr;
    fnd::ImageInfo info = fnd::mainBundle().image(name);
    if (info.placeholder) return nullptr;
    return fromInfo(Source::Bundle, info);
}

ImagePtr Image::fromFile(const std::string& path) {
    auto bytes = fnd::files::read(path);
    if (!bytes) return nullptr;
    auto px = fnd::imagePixelSize(*bytes);
    double scale = path.find("@2x") != std::string::npos ? 2 : path.find("@3x") != std::string::npos ? 3 : 1;
    // A 200×100 pixel file with scale 2 measures 100×50 points. When the pixel size can't be read,
    // the record is still made, with a default Size.
    Size size = px ? Size{px->first / scale, px->second / scale} : Size{};
    auto slash = path.find_last_of('/');
    return std::make_shared<Image>(Source::File, slash == std::string::npos ? path : path.substr(slash + 1),
                                   size, scale, path);
}

ImagePtr Image::make(std::string name, Size size, double scale) {
    return std::make_shared<Image>(Source::Memory, std::move(name), size, scale);
}

const std::shared_ptr<const Pixels>& Image::pixels() const {
    if (!pixelSource_) return pixels_;
    auto draw = [this] {
        // Checked again because another caller may have drawn while this one waited for main.
        if (!pixelSource_) return;
        // Emptied before it runs, so a nested pixels() call returns pixels_ as it stands instead
        // of recursing.
        auto source = std::move(pixelSource_);
        pixelSource_ = nullptr;
        pixels_ = source();
    };
    // Drawing reads view trees, which live on main.
    if (fnd::Runtime::installed() && !fnd::isMainThread())
        fnd::dispatchMainSync(draw);
    else
        draw();
    return pixels_;
}

std::string Image::describe() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, " %gx%g@%g", size_.width, size_.height, scale_);
    return name_ + buf;
}

}  // namespace ui
