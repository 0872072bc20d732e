#pragma once
// A bottom panel with a wheel of one of six built-in lists. The choice comes back as the text
// of `resultLabel`, handed to the callback when the user confirms; cancelling delivers nothing.
// Both buttons take the panel off the screen at once, and a hidden panel stays transparent:
// pages make a new panel for each use.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Picker.h"

class VQChoicePickerView : public ui::View, public ui::WheelPickerDataSource, public ui::WheelPickerDelegate {
  public:
    static constexpr double kHeight = 200;
    static constexpr double kRowHeight = 30;
    // Panel, the button pressed, the result label (nothing when none was ever made).
    using Block = std::function<void(VQChoicePickerView&, ui::Button&, const ui::LabelPtr&)>;

    // The panel with its layout, at the bottom 200 points of the screen.
    static std::shared_ptr<VQChoicePickerView> create();
    explicit VQChoicePickerView(ui::Rect frame) : ui::View(frame) {}
    void setUp() override;

    // The six lists by kind: agency services, maintenance intervals, car series, genders,
    // brands, vehicle types.
    static const std::vector<std::vector<std::string>>& sourcAry();

    int sourceKind() const { return sourceKind_; }
    // Also shows the list's first row as the result, so confirming untouched returns it. A kind
    // outside the lists shows an empty wheel and leaves the result as it was.
    void setSourceKind(int kind);
    void setBlock(Block block) { block_ = std::move(block); }

    // Made on first use (0, 0, 200, 30) and never put on the screen.
    const ui::LabelPtr& resultLabel();
    // The label as it is now, without making one.
    const ui::LabelPtr& resultLabelIfAny() const { return resultLabel_; }
    std::shared_ptr<ui::WheelPicker> pickView() const { return pickView_.lock(); }

    // Over the current page: on the key window's first subview.
    void show();
    void hide();
    void finishBtnPress(ui::Button& sender);
    void dissmissBtnPress(ui::Button& sender);

    int numberOfRows(ui::WheelPicker&, int component) override;
    std::optional<std::string> titleForRow(ui::WheelPicker&, int row, int component) override;
    ui::ViewPtr viewForRow(ui::WheelPicker&, int row, int component, ui::ViewPtr reusing) override;
    std::optional<double> rowHeight(ui::WheelPicker&, int /*component*/) override { return kRowHeight; }
    void didSelectRow(ui::WheelPicker&, int row, int component) override;

  private:
    const std::vector<std::string>* list() const;

    int sourceKind_ = 0;
    Block block_;
    ui::LabelPtr resultLabel_;
    std::weak_ptr<ui::WheelPicker> pickView_;
};

// Shared by the two bottom panels: the confirm and cancel buttons over the picker, and the
// view they go on.
namespace bottompanel {
ui::Rect frame();
// The key window's first subview; nothing when there is no key window.
ui::ViewPtr host();
ui::ButtonPtr makeButton(const std::string& title, const std::string& name, ui::Rect frame);
}  // namespace bottompanel
