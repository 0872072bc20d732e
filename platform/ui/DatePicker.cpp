#include "ui/DatePicker.h"

#include <algorithm>

#include "foundation/Clock.h"
#include "foundation/Dates.h"
#include "foundation/Runtime.h"

namespace ui {

DatePicker::DatePicker(Rect frame)
    : Control(frame.isEmpty() ? Rect{frame.origin, {320, 216}} : frame),
      date_(fnd::Runtime::installed() ? fnd::now() : 0) {}

double DatePicker::clamp(double t) const {
    if (min_ && t < *min_) t = *min_;
    if (max_ && t > *max_) t = *max_;
    return t;
}

void DatePicker::setDate(double t, bool /*animated*/) {
    date_ = clamp(t);
    setNeedsDisplay();
}

void DatePicker::setMinimumDate(std::optional<double> t) {
    min_ = t;
    date_ = clamp(date_);
}

void DatePicker::setMaximumDate(std::optional<double> t) {
    max_ = t;
    date_ = clamp(date_);
}

void DatePicker::pickDateByUser(double t) {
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

}  // namespace ui
