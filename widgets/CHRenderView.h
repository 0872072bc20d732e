#pragma once
// A loupe for any part of the screen. Holding a finger on a CHRenderView shows, 0.5 s after the
// long press is recognised, a round 120-point window just above the finger with the screen
// around the finger enlarged 1.2 times; it follows the finger and hides when the finger lifts.

#include <memory>

#include "foundation/RunLoop.h"
#include "ui/Gestures.h"
#include "ui/Window.h"

class CHMagnifierView : public ui::Window {
  public:
    static constexpr double kSize = 120;
    static constexpr double kScale = 1.2;

    explicit CHMagnifierView(ui::Rect frame) : ui::Window(frame) {}
    // The loupe: 120 × 120, round, light-grey rim, at the alert level, with its content layer.
    static std::shared_ptr<CHMagnifierView> create();
    void setUp() override;

    std::shared_ptr<ui::View> viewToMagnify() const { return viewToMagnify_.lock(); }
    void setViewToMagnify(const std::shared_ptr<ui::View>& v) { viewToMagnify_ = v; }
    ui::Point pointToMagnify() const { return pointToMagnify_; }
    // Moves the loupe so its lower edge rests on the point (sideways only when the point is
    // too near the top) and redraws the content.
    void setPointToMagnify(ui::Point p);
    // The part of viewToMagnify around the point, drawn 1.2 times larger with the point at the
    // loupe's centre (parts beyond its edges stay empty).
    void drawRect(ui::GraphicsContext& ctx, const ui::Rect& rect) override;

    const ui::LayerPtr& contentLayer() const { return contentLayer_; }
    // The part of viewToMagnify the content shows: 1/1.2 of the loupe, centred on the point.
    ui::Rect magnifiedRect() const;

  private:
    // The render view's window, which holds the render view that holds this loupe.
    std::weak_ptr<ui::View> viewToMagnify_;
    ui::Point pointToMagnify_;
    ui::LayerPtr contentLayer_;
};

class CHRenderView : public ui::View {
  public:
    static constexpr double kDelay = 0.5;

    explicit CHRenderView(ui::Rect frame) : ui::View(frame) {}
    static std::shared_ptr<CHRenderView> create(ui::Rect frame) { return ui::make<CHRenderView>(frame); }
    void setUp() override;

    void stateChange(ui::GestureRecognizer& recognizer);
    void showLoupe(fnd::Timer& timer);

    const std::shared_ptr<CHMagnifierView>& magnifierView() const { return magnifierView_; }

  private:
    fnd::TimerPtr touchTimer_;
    std::shared_ptr<CHMagnifierView> magnifierView_;
};
