#pragma once
// The usage ring: a light-grey circle, a blue arc growing clockwise from the bottom point to
// the used share, a blue dot riding the arc's end, a percentage that counts up every 0.04 s,
// and the caption "已用流量". A fraction below 0 means there is no data (the number reads "0%").
//
// The layers, labels and counting timer are made on the first draw only; a later draw (after
// setPercent) changes the arc and starts the count again, instead of piling up another gauge.

#include <memory>

#include "foundation/RunLoop.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/View.h"

class ProgressView : public ui::View {
  public:
    static constexpr double kLineWidth = 10;
    static constexpr double kStep = 0.04;
    static constexpr const char* kStrokeEndKey = "strokeEndAnimation";
    static constexpr const char* kDotKey = "position";

    explicit ProgressView(ui::Rect frame) : ui::View(frame) {}
    static std::shared_ptr<ProgressView> create(ui::Rect frame) { return ui::make<ProgressView>(frame); }
    void setUp() override;

    float haveFinished() const { return haveFinished_; }
    // Set before the view is first drawn.
    void setHaveFinished(float f) { haveFinished_ = f; }
    // Stores the fraction and asks for a new draw.
    void setPercent(float f);

    void drawRect(ui::GraphicsContext& ctx, const ui::Rect& rect) override;

    // One counting step.
    void numShow();

    int increase() const { return increase_; }
    const std::shared_ptr<ui::ShapeLayer>& shapeLayer() const { return shapeLayer_; }
    const std::shared_ptr<ui::ShapeLayer>& shapeLayer2() const { return shapeLayer2_; }
    const ui::ViewPtr& roundView() const { return roundView_; }
    const ui::LabelPtr& labelOen() const { return labelOen_; }
    const ui::LabelPtr& labelTwo() const { return labelTwo_; }
    bool isCounting() const { return timer_ && timer_->isValid(); }

  private:
    void initData();
    void setArc();
    void animation();
    void startCounting();

    float haveFinished_ = 0;
    ui::Rect rect_;
    int increase_ = 0;
    std::shared_ptr<ui::ShapeLayer> shapeLayer_, shapeLayer2_;
    ui::ViewPtr roundView_;
    ui::LabelPtr labelOen_, labelTwo_;
    fnd::TimerPtr timer_;
};
