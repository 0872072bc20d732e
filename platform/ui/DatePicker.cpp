/*
 * Holds a date inside optional bounds and draws it as a row of wheels with the chosen values in a
 * middle band. Dates set from code or by the user go through the same clamp, and the user path
 * then sends value-changed. For drawing, wheels() turns the date or the countdown into columns of
 * text, and drawRect places them. Formatting needs an installed runtime; without one the text is
 * empty and there are no wheels.
 */
#include "ui/DatePicker.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "foundation/Clock.h"
#include "foundation/Dates.h"
#include "foundation/Runtime.h"
#include "ui/Text.h"

namespace ui {

// An empty frame keeps its origin and takes the default size. Without a runtime the date starts at
// 0 instead of the current time.
DatePicker::DatePicker(Rect frame)
    : Control(frame.isEmpty() ? Rect{frame.origin, {320, 216}} : frame),
      date_(fnd::Runtime::installed() ? fnd::now() : 0) {}

double DatePicker::clamp(double t) const {
    if (min_ && t < *min_) t = *min_;
    // The maximum is applied last, so it wins if the bounds cross: with minimum 10 and maximum 5,
    // every date becomes 5.
    if (max_ && t > *max_) t = *max_;
    return t;
}

void DatePicker::setDate(double t, bool /*animated*/) {
    date_ = clamp(t);
    setNeedsDisplay();
}

void DatePicker::setMinimumDate(std::optional<double> t) {
    min_ = t;
    // A new bound moves the stored date at once, without sending value-changed.
    date_ = clamp(date_);
}

void DatePicker::setMaximumDate(std::optional<double> t) {
    max_ = t;
    date_ = clamp(date_);
}

void DatePicker::pickDateByUser(double t) {
    // Clamping comes before the send, so actions read the date actually kept, which may differ
    // from t.
    setDate(t);
    auto self = shared_from_this();
    sendActions(ControlEvent::ValueChanged);
}

std::string DatePicker::displayText() const {
    const char* pattern = mode_ == Mode::Date   ? "yyyy-MM-dd"
                          : mode_ == Mode::Time ? "HH:mm"
                                                : "yyyy-MM-dd HH:mm";
    if (!fnd::Runtime::installed()) return {};
    return fnd::DateFormatter(pattern, zone_, locale_).format(date_);
}

std::string DatePicker::describeExtra() const {
    std::string out = "date " + displayText();
    if (min_) out += " min " + fnd::describeDate(*min_);
    if (max_) out += " max " + fnd::describeDate(*max_);
    return out + " " + Control::describeExtra();
}

namespace {
constexpr int kReach = 2;          // rows shown above and below the chosen one
constexpr double kRowHeight = 34;  // a wheel's row, and the band's height
}  // namespace

// Returns the columns from left to right, each with five rows and the chosen one in the middle.
// The shares add up to 1 in each mode, so the columns fill the picker's width.
std::vector<DatePicker::Wheel> DatePicker::wheels() const {
    if (!fnd::Runtime::installed()) return {};
    std::string locale = locale_.empty() ? fnd::Runtime::current().options().locale : locale_;
    // True when the locale starts with "zh", whatever region or script follows.
    const bool chinese = locale.rfind("zh", 0) == 0;
    auto part = [&](const char* pattern, double t) {
        // Latin digits whatever the locale, so the parts read as numbers.
        auto text = fnd::DateFormatter(pattern, zone_, "en_US_POSIX").format(t);
        return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
    };
    auto cycle = [](int value, int k, int first, int count) {
        // Wraps within first..first+count-1. The second remainder is needed because C++ gives a
        // negative one for negative input: month 1 with k = -2 gives -2, then 10, then month 11.
        return first + ((value - first + k) % count + count) % count;
    };
    auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    auto wheel = [&](double share, auto text) {
        Wheel w;
        w.share = share;
        for (int k = -kReach; k <= kReach; ++k) w.rows.push_back(text(k));
        return w;
    };
    std::vector<Wheel> out;
    if (mode_ == Mode::CountDownTimer) {
        // 5400 seconds split into 1 hour and 30 minutes.
        int hours = static_cast<int>(countDown_ / 3600), minutes = static_cast<int>(countDown_ / 60) % 60;
        out.push_back(wheel(0.5, [&](int k) {
            int h = hours + k;
            // Hours don't wrap as minutes do: rows outside 0..23 stay blank, and drawRect skips
            // them.
            return h < 0 || h > 23 ? std::string() : std::to_string(h) + (chinese ? "小时" : " hours");
        }));
        out.push_back(wheel(0.5, [&](int k) {
            return std::to_string(cycle(minutes, k, 0, 60)) + (chinese ? "分钟" : " min");
        }));
        return out;
    }
    if (mode_ == Mode::Date) {
        int y = part("yyyy", date_), m = part("M", date_), d = part("d", date_);
        using namespace std::chrono;
        // The day wheel wraps at the real length of the month, so in February 2024 the row after
        // 29 is 1.
        int days = static_cast<int>(static_cast<unsigned>(
            year_month_day_last(year(y), month_day_last(month(static_cast<unsigned>(m)))).day()));
        out.push_back(wheel(0.4, [&](int k) { return std::to_string(y + k) + (chinese ? "年" : ""); }));
        out.push_back(
            wheel(0.3, [&](int k) { return std::to_string(cycle(m, k, 1, 12)) + (chinese ? "月" : ""); }));
        out.push_back(
            wheel(0.3, [&](int k) { return std::to_string(cycle(d, k, 1, days)) + (chinese ? "日" : ""); }));
        return out;
    }
    if (mode_ == Mode::DateAndTime)
        out.push_back(wheel(0.5, [&](int k) {
            // These rows are shown and never parsed, so they use the picker's own locale, unlike
            // part().
            return fnd::DateFormatter(chinese ? "M月d日 EEE" : "EEE MMM d", zone_, locale_)
                .format(date_ + 86400.0 * k);
        }));
    int h = part("H", date_), mi = part("m", date_);
    double share = mode_ == Mode::DateAndTime ? 0.25 : 0.5;
    out.push_back(wheel(share, [&](int k) { return two(cycle(h, k, 0, 24)); }));
    // Rows step by the interval from the current minute, which isn't rounded to it: at minute 50
    // with an interval of 15, the next row is "05".
    out.push_back(wheel(share, [&](int k) { return two(cycle(mi, k * minuteInterval_, 0, 60)); }));
    return out;
}

void DatePicker::drawRect(GraphicsContext& ctx, const Rect& rect) {
    Rect b = bounds();
    // Centres the band: a height of 216 puts it at 91, with the five rows running from 23 to 193.
    double band = b.y() + (b.height() - kRowHeight) / 2;
    const Font font = Font::system(20);
    // The wheels stay inside the picker's zone, however short it is.
    ctx.save();
    ctx.clipToRect(b);
    double x = b.x();
    for (const auto& w : wheels()) {
        double width = b.width() * w.share;
        for (int k = -kReach; k <= kReach; ++k) {
            // Shifts k from -2..2 to row 0..4. This relies on wheels() filling each column with
            // the same kReach.
            const auto& text = w.rows[static_cast<size_t>(k + kReach)];
            Rect row{x, band + kRowHeight * k, width, kRowHeight};
            // In a picker 100 high the band starts at 33, so the row two above ends at -1 and is
            // skipped, while the next is cut by the clip.
            if (text.empty() || !row.intersects(b)) continue;
            // Rows further from the band fade, as on a turning wheel.
            Color color = k == 0 ? Color::blackColor() : Color::level(0.55, k == -1 || k == 1 ? 1 : 0.5);
            ctx.drawText(text,
                         {row.x(), row.y() + (kRowHeight - text::lineHeight(font)) / 2, row.width(),
                          text::lineHeight(font)},
                         font, color, LineBreak::TruncateTail, TextAlignment::Center, 1);
        }
        x += width;
    }
    ctx.restore();
    // The band's hairlines are drawn after the restore, outside the clip, and appear even when
    // there are no wheels.
    ctx.setFillColor(Color::rgb255(200, 199, 204));
    ctx.fillRect({rect.x(), band, rect.width(), 0.5});
    ctx.fillRect({rect.x(), band + kRowHeight - 0.5, rect.width(), 0.5});
}

}  // namespace ui
