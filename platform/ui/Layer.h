#pragma once
// Layers carry a view's looks (corner radius, clipping, border, shadow, z-position, contents
// image) and its animations, recorded by key so tests can read them. Every view has one; its
// subviews' layers are its sublayers, in the same order, among any extra layers added to it.

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ui/Color.h"
#include "ui/Drawing.h"
#include "ui/Geometry.h"
#include "ui/Image.h"

namespace ui {

class View;
class Layer;
using LayerPtr = std::shared_ptr<Layer>;
struct AnimationTransaction;

using AnimValue = std::variant<std::monostate, double, Point, Size, Rect, Color>;

enum class Curve { EaseInOut, EaseIn, EaseOut, Linear };

// One running animation on a layer.
struct Animation {
    enum class Kind { Basic, Keyframe };
    enum class Fill { Removed, Forwards, Backwards, Both };
    static constexpr double kForever = std::numeric_limits<double>::infinity();

    Kind kind = Kind::Basic;
    std::string keyPath;  // "opacity", "position", "bounds", "strokeEnd", "transform.rotation.z", …
    AnimValue from, to;
    std::vector<AnimValue> values;  // key frames
    std::optional<Path> path;       // key frames along a path
    std::string calculationMode;    // "paced", "linear", …
    double duration = 0.25;
    double delay = 0;
    Curve curve = Curve::EaseInOut;
    bool autoreverses = false;
    double repeatCount = 0;  // kForever repeats until removed
    bool removedOnCompletion = true;
    Fill fillMode = Fill::Removed;
    // Called once the animation ends (true) or is removed early (false).
    std::function<void(bool finished)> didStop;

    // Set when added.
    double beginTime = 0;
    unsigned long long id = 0;
    std::shared_ptr<AnimationTransaction> transaction;  // block animations

    // Seconds from begin until it completes; infinite when it repeats forever.
    double activeDuration() const;
};

class Layer : public std::enable_shared_from_this<Layer> {
  public:
    Layer() = default;
    virtual ~Layer() = default;
    static LayerPtr create() { return std::make_shared<Layer>(); }

    // Geometry; a view's layer follows the view's frame.
    Rect frame() const { return frame_; }
    void setFrame(const Rect& r) { frame_ = r; }

    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double r) { cornerRadius_ = r; }
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool m) { masksToBounds_ = m; }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double w) { borderWidth_ = w; }
    Color borderColor() const { return borderColor_; }
    void setBorderColor(const Color& c) { borderColor_ = c; }
    Color shadowColor() const { return shadowColor_; }
    void setShadowColor(const Color& c) { shadowColor_ = c; }
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size s) { shadowOffset_ = s; }
    double shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(double o) { shadowOpacity_ = o; }
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double r) { shadowRadius_ = r; }
    double zPosition() const { return zPosition_; }
    void setZPosition(double z) { zPosition_ = z; }
    ImagePtr contents() const { return contents_; }
    void setContents(ImagePtr image) { contents_ = std::move(image); }
    double contentsScale() const { return contentsScale_; }
    void setContentsScale(double s) { contentsScale_ = s; }
    // Standalone layers only; a view's layer reads these from its view.
    double opacity() const { return opacity_; }
    void setOpacity(double o) { opacity_ = o; }
    std::optional<Color> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<Color> c) { backgroundColor_ = c; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    // The view this layer backs, if any.
    std::shared_ptr<View> view() const { return view_.lock(); }
    LayerPtr superlayer() const { return superlayer_.lock(); }
    const std::vector<LayerPtr>& sublayers() const { return sublayers_; }
    // The sublayers back to front as they are drawn and touched: by z position, then in order.
    std::vector<LayerPtr> sublayersByDepth() const;
    void addSublayer(const LayerPtr& layer);
    void insertSublayer(const LayerPtr& layer, size_t index);
    void removeFromSuperlayer();

    // Animations by key; adding under a key in use replaces the old one.
    void addAnimation(Animation animation, const std::string& key);
    const Animation* animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    void removeAnimation(const std::string& key);
    void removeAllAnimations();

    virtual std::string describe() const;

  private:
    friend class View;
    friend struct AnimationTransaction;
    friend void recordAnimatedChange(Layer&, const std::string&, AnimValue, AnimValue);
    void dropAnimation(const std::string& key, unsigned long long id, bool finished);

    Rect frame_;
    double cornerRadius_ = 0;
    bool masksToBounds_ = false;
    double borderWidth_ = 0;
    Color borderColor_ = Color::blackColor();
    Color shadowColor_ = Color::blackColor();
    Size shadowOffset_{0, -3};
    double shadowOpacity_ = 0;
    double shadowRadius_ = 3;
    double zPosition_ = 0;
    ImagePtr contents_;
    double contentsScale_ = 1;
    double opacity_ = 1;
    std::optional<Color> backgroundColor_;
    std::string name_;

    std::weak_ptr<View> view_;
    std::weak_ptr<Layer> superlayer_;
    std::vector<LayerPtr> sublayers_;
    std::vector<std::pair<std::string, Animation>> animations_;  // in the order added
};

// A layer that draws a path: fill, stroke, line width and the stroked fraction.
class ShapeLayer : public Layer {
  public:
    static std::shared_ptr<ShapeLayer> create() { return std::make_shared<ShapeLayer>(); }

    const Path& path() const { return path_; }
    void setPath(Path p) { path_ = std::move(p); }
    std::optional<Color> fillColor() const { return fillColor_; }
    void setFillColor(std::optional<Color> c) { fillColor_ = c; }
    std::optional<Color> strokeColor() const { return strokeColor_; }
    void setStrokeColor(std::optional<Color> c) { strokeColor_ = c; }
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double w) { lineWidth_ = w; }
    double strokeStart() const { return strokeStart_; }
    void setStrokeStart(double s) { strokeStart_ = s; }
    double strokeEnd() const { return strokeEnd_; }
    void setStrokeEnd(double e) { strokeEnd_ = e; }

    // What the layer draws, as a display list in its own coordinates.
    DisplayList displayList() const;
    std::string describe() const override;

  private:
    Path path_;
    std::optional<Color> fillColor_ = Color::blackColor();
    std::optional<Color> strokeColor_;
    double lineWidth_ = 1;
    double strokeStart_ = 0;
    double strokeEnd_ = 1;
};

}  // namespace ui
