#pragma once
// An image here is a named record with a size in points and a scale; no pixels. A bundle name
// that has no file gives no image, so views that show it stay empty.

#include <functional>
#include <memory>
#include <string>

#include "ui/Geometry.h"

namespace ui {

class Image;
using ImagePtr = std::shared_ptr<const Image>;
struct Pixels;  // decoded pixels, see ui/ImageCodec.h

class Image {
  public:
    enum class Source { Bundle, File, Memory };

    Image(Source source, std::string name, Size size, double scale, std::string path = {})
        : source_(source), name_(std::move(name)), path_(std::move(path)), size_(size), scale_(scale) {}

    // From the app bundle by name (with or without ".png"); nothing when the bundle has no file.
    static ImagePtr named(const std::string& name);
    // Straight from a file, uncached; nothing when the file is missing.
    static ImagePtr fromFile(const std::string& path);
    // A record of a given size (drawn or captured images, tests).
    static ImagePtr make(std::string name, Size size, double scale = 1);

    Source source() const { return source_; }
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    Size size() const { return size_; }
    double scale() const { return scale_; }
    // "name WxH@scale".
    std::string describe() const;
    // The decoded pixels, when the image has them (decoded or drawn images). An image with a
    // pixel source makes them on the first read, on the main thread.
    const std::shared_ptr<const Pixels>& pixels() const;
    void setPixels(std::shared_ptr<const Pixels> p) {
        pixels_ = std::move(p);
        pixelSource_ = nullptr;
    }
    void setPixelSource(std::function<std::shared_ptr<const Pixels>()> source) {
        pixelSource_ = std::move(source);
    }
    // Whether the pixels are there without drawing them.
    bool hasPixelsNow() const { return pixels_ != nullptr; }

  private:
    Source source_;
    std::string name_;
    std::string path_;
    Size size_;
    double scale_;
    mutable std::shared_ptr<const Pixels> pixels_;
    mutable std::function<std::shared_ptr<const Pixels>()> pixelSource_;
};

}  // namespace ui
