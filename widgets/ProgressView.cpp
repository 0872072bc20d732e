/*
 * Draws a usage gauge whose arc, dot and number advance together. The first draw builds the layers
 * and labels; later draws reuse them, reset the count and replay the motion. The stored fraction
 * drives everything: it sets the arc's end angle, the animation time and the number at which the
 * repeating timer stops. The timer and the gauge hold each other while counting, and the last
 * counting step breaks that cycle.
 */
#include "widgets/ProgressView.h"

#include <cmath>
#include <numbers>

#include "foundation/Format.h"

namespace {

const ui::Color kBlue = ui::Color::rgb255(0, 174, 239);
constexpr double kStart = std::numbers::pi / 2;  // the bottom point

}  // namespace

void ProgressView::setUp() {
    View::setUp();
    setBackgroundColor(ui::Color::clearColor());
}

void ProgressView::setPercent(float f) {
    haveFinished_ = f;
    setNeedsDisplay();
}

void ProgressView::drawRect(ui::GraphicsContext& /*ctx*/, const ui::Rect& /*rect*/) {
    // The first draw ends here, because building the parts also starts the animation and the
    // count.
    if (!shapeLayer_) {
        initData();
        return;
    }
    // A count still running keeps its timer and simply goes on from zero towards the new fraction.
    increase_ = 0;
    setArc();
    if (haveFinished_ > 0) animation();
    startCounting();
}

void ProgressView::initData() {
    const double w = frame().width(), h = frame().height();
    // Must be set before setArc, which takes the circle's centre and radius from it. It is
    // measured on the first draw only, so a later change of frame does not move the rings.
    rect_ = {0, 0, w, h};
    increase_ = 0;
    const ui::Point centre{w / 2, h / 2};

    shapeLayer_ = ui::ShapeLayer::create();
    shapeLayer_->setName("circle");
    shapeLayer_->setFrame(rect_);
    shapeLayer_->setFillColor(ui::Color::whiteColor());
    shapeLayer_->setLineWidth(kLineWidth);
    shapeLayer_->setStrokeColor(ui::Color::lightGrayColor());
    shapeLayer_->setPath(ui::Path::arc(centre, h / 2, kStart, kStart + 2 * std::numbers::pi, true));
    layer()->addSublayer(shapeLayer_);

    shapeLayer2_ = ui::ShapeLayer::create();
    shapeLayer2_->setName("arc");
    shapeLayer2_->setFrame(rect_);
    shapeLayer2_->setFillColor(ui::Color::clearColor());
    shapeLayer2_->setLineWidth(kLineWidth);
    shapeLayer2_->setStrokeColor(kBlue);
    setArc();
    layer()->addSublayer(shapeLayer2_);

    roundView_ = ui::View::create({0, 0, 20, 20});
    roundView_->setName("roundView");
    // The middle of the bottom edge, which is where the arc begins, so the dot rests at the start
    // until it is animated.
    roundView_->setCenter({w / 2, h});
    roundView_->layer()->setCornerRadius(10);
    roundView_->setClipsToBounds(true);
    roundView_->setBackgroundColor(kBlue);
    addSubview(roundView_);

    labelOen_ = ui::Label::create({0, 0, 180, 30});
    labelOen_->setName("labelOen");
    labelOen_->setCenter({centre.x, centre.y + 40});
    labelOen_->setText("已用流量");
    labelOen_->setTextAlignment(ui::TextAlignment::Center);
    labelOen_->setFont(ui::Font::system(16));
    labelOen_->setTextColor(ui::Color::lightGrayColor());
    addSubview(labelOen_);

    labelTwo_ = ui::Label::create({0, 0, 180, 40});
    labelTwo_->setName("labelTwo");
    labelTwo_->setCenter(centre);
    labelTwo_->setText("%0");
    labelTwo_->setTextAlignment(ui::TextAlignment::Center);
    labelTwo_->setFont(ui::Font::system(50));
    labelTwo_->setTextColor(kBlue);
    addSubview(labelTwo_);

    // Comes after setArc and the creation of the dot: the animation needs the finished path and
    // both layers.
    if (haveFinished_ > 0) animation();
    startCounting();
}

// The sweep is the share of a full turn added to the start angle: 0.25 runs from pi/2 to pi, from
// the bottom to the left side.
void ProgressView::setArc() {
    const double w = rect_.width(), h = rect_.height();
    // No data draws no arc rather than one running backwards.
    const double share = haveFinished_ > 0 ? haveFinished_ : 0;
    shapeLayer2_->setPath(
        ui::Path::arc({w / 2, h / 2}, h / 2, kStart, kStart + 2 * std::numbers::pi * share, true));
}

void ProgressView::animation() {
    // Matches the count, which takes 100 steps of 0.04 s for a full ring. A fraction of 0.5 gives
    // 2 s here and 50 steps of 0.04 s, also 2 s, so changing kStep alone would pull them apart.
    const double duration = 4 * haveFinished_;
    ui::Animation stroke;
    stroke.keyPath = "strokeEnd";
    stroke.from = 0.0;
    stroke.to = 1.0;
    stroke.duration = duration;
    stroke.curve = ui::Curve::Linear;
    stroke.autoreverses = false;
    shapeLayer2_->addAnimation(stroke, kStrokeEndKey);

    ui::Animation dot;
    dot.kind = ui::Animation::Kind::Keyframe;
    dot.keyPath = "position";
    // The dot follows the very path the arc is stroked along, at an even pace and for the same
    // time, which keeps it on the arc's growing end.
    dot.path = shapeLayer2_->path();
    dot.calculationMode = "paced";
    dot.duration = duration;
    // Together with the next line this holds the dot at the end of the arc instead of letting it
    // jump back to the bottom.
    dot.fillMode = ui::Animation::Fill::Forwards;
    dot.removedOnCompletion = false;
    roundView_->layer()->addAnimation(dot, kDotKey);
}

void ProgressView::startCounting() {
    if (isCounting()) return;
    // The timer keeps the gauge alive until the count ends.
    auto self = this->self<ProgressView>();
    timer_ = fnd::Timer::schedule(kStep, true, [self](fnd::Timer&) { self->numShow(); });
}

void ProgressView::numShow() {
    auto stop = [this] {
        // A step can be called directly with no timer running; then there is nothing to stop.
        if (!timer_) return;
        timer_->invalidate();
        // Let go of the timer (and the gauge it holds) after this firing has returned.
        fnd::dispatchMain([done = std::move(timer_)] {});
    };
    // The order of the tests matters: negative fractions must be caught before the small ones, and
    // those up to 0.01 show their text at once without counting.
    if (haveFinished_ < 0) {
        labelTwo_->setText("0%");
        stop();
    } else if (haveFinished_ <= 0.01f) {
        labelTwo_->setText("1%");
        stop();
    } else if (increase_ >= 100 * haveFinished_) {
        // The number is already on show, so this step only ends the timer. A part of a percent
        // counts as a whole one: 0.255 stops at 26, the first count not below 25.5.
        stop();
    } else {
        ++increase_;
        labelTwo_->setText(fnd::format("%d %%", increase_));
    }
}
