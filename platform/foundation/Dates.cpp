/*
 * Formats, parses and shifts dates with ICU. Times come in as seconds, become ICU's milliseconds
 * through toUDate, and are divided by 1000 on the way out. Each call builds its own calendar or
 * formatter, so no ICU object is shared between calls. An empty zone or locale is resolved during
 * the call, not when a DateFormatter is made, so it follows the runtime's options. The calendar
 * arithmetic uses the root locale, since only the zone matters to it.
 */
#include "foundation/Dates.h"

#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>

#include "foundation/Runtime.h"

namespace fnd {

namespace {

// These two apply when no runtime is installed or its option is empty.
const char kFallbackZone[] = "Asia/Shanghai";
const char kFallbackLocale[] = "zh_CN";

icu::UnicodeString toUnicode(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

std::unique_ptr<icu::TimeZone> makeZone(std::string_view zone) {
    std::string id = zone.empty() ? localZone() : std::string(zone);
    // ICU hands over ownership of the zone. For an id it does not know it gives a zone that
    // behaves as GMT, not null, so a misspelt id shows up as shifted times.
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(toUnicode(id)));
}

icu::Locale makeLocale(std::string_view locale) {
    std::string id(locale);
    if (id.empty()) {
        // The runtime is asked for only once one is installed, so dates also work before that.
        id = Runtime::installed() ? Runtime::current().options().locale : std::string();
        if (id.empty()) id = kFallbackLocale;
    }
    return icu::Locale::createFromName(id.c_str());
}

// A Gregorian calendar whatever the locale's own calendar is.
std::unique_ptr<icu::GregorianCalendar> makeCalendar(std::string_view zone, const icu::Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    // The calendar copies the zone, so the temporary may go at the end of this statement.
    auto cal = std::make_unique<icu::GregorianCalendar>(*makeZone(zone), locale, status);
    if (U_FAILURE(status)) return nullptr;
    return cal;
}

UDate toUDate(double secondsSince1970) {
    return secondsSince1970 * 1000.0;
}

// A formatter with a Gregorian calendar in the zone, strict parsing, and two-digit years read
// as 2000-2099 so "yy" texts never land in the last century.
std::unique_ptr<icu::SimpleDateFormat> makeFormat(const std::string& pattern, const std::string& zone,
                                                  const std::string& locale) {
    icu::Locale loc = makeLocale(locale);
    UErrorCode status = U_ZERO_ERROR;
    auto fmt = std::make_unique<icu::SimpleDateFormat>(toUnicode(pattern), loc, status);
    if (U_FAILURE(status)) return nullptr;
    auto cal = makeCalendar(zone, loc);
    if (!cal) return nullptr;
    auto pivot = makeCalendar(zone, loc);
    // Clearing drops the current time the calendar was created with, milliseconds included, so the
    // pivot is exactly midnight on 1 January 2000 in the zone.
    pivot->clear();
    pivot->set(2000, UCAL_JANUARY, 1, 0, 0, 0);
    UDate start = pivot->getTime(status);
    if (U_FAILURE(status)) return nullptr;
    // The formatter takes ownership, hence the release. This has to come before the next two
    // calls, because the lenient setting is also kept in the calendar and would be lost with a
    // replaced one.
    fmt->adoptCalendar(cal.release());
    fmt->setLenient(false);
    fmt->set2DigitYearStart(start, status);
    if (U_FAILURE(status)) return nullptr;
    return fmt;
}

}  // namespace

DateFormatter::DateFormatter(std::string pattern, std::string zone, std::string locale)
    : pattern_(std::move(pattern)), zone_(std::move(zone)), locale_(std::move(locale)) {}

std::string DateFormatter::format(double secondsSince1970) const {
    // NaN and infinity give empty text, as does a pattern or calendar ICU refuses.
    if (!std::isfinite(secondsSince1970)) return {};
    auto fmt = makeFormat(pattern_, zone_, locale_);
    if (!fmt) return {};
    icu::UnicodeString out;
    fmt->format(toUDate(secondsSince1970), out);
    std::string text;
    out.toUTF8String(text);
    return text;
}

// Fields the pattern leaves out take the calendar's cleared defaults, so "yyyy-MM-dd" gives
// midnight of that day in the zone.
std::optional<double> DateFormatter::parse(std::string_view text) const {
    auto fmt = makeFormat(pattern_, zone_, locale_);
    if (!fmt) return std::nullopt;
    icu::UnicodeString input = toUnicode(text);
    icu::ParsePosition pos(0);
    UDate d = fmt->parse(input, pos);
    // The whole text must be the date; trailing characters make it no date.
    if (pos.getErrorIndex() >= 0 || pos.getIndex() != input.length()) return std::nullopt;
    return d / 1000.0;
}

std::string formatDate(double t, std::string_view pattern, std::string_view zone) {
    return DateFormatter(std::string(pattern), std::string(zone)).format(t);
}

std::optional<double> parseDate(std::string_view text, std::string_view pattern, std::string_view zone) {
    return DateFormatter(std::string(pattern), std::string(zone)).parse(text);
}

// On failure all fields stay 0, which no real date has, as months and days start at 1.
DateComponents components(double t, std::string_view zone) {
    DateComponents c;
    auto cal = makeCalendar(zone, icu::Locale::getRoot());
    if (!cal || !std::isfinite(t)) return c;
    UErrorCode status = U_ZERO_ERROR;
    // Rounding down keeps the fraction from 0 up to 1 before 1970 too: -0.25 splits into -1 and
    // 0.75, which is second 59 in UTC.
    double whole = std::floor(t);
    cal->setTime(toUDate(whole), status);
    // The extended year runs on through 0 and below, where the plain year field would count within
    // its era.
    c.year = cal->get(UCAL_EXTENDED_YEAR, status);
    // ICU counts months from 0.
    c.month = cal->get(UCAL_MONTH, status) + 1;
    c.day = cal->get(UCAL_DATE, status);
    c.hour = cal->get(UCAL_HOUR_OF_DAY, status);
    c.minute = cal->get(UCAL_MINUTE, status);
    c.second = cal->get(UCAL_SECOND, status);
    c.weekday = cal->get(UCAL_DAY_OF_WEEK, status);
    c.fraction = t - whole;
    // One check at the end is enough, because ICU calls do nothing once the status holds a
    // failure.
    if (U_FAILURE(status)) return DateComponents{};
    return c;
}

std::optional<double> dateFromComponents(const DateComponents& c, std::string_view zone) {
    auto cal = makeCalendar(zone, icu::Locale::getRoot());
    if (!cal) return std::nullopt;
    // Out-of-range fields roll over (month 13 is January of the next year).
    cal->clear();
    // Fields not set here, milliseconds among them, keep their cleared values. The weekday in c is
    // ignored, since the date decides it.
    cal->set(UCAL_EXTENDED_YEAR, c.year);
    cal->set(UCAL_MONTH, c.month - 1);
    cal->set(UCAL_DATE, c.day);
    cal->set(UCAL_HOUR_OF_DAY, c.hour);
    cal->set(UCAL_MINUTE, c.minute);
    cal->set(UCAL_SECOND, c.second);
    UErrorCode status = U_ZERO_ERROR;
    UDate d = cal->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    // The fraction goes back on last, so a result of components in the same zone keeps its part of
    // a second.
    return d / 1000.0 + c.fraction;
}

namespace {

// Moves one calendar field and returns t unchanged on failure. ICU pins the day to the target
// month's length, so 31 January plus one month is the last day of February. The fraction is set
// aside and added back.
double addField(double t, UCalendarDateFields field, int amount, std::string_view zone) {
    auto cal = makeCalendar(zone, icu::Locale::getRoot());
    if (!cal || !std::isfinite(t)) return t;
    UErrorCode status = U_ZERO_ERROR;
    double whole = std::floor(t);
    cal->setTime(toUDate(whole), status);
    cal->add(field, amount, status);
    UDate d = cal->getTime(status);
    if (U_FAILURE(status)) return t;
    return d / 1000.0 + (t - whole);
}

}  // namespace

// Days are calendar days: the local hour is kept across a daylight saving change, so a step may be
// 23 or 25 hours.
double addDays(double t, int days, std::string_view zone) {
    return addField(t, UCAL_DATE, days, zone);
}

double addMonths(double t, int months, std::string_view zone) {
    return addField(t, UCAL_MONTH, months, zone);
}

// The day is the one in the zone: t = 0 is 08:00 in Asia/Shanghai, so the result is -28800.
double startOfDay(double t, std::string_view zone) {
    auto cal = makeCalendar(zone, icu::Locale::getRoot());
    if (!cal || !std::isfinite(t)) return t;
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(toUDate(std::floor(t)), status);
    cal->set(UCAL_HOUR_OF_DAY, 0);
    cal->set(UCAL_MINUTE, 0);
    cal->set(UCAL_SECOND, 0);
    cal->set(UCAL_MILLISECOND, 0);
    UDate d = cal->getTime(status);
    if (U_FAILURE(status)) return t;
    return d / 1000.0;
}

std::string localZone() {
    if (Runtime::installed()) {
        const std::string& zone = Runtime::current().options().timeZone;
        if (!zone.empty()) return zone;
    }
    return kFallbackZone;
}

std::string describeDate(double t) {
    // Zone and locale are fixed so the text does not depend on the runtime: 0 gives "1970-01-01
    // 00:00:00 +0000".
    return DateFormatter("yyyy-MM-dd HH:mm:ss", "UTC", "en_US_POSIX").format(t) + " +0000";
}

}  // namespace fnd
