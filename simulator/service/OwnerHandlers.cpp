// The owner pages' messages over the world's "violations" (by plate: the car's VIN and engine
// number and its violation records) and "rescue" (by VIN: the rescue phone records) sections.

#include "foundation/Text.h"
#include "service/Handlers.h"

namespace sim {

namespace {

bool sameTail(const std::string& typed, const std::string& known) {
    return !typed.empty() &&
           fnd::toUpper(fnd::utf16Suffix(typed, 6)) == fnd::toUpper(fnd::utf16Suffix(known, 6));
}

// 108/1: a known plate whose VIN and engine tails match gets its records; other tails an empty
// list; an unknown plate the service's "no information" code.
SocketReply queryViolations(Request& r) {
    const std::string plate = r.text("carNo");
    if (plate.empty()) return refuse("1", "车牌号不能为空");
    const fnd::Value& car = fnd::member(fnd::member(r.data, "violations"), plate);
    if (!car.is_object())
        return replyBody({{"errCode", "1"}, {"errDesc", "暂无该车辆的违章信息"}, {"code", -100}});
    const bool match = sameTail(r.text("vin"), fnd::stringMember(car, "vin")) &&
                       sameTail(r.text("engine"), fnd::stringMember(car, "engineNo"));
    const fnd::Value& list = fnd::member(car, "listInfo");
    return ok({{"listInfo", match && list.is_array() ? list : fnd::Value::array()}});
}

// "20010049": the rescue numbers of a VIN; none ("#" or an unknown VIN) is a text result.
fnd::Value queryRescuePhones(HttpCall& c) {
    const fnd::Value& records = fnd::member(fnd::member(c.data, "rescue"), c.parameter("VIN"));
    if (!records.is_array() || records.empty())
        return fnd::Value{
            {"error", "20019001"}, {"errormessage", "暂无救援电话"}, {"result", "暂无救援电话"}};
    return httpOk(records);
}

}  // namespace

void installOwnerHandlers(Handlers& table) {
    table.on(msg::queryViolations, queryViolations);
    table.onHttp(msg::queryRescuePhones, queryRescuePhones);
}

}  // namespace sim
