#pragma once
// Image views and activity indicators.

#include <vector>

#include "ui/Image.h"
#include "ui/View.h"

namespace ui {

// Where an image of a size stands in a box under a content mode (scale to fill and redraw: the
// whole box). The image view and the button's images share it.
Rect imageRectFor(ContentMode mode, const Rect& box, Size imageSize);

class ImageView : public View {
  public:
    explicit ImageView(Rect frame = {});
    static std::shared_ptr<ImageView> create(Rect frame = {}) { return make<ImageView>(frame); }
    // Sized to the image, at the origin.
    static std::shared_ptr<ImageView> withImage(ImagePtr image);

    const ImagePtr& image() const { return image_; }
    void setImage(ImagePtr image);
    const ImagePtr& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(ImagePtr image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h);

    // Frame animation: the images shown in turn while animating.
    const std::vector<ImagePtr>& animationImages() const { return animationImages_; }
    void setAnimationImages(std::vector<ImagePtr> images) { animationImages_ = std::move(images); }
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double d) { animationDuration_ = d; }
    int animationRepeatCount() const { return animationRepeatCount_; }
    void setAnimationRepeatCount(int n) { animationRepeatCount_ = n; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

    // Where the image lands in the bounds under the content mode.
    Rect imageRect() const;

    Size intrinsicContentSize() const override;
    Size sizeThatFits(Size size) const override;
    void drawRect(GraphicsContext& ctx, const Rect& rect) override;
    std::string describeExtra() const override;
    std::string describe() const override;

  private:
    ImagePtr image_;
    ImagePtr highlightedImage_;
    bool highlighted_ = false;
    std::vector<ImagePtr> animationImages_;
    double animationDuration_ = 0;
    int animationRepeatCount_ = 0;
    bool animating_ = false;
};

using ImageViewPtr = std::shared_ptr<ImageView>;

// A spinner: standard styles, or a background image with a spinning image over it.
class ActivityIndicator : public View {
  public:
    enum class Style { Gray, White, WhiteLarge };
    explicit ActivityIndicator(Style style = Style::Gray);
    static std::shared_ptr<ActivityIndicator> create(Style style = Style::Gray) {
        return make<ActivityIndicator>(style);
    }

    Style style() const { return style_; }
    void setStyle(Style s);
    std::optional<Color> color() const { return color_; }
    void setColor(std::optional<Color> c);
    // The two-image variant.
    void setImages(ImagePtr background, ImagePtr spinner);
    const ImagePtr& backgroundImage() const { return background_; }
    const ImagePtr& spinnerImage() const { return spinner_; }

    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool h);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

    Size intrinsicContentSize() const override;
    void drawRect(GraphicsContext& ctx, const Rect& rect) override;
    std::string describeExtra() const override;
    std::string describe() const override;

    // The layer animation key of the spin.
    static constexpr const char* kSpinKey = "spin";

  private:
    Style style_;
    std::optional<Color> color_;
    ImagePtr background_, spinner_;
    bool hidesWhenStopped_ = true;
    bool animating_ = false;
};

using ActivityIndicatorPtr = std::shared_ptr<ActivityIndicator>;

}  // namespace ui
