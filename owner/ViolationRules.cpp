/*
 * Turns form input and reply JSON into plain values for the pages and keeps no state between
 * calls. The form is built by formRows, its input is checked by missingFields and packed by
 * requestBody, and readReply sorts the answer into an outcome. The records of a reply's list then
 * go one by one through detailTexts.
 */
#include "owner/ViolationRules.h"

#include "foundation/Format.h"
#include "foundation/Text.h"

namespace violation {

namespace {

// Runs parallel to kPlaceholders and to the contents in formRows: the same index means the same
// row, so a row has to be added or moved in all three.
constexpr const char* kCaptions[] = {"车牌号", kTypeCaption, "车架号", "发动机号"};
constexpr const char* kPlaceholders[] = {"示例：粤A66666", "请选择车辆类型", "车架号后六位",
                                         "发动机号后六位"};

// A value's "%@" text, or nothing for null and absent values.
std::optional<std::string> shown(const fnd::Value& record, std::string_view key) {
    // An absent key is expected to read as null, so one test covers both cases.
    const fnd::Value& v = fnd::member(record, key);
    if (v.is_null()) return std::nullopt;
    return fnd::describe(v);
}

}  // namespace

std::string lastSix(std::string_view text) {
    return fnd::utf16Suffix(text, 6);
}

fnd::Value formRows(bool loggedIn, const fnd::Value& profile) {
    std::vector<std::string> contents(std::begin(kPlaceholders), std::end(kPlaceholders));
    if (loggedIn) {
        // Replaces all four placeholders at once, in the order of kCaptions.
        contents = {fnd::stringMember(profile, "carNo"), kDefaultType,
                    lastSix(fnd::stringMember(profile, "vin")),
                    lastSix(fnd::stringMember(profile, "engineNo"))};
    }
    fnd::Value rows = fnd::Value::array();
    for (size_t i = 0; i < contents.size(); ++i)
        rows.push_back({{kNameKey, kCaptions[i]}, {kContentKey, contents[i]}});
    return rows;
}

fnd::Value requestBody(const std::optional<std::string>& userId, const std::string& carNo,
                       const std::string& vin, const std::string& engine) {
    fnd::Value body = fnd::Value::object();
    if (userId) body["userId"] = *userId;
    body["carNo"] = carNo;
    body["vin"] = vin;
    body["engine"] = engine;
    return body;
}

std::vector<MissingField> missingFields(const std::string& carNo, const std::string& vin,
                                        const std::string& engine) {
    std::vector<MissingField> out;
    // The numbers count text fields, not form rows: the VIN is field 1 but row 2, since the
    // vehicle type lies between. Only emptiness is tested, so a blank space passes.
    if (carNo.empty()) out.push_back({0, kEmptyPlate});
    if (vin.empty()) out.push_back({1, kEmptyVin});
    if (engine.empty()) out.push_back({2, kEmptyEngine});
    return out;
}

Reply readReply(std::string_view body) {
    Reply reply;
    const auto parsed = fnd::parseJson(body);
    // Text that does not parse, or is no object, keeps the default outcome, Failed.
    if (!parsed || !parsed->is_object()) return reply;
    const fnd::Value& errCode = fnd::member(*parsed, "errCode");
    // Only the string "0" matches; a number 0 goes on to the test of "code" below.
    if (errCode.is_string() && errCode.get<std::string>() == "0") {
        reply.list = fnd::member(*parsed, "listInfo");
        reply.outcome =
            reply.list.is_array() && !reply.list.empty() ? Outcome::Details : Outcome::NoViolations;
        return reply;
    }
    const fnd::Value& code = fnd::member(*parsed, "code");
    // Here only a number matches: -100 means no violations, while the string "-100" stays Failed.
    if (code.is_number() && code.get<double>() == -100) reply.outcome = Outcome::NoViolations;
    return reply;
}

std::string yuanText(const fnd::Value& hundredths) {
    // Going through the text lets a number and a numeric string give the same result: 15050
    // becomes "150.5" and 20000 becomes "200.0".
    return fnd::format("%.1f", fnd::doubleValue(fnd::describe(hundredths)) / 100.0);
}

DetailTexts detailTexts(const fnd::Value& record) {
    DetailTexts t;
    if (!record.is_object()) return t;
    t.addressLabel = shown(record, "pecAddr");
    t.dateLabele = shown(record, "pecScore");
    // Tested first, so that an absent amount leaves the text unset instead of showing as "0.0".
    if (!fnd::member(record, "corpus").is_null()) t.trueMoney = yuanText(record["corpus"]);
    if (!fnd::member(record, "lateFee").is_null()) t.deleyMoney = yuanText(record["lateFee"]);
    t.ViolationMoney = shown(record, "replaceMoney");
    t.ViolationState = shown(record, "woState");
    t.state = shown(record, "pecDate");
    t.TV = shown(record, "pecDesc");
    return t;
}

}  // namespace violation
