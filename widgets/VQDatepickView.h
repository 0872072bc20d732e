#pragma once
// A bottom panel with a date-and-time wheel that offers nothing earlier than one day after the
// moment it was made. The choice comes back as `showLabel`'s text ("yyyy-MM-dd HH:mm"), handed
// to the callback when the user confirms. Until the wheel moves the label holds the date the
// panel was made with.

#include <functional>
#include <memory>

#include "ui/Button.h"
#include "ui/Constraints.h"
#include "ui/DatePicker.h"
#include "ui/Label.h"

class VQDatepickView : public ui::View {
  public:
    static constexpr const char* kDateFormat = "yyyy-MM-dd HH:mm";
    static constexpr double kShownHeight = 250;
    static constexpr double kHideDuration = 0.3;
    using Block = std::function<void(VQDatepickView&, ui::Button&, const ui::LabelPtr&)>;

    static std::shared_ptr<VQDatepickView> create();
    explicit VQDatepickView(ui::Rect frame) : ui::View(frame) {}
    void setUp() override;

    void setBlock(Block block) { block_ = std::move(block); }
    const ui::LabelPtr& showLabel() const { return showLabel_; }
    std::shared_ptr<ui::DatePicker> datePicker() const { return datePicker_.lock(); }
    ui::ConstraintPtr contentViewHegithCon() const { return contentViewHegithCon_.lock(); }

    void dateChanged(ui::DatePicker& picker);
    // Shown at once; hidden over 0.3 s (fading, the content shrinking), then removed.
    void show();
    void hide();
    void finishBtnPress(ui::Button& sender);
    void dissmissBtnPress(ui::Button& sender);

  private:
    Block block_;
    ui::LabelPtr showLabel_;
    std::weak_ptr<ui::DatePicker> datePicker_;
    std::weak_ptr<ui::Constraint> contentViewHegithCon_;
    ui::ConstraintPtr heightHold_;
};
