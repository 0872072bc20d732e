/*
 * Turns a data source's answers into a model of grid lines and bars, then paints, describes and
 * routes touches from that model. reloadData is the one place that builds it; the rest read it, so
 * new data, a new size or a new bar direction shows up after the next reloadData. The data source
 * and delegate are held weakly and locked at each use, so their owners must keep them alive.
 */
#include "ui/BarChartView.h"

#include <algorithm>
#include <cstdio>

#include "ui/Text.h"

namespace ui {

namespace {
constexpr double kLeftAxis = 40;  // grid labels, at least
const Font kAxisFont = Font::system(10);
constexpr double kBottomAxis = 20;  // column labels
constexpr double kTopMargin = 15;   // bar titles

std::string oneDecimal(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}
}  // namespace

void BarChartView::setDataSource(const std::shared_ptr<BarChartDataSource>& ds) {
    dataSource_ = ds;
    reloadData();
}

void BarChartView::reloadData() {
    ++loadCount_;
    // Clearing the model and asking for a redraw come before the early returns, so a missing
    // source or zero columns wipes the old bars.
    model_ = {};
    setNeedsDisplay();
    auto ds = dataSource();
    if (!ds) return;
    auto self = shared_from_this();
    if (ds->numberOfColumns(*this) <= 0) return;
    int shown = std::max(0, ds->numberOfColumnsShown(*this));
    auto highest = ds->highestColumn(*this);
    double top = highest ? highest->value : 0;
    model_.drawn = true;
    // With a highest value of 80 the scale is 120, so the tallest bar fills two thirds of the
    // plot; 100 stands in for zero or less and avoids a zero scale.
    model_.fullScale = top > 0 ? 1.5 * top : 100;
    std::string unit = highest ? highest->unit : std::string{};

    Rect b = bounds();
    double plotHeight = std::max(0.0, b.height() - kBottomAxis - kTopMargin);
    double baseline = kTopMargin + plotHeight;
    model_.leftAxis = kLeftAxis;
    for (int i = 0; i <= 10; ++i) {
        double value = model_.fullScale * i / 10;
        model_.gridLines.push_back({value, baseline - plotHeight * i / 10, oneDecimal(value) + " " + unit});
        // The axis widens to its longest label, so a unit is never cut off.
        model_.leftAxis =
            std::max(model_.leftAxis, text::width(model_.gridLines.back().label, kAxisFont) + 2);
    }
    // Has to follow the grid loop, which may still widen leftAxis.
    double plotWidth = std::max(0.0, b.width() - model_.leftAxis);
    double slot = shown > 0 ? plotWidth / shown : 0;
    for (int p = 0; p < shown; ++p) {
        BarChartModel::Bar bar;
        bar.position = p;
        if (auto c = ds->columnAt(*this, p)) {
            bar.column = *c;
        } else {
            // The placeholder can still be touched through selectPosition, but describe, tapParts
            // and tapPart skip it.
            bar.empty = true;
            bar.column.label = kEmptyLabel;
            bar.column.index = p;
        }
        bar.title = oneDecimal(bar.column.value);
        bar.color = bar.empty ? kBarColor : ds->colorForColumn(*this, bar.column).value_or(kBarColor);
        double h =
            model_.fullScale > 0 ? std::clamp(bar.column.value / model_.fullScale, 0.0, 1.0) * plotHeight : 0;
        // By default position 0 is the rightmost: of 5 shown it takes slot 4.
        int slotIndex = fromLeft_ ? p : shown - 1 - p;
        bar.rect = {model_.leftAxis + slot * slotIndex + slot * 0.2, baseline - h, slot * 0.6, h};
        model_.bars.push_back(std::move(bar));
    }
}

// Null for a position outside the model. The pointer leads into model_.bars and is good until the
// next reloadData.
const BarChartModel::Bar* BarChartView::barAt(int position) const {
    for (const auto& b : model_.bars)
        if (b.position == position) return &b;
    return nullptr;
}

void BarChartView::selectPosition(int position) {
    auto bar = barAt(position);
    auto d = delegate();
    if (bar && d) d->didSelectColumn(*this, bar->column);
}

void BarChartView::fingerEnterPosition(int position) {
    auto bar = barAt(position);
    auto d = delegate();
    if (bar && d) d->fingerDidEnterColumn(*this, bar->column);
}

void BarChartView::fingerLeavePosition(int position) {
    auto bar = barAt(position);
    auto d = delegate();
    if (bar && d) d->fingerDidLeaveColumn(*this, bar->column);
}

void BarChartView::fingerLeaveChart() {
    if (auto d = delegate()) d->fingerDidLeaveChart(*this);
}

void BarChartView::drawRect(GraphicsContext& ctx, const Rect&) {
    if (!model_.drawn) return;
    Rect b = bounds();
    const Font small = kAxisFont;
    ctx.setStrokeColor(kGridColor);
    ctx.setLineWidth(0.5);
    for (const auto& g : model_.gridLines) {
        ctx.strokePath(Path().moveTo({model_.leftAxis, g.y}).lineTo({b.width(), g.y}));
        // The 2 taken off here matches the 2 added to the label's width in reloadData, measured in
        // the same font.
        ctx.drawText(g.label, {0, g.y - 6, model_.leftAxis - 2, 12}, small, Color::grayColor(),
                     LineBreak::Clip, TextAlignment::Right);
    }
    for (const auto& bar : model_.bars) {
        ctx.setFillColor(bar.color);
        ctx.fillRect(bar.rect);
        ctx.drawText(bar.title, {bar.rect.x() - 10, bar.rect.y() - 13, bar.rect.width() + 20, 12}, small,
                     Color::darkGrayColor(), LineBreak::Clip, TextAlignment::Center);
        ctx.drawText(bar.column.label,
                     {bar.rect.x() - 10, b.height() - kBottomAxis + 2, bar.rect.width() + 20, 16}, small,
                     Color::darkGrayColor(), LineBreak::Clip, TextAlignment::Center);
    }
}

std::string BarChartView::describeExtra() const {
    if (!model_.drawn) return "empty chart";
    return "bars " + std::to_string(model_.bars.size()) + " scale " + oneDecimal(model_.fullScale);
}

std::string BarChartView::describe() const {
    if (!model_.drawn) return "no bars";
    std::string out = "bars";
    for (const auto& b : model_.bars)
        if (!b.empty) out += " [" + b.column.label + " " + b.title + "]";
    return out;
}

std::vector<std::string> BarChartView::tapParts() const {
    std::vector<std::string> out;
    for (const auto& b : model_.bars)
        if (!b.empty && !b.column.label.empty()) out.push_back(b.column.label);
    return out;
}

bool BarChartView::tapPart(const std::string& part) {
    for (const auto& b : model_.bars)
        if (!b.empty && b.column.label == part) {
            // The delegate may reload in this call and replace the bars, so the loop must return
            // right after it.
            selectPosition(b.position);
            return true;
        }
    return false;
}

}  // namespace ui
