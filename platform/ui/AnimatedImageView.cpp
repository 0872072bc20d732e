/*
 * Turns image bytes into frames for the base image view to play, falling back to a still image
 * when they do not decode as a GIF. Loading a file records its path first, because the frames are
 * named after it.
 */
#include "ui/AnimatedImageView.h"

#include "foundation/Files.h"
#include "ui/ImageCodec.h"

namespace ui {

bool AnimatedImageView::loadFile(const std::string& path) {
    sourcePath_ = path;
    auto bytes = fnd::files::read(path);
    if (bytes && loadData(*bytes)) return true;
    // A failed file load clears the old picture too, whereas loadData alone leaves it in place
    // when it fails.
    setImage(nullptr);
    setAnimationImages({});
    durations_.clear();
    return false;
}

bool AnimatedImageView::loadData(std::string_view bytes) {
    auto frames = images::decodeGifFrames(bytes);
    if (!frames) {
        auto still = images::imageWithData(bytes);
        if (!still) return false;
        setAnimationImages({});
        durations_.clear();
        setImage(still);
        return true;
    }
    std::vector<ImagePtr> images;
    durations_.clear();
    double total = 0;
    for (auto& f : *frames) {
        images.push_back(
            images::imageWithPixels(std::move(f.pixels), 1, fnd::lastPathComponent(sourcePath_)));
        durations_.push_back(f.duration);
        total += f.duration;
    }
    // The first frame is taken before the list is moved away on the next line.
    setImage(images.front());
    setAnimationImages(std::move(images));
    setAnimationDuration(total);
    return true;
}

std::string AnimatedImageView::describeExtra() const {
    return ImageView::describeExtra() + " source " + sourcePath_ + " frames " + std::to_string(frameCount());
}

}  // namespace ui
