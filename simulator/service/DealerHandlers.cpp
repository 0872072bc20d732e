// The dealer pages' HTTP functions over the world's "dealers" section: "list" (the dealer
// records, searched by city and name), "cities", "slots" (the day's start times and which are taken on each
// weekday, 1 = Sunday), "maintenanceItems" (by brand and combination letter) and "carSeries" (by VIN: the
// series with its fees for every combination). A function with nothing to give answers a text
// "result", which the pages read as "none".

#include "foundation/Dates.h"
#include "foundation/Format.h"
#include "service/Handlers.h"

namespace sim {

namespace {

constexpr const char* kNoData = "20019001";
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
        return httpRefuse("20010002", "未查询到该车辆的会员信息");
    const fnd::Value* dealer = dealerByCode(c, c.parameter("DLR_CODE"));
    if (!dealer) return httpRefuse(kNoData, "专营店不存在");
    const std::string type = c.parameter("BOOKING_TYPE");
    if (type != "1" && type != "2") return httpRefuse(kNoData, "预约类型有误");
    const std::string when = c.parameter("PRE_COME_DATE");
    if (!fnd::parseDate(when, kBookingTimePattern)) return httpRefuse(kNoData, "预约时间格式有误");

    fnd::Value& bookings = c.data["bookings"];
    if (!bookings.is_array()) bookings = fnd::Value::array();
    const std::string orderNo = fnd::format("YY%@%04d", fnd::formatDate(World::now(), "yyyyMMdd"),
                                            static_cast<int>(bookings.size()) + 1);
    bookings.push_back({{"ORDER_NO", orderNo},
                        {"VIN", vin},
                        {"DLR_CODE", c.parameter("DLR_CODE")},
                        {"DLR_SHORT_NAME", fnd::stringMember(*dealer, "DLR_SHORT_NAME")},
                        {"CAR_NO", c.parameter("CAR_NO")},
                        {"FAULT_DESC", c.parameter("FAULT_DESC")},
                        {"BOOKING_TYPE", type},
                        {"RESERVE_MAN", c.parameter("RESERVE_MAN")},
                        {"RESERVE_TEL", c.parameter("RESERVE_TEL")},
                        {"PRE_COME_DATE", when},
                        {"CONFIRMED", "0"},
                        {"CREATE_DATE", fnd::formatDate(World::now(), kBookingTimePattern)}});
    return httpOk(fnd::Value{{"ORDER_NO", orderNo}});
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
    // The city list and the dealer directory are open to guests, as the booking tab's row is.
    table.onHttpForGuests(msg::queryCities, queryCities);
    table.onHttpForGuests(msg::queryDealers, queryDealers);
}

}  // namespace sim
