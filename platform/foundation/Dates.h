#pragma once
// Dates are seconds since 1970 (double). Formatting and parsing use ICU with Unicode patterns,
// in the runtime's local zone or an explicit one, Gregorian calendar.

#include <optional>
#include <string>
#include <string_view>

namespace fnd {

struct DateComponents {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int weekday = 0;  // 1 = Sunday ... 7 = Saturday
    double fraction = 0;
};

class DateFormatter {
  public:
    // zone: an IANA id ("UTC", "Asia/Shanghai"); empty = the runtime's local zone.
    // locale: empty = the runtime's locale.
    explicit DateFormatter(std::string pattern, std::string zone = {}, std::string locale = {});
    std::string format(double secondsSince1970) const;
    // Nothing when the text does not match the pattern (lenient parsing off).
    std::optional<double> parse(std::string_view text) const;
    const std::string& pattern() const { return pattern_; }

  private:
    std::string pattern_, zone_, locale_;
};

std::string formatDate(double t, std::string_view pattern, std::string_view zone = {});
std::optional<double> parseDate(std::string_view text, std::string_view pattern, std::string_view zone = {});

// Calendar arithmetic in a zone (empty = local).
DateComponents components(double t, std::string_view zone = {});
std::optional<double> dateFromComponents(const DateComponents& c, std::string_view zone = {});
double addDays(double t, int days, std::string_view zone = {});
double addMonths(double t, int months, std::string_view zone = {});
double startOfDay(double t, std::string_view zone = {});
// The runtime's local zone id.
std::string localZone();
// "yyyy-MM-dd HH:mm:ss +0000", the default description of a date (UTC).
std::string describeDate(double t);

}  // namespace fnd
