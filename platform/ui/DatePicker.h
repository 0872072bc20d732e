#pragma once
// The date picker: a date on the installed clock, a mode, a locale and a zone (empty: the
// runtime's), an optional minimum and maximum that every date is clamped to. Setting the date in
// code sends nothing; a user's pick (the driver) sends value-changed.

#include <optional>
#include <string>
#include <vector>

#include "ui/Control.h"

namespace ui {

class DatePicker : public Control {
  public:
    enum class Mode { Time, Date, DateAndTime, CountDownTimer };

    // The date starts at the present moment.
    explicit DatePicker(Rect frame = {});
    static std::shared_ptr<DatePicker> create(Rect frame = {}) { return make<DatePicker>(frame); }

    Mode mode() const { return mode_; }
    void setMode(Mode m) { mode_ = m; }
    // Empty: the runtime's locale.
    const std::string& locale() const { return locale_; }
    void setLocale(std::string l) { locale_ = std::move(l); }
    // Empty: the runtime's zone.
    const std::string& timeZone() const { return zone_; }
    void setTimeZone(std::string z) { zone_ = std::move(z); }

    double date() const { return date_; }
    void setDate(double t, bool animated = false);
    std::optional<double> minimumDate() const { return min_; }
    void setMinimumDate(std::optional<double> t);
    std::optional<double> maximumDate() const { return max_; }
    void setMaximumDate(std::optional<double> t);
    int minuteInterval() const { return minuteInterval_; }
    void setMinuteInterval(int m) { minuteInterval_ = m > 0 ? m : 1; }
    double countDownDuration() const { return countDown_; }
    void setCountDownDuration(double s) { countDown_ = s; }

    // A finger turns the wheels to the date (clamped) and value-changed is sent.
    void pickDateByUser(double t);
    // The date as the wheels show it: "yyyy-MM-dd", "HH:mm" or "yyyy-MM-dd HH:mm".
    std::string displayText() const override;
    std::string describeExtra() const override;
    // The wheels as a phone shows them: one column per part of the date, the chosen values in
    // the band across the middle, their neighbours above and below in grey.
    void drawRect(GraphicsContext& ctx, const Rect& rect) override;

    // The picker's rows a drawing shows: per wheel, the texts from two above the chosen row to
    // two below it (the chosen one in the middle), and the wheel's share of the width.
    struct Wheel {
        std::vector<std::string> rows;
        double share = 1;
    };
    std::vector<Wheel> wheels() const;

  private:
    double clamp(double t) const;
    Mode mode_ = Mode::DateAndTime;
    std::string locale_, zone_;
    double date_;
    std::optional<double> min_, max_;
    int minuteInterval_ = 1;
    double countDown_ = 0;
};

using DatePickerPtr = std::shared_ptr<DatePicker>;

}  // namespace ui
