// The dealer pages' HTTP functions over the world's "dealers" section: "list" (the dealer
// records, searched by city and name), "cities", "slots" (the day's start times and which are taken on each
// weekday, 1 = Sunday), "maintenanceItems" (by brand and combination letter) and "carSeries" (by VIN: the
// series with its fees for every combination). A function with nothing to give answers a text
// "result", which the pages read as "none".

#include <algorithm>
#include <limits>
#include <vector>

#include "connection/Messages.h"
#include "foundation/Dates.h"
#include "foundation/Format.h"
#include "service/Handlers.h"

namespace sim {

namespace {

constexpr const char* kNoData = msg::kHttpNoData;
constexpr const char* kDayPattern = "yyyy-MM-dd";
constexpr const char* kBookingTimePattern = "yyyy-MM-dd HH:mm:ss";

// {"error":code,"errormessage":message,"result":message}: the form the dealer pages read as "none".
fnd::Value textResult(const std::string& message) {
    return fnd::Value{{"error", kNoData}, {"errormessage", message}, {"result", message}};
}

const fnd::Value& dealers(const HttpCall& c, std::string_view part) {
    return fnd::member(fnd::member(c.data, "dealers"), part);
}

const fnd::Value* dealerByCode(const HttpCall& c, const std::string& code) {
    for (const auto& dealer : dealers(c, "list"))
        if (fnd::stringMember(dealer, "DLR_CODE") == code) return &dealer;
    return nullptr;
}

// The slots of a dealer on a day after today: each time of the day, taken when the weekday's
// list names it.
fnd::Value queryBookingSlots(HttpCall& c) {
    const std::string code = c.parameter("DLR_CODE");
    const std::string dayText = c.parameter("PRE_COME_DATE");
    if (code.empty() || dayText.empty()) return textResult("预约日期不能为空！");
    const auto day = fnd::parseDate(dayText, kDayPattern);
    if (!day) return textResult("预约日期格式有误！");
    if (*day <= fnd::startOfDay(World::now())) return textResult("预约失败！只能预约今天以后的工位！");
    if (!dealerByCode(c, code)) return textResult("该专营店暂无可预约工位！");

    const fnd::Value& slots = dealers(c, "slots");
    const fnd::Value& taken =
        fnd::member(fnd::member(slots, "takenByWeekday"), std::to_string(fnd::components(*day).weekday));
    fnd::Value rows = fnd::Value::array();
    int index = 0;
    for (const auto& time : fnd::member(slots, "times")) {
        bool isTaken = false;
        for (const auto& t : taken) isTaken = isTaken || (t.is_number() && fnd::intValue(t) == index);
        rows.push_back({{"BEGINTIME", time}, {"PREFLAG", isTaken ? "0" : "1"}});
        ++index;
    }
    return httpOk(rows);
}

// The items to check and to replace of a brand's combination.
fnd::Value queryMaintenancePrices(HttpCall& c) {
    const fnd::Value& items = fnd::member(
        fnd::member(dealers(c, "maintenanceItems"), c.parameter("CAR_BRAND_CODE")), c.parameter("COMB_TYPE"));
    if (!items.is_array() || items.empty()) return textResult("暂无该车型的保养项目");
    return httpOk(items);
}

// The car series of a VIN with its fees.
fnd::Value queryCarSeries(HttpCall& c) {
    const fnd::Value& series = fnd::member(dealers(c, "carSeries"), c.parameter("VIN"));
    if (!series.is_array() || series.empty()) return textResult("未查询到该车辆的车系信息");
    return httpOk(series);
}

// The dealers of a city (its "CITY" and the sent text, either beginning the other, so "上海"
// and "上海市" both find 上海市) whose name holds the sent name; an empty text matches all.
fnd::Value queryDealers(HttpCall& c) {
    const std::string city = c.parameter("CITY");
    const std::string name = c.parameter("DLR_SHORT_NAME");
    fnd::Value rows = fnd::Value::array();
    for (const auto& dealer : dealers(c, "list")) {
        const std::string dealerCity = fnd::stringMember(dealer, "CITY");
        const bool cityMatches =
            city.empty() ||
            (!dealerCity.empty() && (dealerCity.starts_with(city) || city.starts_with(dealerCity)));
        const bool nameMatches =
            name.empty() || fnd::stringMember(dealer, "DLR_SHORT_NAME").find(name) != std::string::npos;
        if (cityMatches && nameMatches) rows.push_back(dealer);
    }
    if (rows.empty()) return textResult("未查询到相关专营店");
    return httpOk(rows);
}

// A booking of a member's car at a known dealer, kept unconfirmed in the world's bookings under
// a new order number.
fnd::Value submitBooking(HttpCall& c) {
    const std::string vin = c.parameter("VIN");
    if (vin.empty() || !fnd::member(fnd::member(c.data, "members"), vin).is_object())
        return httpRefuse(msg::kHttpUnknownMember, "未查询到该车辆的会员信息");
    const fnd::Value* dealer = dealerByCode(c, c.parameter("DLR_CODE"));
    if (!dealer) return httpRefuse(kNoData, "专营店不存在");
    const std::string type = c.parameter("BOOKING_TYPE");
    if (type != "1" && type != "2") return httpRefuse(kNoData, "预约类型有误");
    const std::string when = c.parameter("PRE_COME_DATE");
    if (!fnd::parseDate(when, kBookingTimePattern)) return httpRefuse(kNoData, "预约时间格式有误");

    fnd::Value& bookings = c.data["bookings"];
    if (!bookings.is_array()) bookings = fnd::Value::array();
    long lastId = 0;
    for (const auto& b : bookings)
        lastId = std::max(lastId, fnd::integerValue(fnd::member(b, "REPAIR_BOOKING_ID")));
    const std::string orderNo = fnd::format("YY%@%04d", fnd::formatDate(World::now(), "yyyyMMdd"),
                                            static_cast<int>(bookings.size()) + 1);
    bookings.push_back({{"REPAIR_BOOKING_ID", std::to_string(lastId + 1)},
                        {"RESERVE_ORDER_CODE", orderNo},
                        {"VIN", vin},
                        {"DLR_CODE", c.parameter("DLR_CODE")},
                        {"DLR_NAME", fnd::stringMember(*dealer, "DLR_SHORT_NAME")},
                        {"SE_HOT_LINE", fnd::stringMember(*dealer, "SE_HOT_LINE")},
                        {"CAR_NO", c.parameter("CAR_NO")},
                        {"FAULT_DESC", c.parameter("FAULT_DESC")},
                        {"BOOKING_TYPE", type},
                        {"RESERVE_MAN", c.parameter("RESERVE_MAN")},
                        {"RESERVE_TEL", c.parameter("RESERVE_TEL")},
                        {"PRE_COME_DATE", when},
                        {"CONFIRM_STATUE", "0"},
                        {"CREATE_DATE", fnd::formatDate(World::now(), kBookingTimePattern)}});
    return httpOk(fnd::Value{{"ORDER_NO", orderNo}});
}

// A car's bookings of both kinds, newest first, PAGE_SIZE of them below LAST_ID (all when
// empty); a text when none are left.
fnd::Value queryBookings(HttpCall& c) {
    const std::string vin = c.parameter("VIN");
    const std::string lastIdText = c.parameter("LAST_ID");
    const long lastId = lastIdText.empty() ? std::numeric_limits<long>::max() : fnd::integerValue(lastIdText);
    const long pageSize = std::max(1L, fnd::integerValue(c.parameter("PAGE_SIZE")));
    std::vector<const fnd::Value*> mine;
    for (const auto& b : fnd::member(c.data, "bookings"))
        if (!vin.empty() && fnd::stringMember(b, "VIN") == vin &&
            fnd::integerValue(fnd::member(b, "REPAIR_BOOKING_ID")) < lastId)
            mine.push_back(&b);
    std::sort(mine.begin(), mine.end(), [](const fnd::Value* a, const fnd::Value* b) {
        return fnd::integerValue(fnd::member(*a, "REPAIR_BOOKING_ID")) >
               fnd::integerValue(fnd::member(*b, "REPAIR_BOOKING_ID"));
    });
    if (mine.empty()) return textResult("没有更多预约信息");
    fnd::Value rows = fnd::Value::array();
    for (const auto* b : mine) {
        if (static_cast<long>(rows.size()) >= pageSize) break;
        fnd::Value row = *b;
        row.erase("VIN");
        rows.push_back(std::move(row));
    }
    return httpOk(rows);
}

// Voids an unconfirmed booking.
fnd::Value cancelBooking(HttpCall& c) {
    const std::string code = c.parameter("RESERVE_ORDER_CODE");
    fnd::Value& bookings = c.data["bookings"];
    if (bookings.is_array())
        for (auto& b : bookings) {
            if (code.empty() || fnd::stringMember(b, "RESERVE_ORDER_CODE") != code) continue;
            if (fnd::stringMember(b, "CONFIRM_STATUE") != "0")
                return httpRefuse(kNoData, "该预约已确认,不能取消");
            b["CONFIRM_STATUE"] = "2";
            return httpOk(fnd::Value{{"RESERVE_ORDER_CODE", code}});
        }
    return httpRefuse(kNoData, "预约单不存在");
}

fnd::Value queryCities(HttpCall& c) {
    const fnd::Value& cities = dealers(c, "cities");
    if (!cities.is_array() || cities.empty()) return textResult("暂无城市数据");
    return httpOk(cities);
}

}  // namespace

void installDealerHandlers(Handlers& table) {
    table.onHttp(msg::queryBookingSlots, queryBookingSlots);
    table.onHttp(msg::queryMaintenancePrices, queryMaintenancePrices);
    table.onHttp(msg::queryCarSeries, queryCarSeries);
    table.onHttp(msg::submitBooking, submitBooking);
    table.onHttp(msg::queryBookings, queryBookings);
    table.onHttp(msg::cancelBooking, cancelBooking);
    // The city list and the dealer directory are open to guests, as the booking tab's row is.
    table.onHttpForGuests(msg::queryCities, queryCities);
    table.onHttpForGuests(msg::queryDealers, queryDealers);
}

}  // namespace sim
