#pragma once
// Small controls: switch, slider, segmented control, page control and progress bar. Setting a
// value in code fires nothing; the "user" entry points (and taps) change it as a finger would
// and send value-changed.

#include <optional>
#include <string>
#include <vector>

#include "ui/Control.h"
#include "ui/Font.h"
#include "ui/Image.h"

namespace ui {

class Switch : public Control {
  public:
    explicit Switch(Rect frame = {});
    static std::shared_ptr<Switch> create(Rect frame = {}) { return make<Switch>(frame); }

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);
    std::optional<Color> onTintColor() const { return onTint_; }
    void setOnTintColor(std::optional<Color> c) { onTint_ = c; }
    // Flips the switch and sends value-changed.
    void toggleByUser();
    void handleTap(Point p) override;
    Size intrinsicContentSize() const override { return {51, 31}; }
    std::string describeExtra() const override;
    std::string describe() const override;

  private:
    bool on_ = false;
    std::optional<Color> onTint_;
};

class Slider : public Control {
  public:
    explicit Slider(Rect frame = {}) : Control(frame) {}
    static std::shared_ptr<Slider> create(Rect frame = {}) { return make<Slider>(frame); }

    float value() const { return value_; }
    // Clamped to the range.
    void setValue(float v, bool animated = false);
    float minimumValue() const { return min_; }
    void setMinimumValue(float v);
    float maximumValue() const { return max_; }
    void setMaximumValue(float v);
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool c) { continuous_ = c; }
    // Moves the thumb to v and sends value-changed.
    void slideByUser(float v);
    std::string describeExtra() const override;
    std::string describe() const override;
    // The track across the middle, filled in the tint up to the thumb, the thumb at the value.
    void drawRect(GraphicsContext& ctx, const Rect& rect) override;
    static constexpr double kThumbRadius = 14;

  private:
    float value_ = 0, min_ = 0, max_ = 1;
    bool continuous_ = true;
};

// Title attributes of the segments, per state.
struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> color;
    bool operator==(const TextAttributes&) const = default;
};

class SegmentedControl : public Control {
  public:
    static constexpr int kNoSegment = -1;
    static constexpr double kHeight = 29;

    explicit SegmentedControl(std::vector<std::string> items = {}, Rect frame = {});
    static std::shared_ptr<SegmentedControl> create(std::vector<std::string> items = {}, Rect frame = {}) {
        return make<SegmentedControl>(std::move(items), frame);
    }

    int numberOfSegments() const { return static_cast<int>(segments_.size()); }
    void insertSegment(const std::string& title, int index);
    void insertSegment(ImagePtr image, int index);
    void removeSegment(int index);
    void removeAllSegments();
    std::string titleForSegment(int index) const;
    void setTitle(const std::string& title, int index);
    ImagePtr imageForSegment(int index) const;
    void setImage(ImagePtr image, int index);
    // 0: shared equally with the other zero-width segments.
    double widthForSegment(int index) const;
    void setWidth(double width, int index);
    bool isSegmentEnabled(int index) const;
    void setSegmentEnabled(bool enabled, int index);
    // The frame of a segment in the control's bounds.
    Rect segmentFrame(int index) const;

    int selectedSegmentIndex() const { return selected_; }
    // Out of range selects nothing.
    void setSelectedSegmentIndex(int index);
    bool isMomentary() const { return momentary_; }
    void setMomentary(bool m) { momentary_ = m; }
    void setTitleTextAttributes(TextAttributes a, ControlState state = ControlState::Normal);
    TextAttributes titleTextAttributes(ControlState state = ControlState::Normal) const;

    // Selects the segment as a finger would and sends value-changed (when it is enabled).
    void selectByUser(int index);
    void handleTap(Point p) override;
    Size intrinsicContentSize() const override;
    std::string displayText() const override;
    std::string describeExtra() const override;
    std::string describe() const override;

  private:
    struct Segment {
        std::string title;
        ImagePtr image;
        double width = 0;
        bool enabled = true;
    };
    bool valid(int i) const { return i >= 0 && i < numberOfSegments(); }
    std::vector<Segment> segments_;
    int selected_ = kNoSegment;
    bool momentary_ = false;
    TextAttributes normalAttrs_, selectedAttrs_;
};

class PageControl : public Control {
  public:
    explicit PageControl(Rect frame = {}) : Control(frame) {}
    static std::shared_ptr<PageControl> create(Rect frame = {}) { return make<PageControl>(frame); }

    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int n);
    int currentPage() const { return current_; }
    // Clamped to 0..pages−1.
    void setCurrentPage(int p);
    bool hidesForSinglePage() const { return hidesForSingle_; }
    void setHidesForSinglePage(bool h);
    std::optional<Color> pageIndicatorTintColor() const { return tint_; }
    void setPageIndicatorTintColor(std::optional<Color> c) { tint_ = c; }
    std::optional<Color> currentPageIndicatorTintColor() const { return currentTint_; }
    void setCurrentPageIndicatorTintColor(std::optional<Color> c) { currentTint_ = c; }
    // A tap right of the current dot goes one page on, left of it one back; value-changed.
    void handleTap(Point p) override;
    Size intrinsicContentSize() const override;
    std::string describeExtra() const override;
    std::string describe() const override;

  private:
    void updateHidden();
    int pages_ = 0, current_ = 0;
    bool hidesForSingle_ = false;
    std::optional<Color> tint_, currentTint_;
};

class ProgressBar : public View {
  public:
    explicit ProgressBar(Rect frame = {});
    static std::shared_ptr<ProgressBar> create(Rect frame = {}) { return make<ProgressBar>(frame); }

    // Stored exactly as set, even outside 0..1; only the drawing clamps.
    float progress() const { return progress_; }
    void setProgress(float p, bool animated = false);
    std::optional<Color> progressTintColor() const { return tint_; }
    void setProgressTintColor(std::optional<Color> c);
    std::optional<Color> trackTintColor() const { return track_; }
    void setTrackTintColor(std::optional<Color> c);
    Size intrinsicContentSize() const override { return {-1, 2}; }
    void drawRect(GraphicsContext& ctx, const Rect& rect) override;
    std::string describeExtra() const override;
    std::string describe() const override;

  private:
    float progress_ = 0;
    std::optional<Color> tint_, track_;
};

}  // namespace ui
