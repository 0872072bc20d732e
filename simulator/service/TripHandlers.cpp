// The trip pages' messages. Each handler is a few lines over the world's sections; see
// docs/ARCHITECTURE.md for how a page adds its data and its handlers.
//
// 105/4 answers a unit's statistics from the world's "trips" section: the trips of one
// (userId, dcmNo) pair with their dates relative to now, summed for today, the last seven days
// (one record a day, oldest first) or the last four weeks (one record a week, oldest first). Trip times are
// seconds.

#include <cmath>

#include "foundation/Dates.h"
#include "foundation/Format.h"
#include "service/Handlers.h"

namespace sim {

namespace {

// Both refusals of the statistics handler carry this same code; only their text tells an unknown
// unit from an unknown cycle.
constexpr const char* kRefused = "1";

// One trip in two forms: the numbers that are summed, and the untouched record, whose strings the
// day list repeats as they were written.
struct Trip {
    double start = 0, end = 0;
    fnd::Value record;
    double mile = 0, oil = 0, price = 0, score = 0;
    double steps = 0, turns = 0, brakes = 0;
};

std::vector<Trip> tripsOf(const fnd::Value& unit) {
    std::vector<Trip> out;
    for (const auto& t : fnd::member(unit, "trips")) {
        const auto& start = fnd::member(t, "start");
        const auto& end = fnd::member(t, "end");
        // A record without two numeric times can't be placed in a period or given a duration, so
        // it is left out of totals and lists alike.
        if (!start.is_number() || !end.is_number()) continue;
        Trip trip;
        trip.start = start.get<double>();
        trip.end = end.get<double>();
        trip.record = t;
        trip.mile = fnd::doubleValue(fnd::stringMember(t, "runningMile"));
        trip.oil = fnd::doubleValue(fnd::stringMember(t, "totoilwear"));
        trip.price = fnd::doubleValue(fnd::stringMember(t, "oilPrice"));
        trip.score = fnd::doubleValue(fnd::stringMember(t, "driveScore"));
        trip.steps = fnd::doubleValue(fnd::stringMember(t, "curStepTimes"));
        trip.turns = fnd::doubleValue(fnd::stringMember(t, "curTurnTimes"));
        trip.brakes = fnd::doubleValue(fnd::stringMember(t, "curBrakeTimes"));
        out.push_back(std::move(trip));
    }
    return out;
}

// One decimal, "," between groups of thousands, as the service writes its totals.
std::string figure(double v) {
    // The text already has its one decimal, so the grouping works leftwards from the dot.
    // 1234567.8 has its dot at 7: a comma goes in at 4, then at 1, giving "1,234,567.8".
    std::string text = fnd::format("%.1f", v);
    const size_t dot = text.find('.');
    const size_t first = text[0] == '-' ? 1 : 0;
    // Stopping at first + 3 keeps a comma from leading the number ("123.4" stays as it is) or
    // following a minus sign, and keeps the unsigned index from wrapping.
    for (size_t i = dot; i > first + 3; i -= 3) text.insert(i - 3, ",");
    return text;
}

std::string whole(double v) {
    return fnd::format("%.0f", v);
}

struct Sums {
    double mile = 0, oil = 0, price = 0, score = 0, seconds = 0, steps = 0, turns = 0, brakes = 0;
    int count = 0;
};

Sums sum(const std::vector<const Trip*>& trips) {
    Sums s;
    for (const auto* t : trips) {
        s.mile += t->mile;
        s.oil += t->oil;
        s.price += t->price;
        s.score += t->score;
        s.seconds += t->end - t->start;
        s.steps += t->steps;
        s.turns += t->turns;
        s.brakes += t->brakes;
        ++s.count;
    }
    return s;
}

std::string averageScore(const Sums& s) {
    // A period without trips gives "0" instead of dividing by zero.
    return s.count ? whole(s.score / s.count) : "0";
}

// Picks trips by their start alone, so one that runs past midnight counts wholly in the day it
// began. The range excludes its end, so neighbouring periods never share a trip. The pointers
// refer into the given vector, which must outlive them unchanged.
std::vector<const Trip*> between(const std::vector<Trip>& trips, double from, double to) {
    std::vector<const Trip*> out;
    for (const auto& t : trips)
        if (t.start >= from && t.start < to) out.push_back(&t);
    return out;
}

// A period record of the week and month lists.
fnd::Value periodRecord(double from, const Sums& s) {
    return {{"uploadDate", fnd::formatDate(from, "MM-dd")},
            {"runningMile", figure(s.mile)},
            {"totoilwear", figure(s.oil)},
            {"oilPrice", figure(s.price)},
            {"driveScore", averageScore(s)}};
}

SocketReply queryTravelStatistics(Request& r) {
    const fnd::Value& section = fnd::member(r.data, "trips");
    const fnd::Value* unit = nullptr;
    // An empty userId matches no unit. The search runs to the end, so of several matching units
    // the last is used.
    for (const auto& u : fnd::member(section, "units"))
        if (fnd::stringMember(u, "userId") == r.text("userId") &&
            fnd::stringMember(u, "dcmNo") == r.text("dcmNo") && !r.text("userId").empty())
            unit = &u;
    if (!unit) return refuse(kRefused, "未找到该设备的行程");
    const std::string flag = r.text("cycleFlag");
    // The flag chooses the length in days: "1" is 1, "2" is 7, "3" is 28. Anything else becomes 0
    // and is refused below.
    const int days = flag == "1" ? 1 : flag == "2" ? 7 : flag == "3" ? 28 : 0;
    if (days == 0) return refuse(kRefused, "统计周期无效");

    const auto trips = tripsOf(*unit);
    // The range ends at the coming midnight so that today is included. On the 10th, seven days run
    // from the start of the 4th up to the start of the 11th.
    const double tomorrow = fnd::addDays(fnd::startOfDay(World::now()), 1);
    const double from = fnd::addDays(tomorrow, -days);
    const Sums total = sum(between(trips, from, tomorrow));
    // Rounded once to whole minutes before the split into hours and minutes: 5430 seconds are 90.5
    // minutes, rounded to 91, shown as 1 hour 31.
    const long minutes = std::lround(total.seconds / 60);

    fnd::Value reply = {
        {"runningMileTotal", figure(total.mile)},
        {"steertimeTotal", fnd::format("%ld小时%ld分", minutes / 60, minutes % 60)},
        {"averageSpeedTotal", total.seconds > 0 ? figure(total.mile / (total.seconds / 3600)) : "0.0"},
        {"totoilwearTotal", figure(total.oil)},
        {"oilPriceTotal", figure(total.price)},
        {"description", fnd::stringMember(fnd::member(section, "descriptions"), flag)},
        {"curStepTimesTotal", whole(total.steps)},
        {"curTurnTimesTotal", whole(total.turns)},
        {"curBrakeTimesTotal", whole(total.brakes)},
        {"avgdriveScore", averageScore(total)},
        {"data", fnd::Value::array()}};
    auto& data = reply["data"];
    if (days == 1) {
        for (const auto* t : between(trips, from, tomorrow)) {
            // A trip of 45 in 5400 seconds is 1.5 hours, so its speed is "30.0"; one without a
            // positive duration gets "0.0".
            const double hours = (t->end - t->start) / 3600;
            data.push_back(
                {{"driveTime", fnd::formatDate(t->start, "HH:mm") + "-" + fnd::formatDate(t->end, "HH:mm")},
                 {"runningMile", fnd::stringMember(t->record, "runningMile")},
                 {"averageSpeed", hours > 0 ? figure(t->mile / hours) : "0.0"},
                 {"totoilwear", fnd::stringMember(t->record, "totoilwear")},
                 {"oilPrice", fnd::stringMember(t->record, "oilPrice")},
                 {"driveScore", fnd::stringMember(t->record, "driveScore")}});
        }
    } else {
        const int step = days == 7 ? 1 : 7;
        // The start lies a whole number of steps before tomorrow, so this gives seven or four
        // records. Periods without trips still get one, with zero figures.
        for (double at = from; at < tomorrow; at = fnd::addDays(at, step)) {
            const Sums s = sum(between(trips, at, fnd::addDays(at, step)));
            fnd::Value record = periodRecord(at, s);
            // Consumption per hundred of distance: 6 used over 80 gives "7.5". Only the weekly
            // records carry it.
            if (step == 7) record["avgOilWear"] = s.mile > 0 ? figure(s.oil * 100 / s.mile) : "0.0";
            data.push_back(std::move(record));
        }
    }
    if (days == 28) {
        // The section's national figures are copied in under their own keys and replace reply
        // fields of the same name. The user's own average is set afterwards, so the computed value
        // stands.
        const auto& national = fnd::member(section, "national");
        if (national.is_object())
            for (const auto& [key, value] : national.items()) reply[key] = value;
        reply["avgOilWearMonthUser"] = total.mile > 0 ? figure(total.oil * 100 / total.mile) : "0.0";
    }
    return ok(reply);
}

}  // namespace

void installTripHandlers(Handlers& table) {
    table.on(msg::queryTravelStatistics, queryTravelStatistics);
}

}  // namespace sim
