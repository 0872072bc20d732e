#pragma once
// An image view that plays an animated image (GIF): its frames and their durations, decoded
// once from the source file or data. The first frame is the still image.

#include <string>
#include <string_view>
#include <vector>

#include "ui/ImageView.h"

namespace ui {

class AnimatedImageView : public ImageView {
  public:
    using ImageView::ImageView;
    static std::shared_ptr<AnimatedImageView> create(Rect frame = {}) {
        return make<AnimatedImageView>(frame);
    }

    // Loads the frames of a GIF file; false (and nothing shown) when it is missing or broken.
    bool loadFile(const std::string& path);
    bool loadData(std::string_view bytes);

    const std::string& sourcePath() const { return sourcePath_; }
    const std::vector<double>& frameDurations() const { return durations_; }
    size_t frameCount() const { return animationImages().size(); }
    std::string describeExtra() const override;

  private:
    std::string sourcePath_;
    std::vector<double> durations_;
};

using AnimatedImageViewPtr = std::shared_ptr<AnimatedImageView>;

}  // namespace ui
