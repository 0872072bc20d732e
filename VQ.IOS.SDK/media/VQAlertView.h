#pragma once
// The toast: a small dark rounded box with white text that fades in over 0.3 s, stays, fades
// out from 1.5 s over 1.5 s and is gone 3 s after it was shown.

#include <memory>
#include <string>

#include "ui/View.h"

class VQAlertView : public ui::View {
  public:
    static constexpr double kMaxTextWidth = 200;
    static constexpr double kMaxTextHeight = 100;
    static constexpr double kMinSide = 100;
    static constexpr double kFadeInDuration = 0.3;
    static constexpr double kStayDuration = 1.5;
    static constexpr double kFadeOutDuration = 1.5;

    using ui::View::View;
    // frame's size is the text's measured size; the toast takes 1.2 times it, at least 100
    // points a side, at (0, 0).
    static std::shared_ptr<VQAlertView> initWithFrame(const ui::Rect& frame, const std::string& text);
    // Measures, places at the view's centre and shows a toast in the view.
    static std::shared_ptr<VQAlertView> showText(const std::string& text, const ui::ViewPtr& view);

    void drawRect(ui::GraphicsContext& ctx, const ui::Rect& rect) override;
    void remove();
    void fadeAway();
    bool shouldAutorotateToInterfaceOrientation(int /*orientation*/) const { return true; }

    const std::string& text() const { return text_; }
    ui::Size fontSize() const { return fontSize_; }
    std::string displayText() const override { return text_; }

  private:
    std::string text_;
    ui::Size fontSize_;
};
