/*
 * Turns the figures of a reply into the texts, colours, bar positions and star counts that the
 * trip rows show. Driving behaviours are rated from a count and a mileage, with the page table
 * saying which keys hold those figures and how they are read. Summary functions take the whole
 * dictionary and return nothing when it is empty or no object, which tells the row to leave its
 * labels alone. Within a result, an unset optional means the same for a single label. Apart from
 * fixed tables built on first use, no state is kept between calls.
 */
#include "trip/TravelRules.h"

#include <cmath>

#include "connection/JournalEvents.h"
#include "connection/writeJournal.h"
#include "foundation/Format.h"

namespace trip {

// The order of the entries must follow the Behaviour enum, since infoOf uses the enum value as
// index. The four advice texts of an entry run from the mildest rating band to the worst.
const std::array<BehaviourInfo, 3>& behaviours() {
    // The advice texts keep their narrow punctuation.
    static const std::array<BehaviourInfo, 3> kBehaviours = {{
        {"急加速",
         "急加速.png",
         "curStepTimes",
         "curStepTimesTotal",
         {"驾驶状态满分,不明觉历啊", "减少急加速,省油更轻松", "减少油门踩虐,发动机当然时刻好气色",
          "脚下留情!油门君表示再急踩深踩就要出事啦!"}},
        {"急转弯",
         "急转弯.png",
         "curTurnTimes",
         "curTurnTimesTotal",
         {"爱车状态良好,要对驾驶好习惯说声谢谢哦!", "油耗高高哒?减少急转啦!",
          "轮胎快受不了啦,拜托转弯轻缓些哦!", "危险高能预警!注意来往车辆,不做任性熊司机哦!"}},
        {"急刹车",
         "急刹车.png",
         "curBrakeTimes",
         "curBrakeTimesTotal",
         {"爱车越开越好,都离不开规范驾驶的司机!", "节省油耗,从良好的驾驶习惯做起吖!",
          "踩踏方式太粗暴,刹车片内心几乎是崩溃哒!", "急刹易导致追尾,开车这么不专心,吓坏宝宝啦!"}},
    }};
    return kBehaviours;
}

// The index is not checked, so b must be one of the three enumerators.
const BehaviourInfo& infoOf(Behaviour b) {
    return behaviours()[static_cast<size_t>(b)];
}

double readFigure(std::string_view text, Reading reading) {
    if (reading == Reading::Plain) return fnd::doubleValue(text);
    std::string plain;
    // Commas are dropped wherever they stand: "1,234.5" is read as 1234.5.
    for (char c : text)
        if (c != ',') plain += c;
    return fnd::doubleValue(plain);
}

BehaviourRating rateDrivingBehaviour(Behaviour behaviour, std::string_view count, std::string_view mileage,
                                     Reading reading) {
    const auto& info = infoOf(behaviour);
    const double times = readFigure(count, reading);
    const double km = readFigure(mileage, reading);
    // Leaves before the division when the mileage is zero. A zero in either figure shows a count
    // of 0 with the first advice, so 5 events over 0 km read "0次/0km".
    if (times == 0 || km == 0) return {fnd::format("0次/%.0fkm", km), kNormal, kNormalColour, info.advice[0]};

    BehaviourRating out;
    out.countText = fnd::format("%.0f次/%.0fkm", times, km);
    // Single precision, halves away from zero, as the rating has always been computed.
    const float rate = std::round(static_cast<float>(times) * 100.0f / static_cast<float>(km));
    // Bands compare the rounded rate per 100 km. 1 event in 5 km gives exactly 20 and stays in
    // band 0; 41 in 200 km gives 20.5, rounds to 21 and reaches band 1.
    int band = 0;
    if (rate > 50)
        band = 3;
    else if (rate > 30)
        band = 2;
    else if (rate > 20)
        band = 1;
    // Bands 0 and 1 share the normal verdict and colour and differ only in their advice.
    out.verdict = band >= 2 ? kHigh : kNormal;
    out.colour = band >= 2 ? kHighColour : kNormalColour;
    out.advice = info.advice[band];
    return out;
}

namespace {

// Fills in what the day, week and month pages share: the mileage key, comma removal and the total
// count keys. code is called with 0, 1 and 2, giving one journal code for each behaviour in enum
// order.
BehaviourPage statisticsPage(const char* adviceRowId, bool rowsByTag, bool swapsArrow,
                             std::string (*code)(int)) {
    return {"runningMileTotal", Reading::WithoutSeparators, true, adviceRowId, rowsByTag,
            swapsArrow,         {code(0), code(1), code(2)}};
}

}  // namespace

const BehaviourPage& drivingBehaviourPage() {
    static const BehaviourPage kPage{
        "curRunningMile",
        Reading::Plain,
        false,
        "CELL_SIX",
        false,
        true,
        {journal::travelCell(0), journal::travelCell(1), journal::travelCell(2)}};
    return kPage;
}

const BehaviourPage& dayPage() {
    static const BehaviourPage kPage = statisticsPage("CELL_SIX", false, true, journal::dayCell);
    return kPage;
}

const BehaviourPage& weekPage() {
    // Unlike the day page, the week and month pages find rows by tag and do not swap the arrow.
    static const BehaviourPage kPage = statisticsPage("SECTION_CELL_TWO", true, false, journal::weekCell);
    return kPage;
}

const BehaviourPage& monthPage() {
    static const BehaviourPage kPage = statisticsPage("SECTION_CELL_TWO", true, false, journal::monthCell);
    return kPage;
}

// Counts the behaviour rows above the given one, so advice rows in between do not shift the
// result. For CELL_FIVE, CELL_SIX, CELL_FIVE, row 2 has one behaviour row before it and yields
// Turns, while row 1 yields nothing.
std::optional<Behaviour> behaviourAt(const std::vector<std::string>& rowIds, int row) {
    if (row < 0 || row >= static_cast<int>(rowIds.size()) || rowIds[row] != kBehaviourRowId)
        return std::nullopt;
    int n = 0;
    for (int i = 0; i < row; ++i)
        if (rowIds[i] == kBehaviourRowId) ++n;
    // Also keeps the cast below within the enum: a fourth behaviour row would have n equal to 3.
    if (n > 2) return std::nullopt;
    return static_cast<Behaviour>(n);
}

// ---- summary cells ----

std::string textAt(const fnd::Value& dic, std::string_view key) {
    const auto& v = fnd::member(dic, key);
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number()) return fnd::textOf(v);
    return {};
}

namespace {

bool isEmpty(const fnd::Value& dic) {
    return !dic.is_object() || dic.empty();
}

// Treats an empty text like a missing key. The pattern wraps a value that is there: "86" with
// "%@分" becomes "86分".
std::optional<std::string> present(const fnd::Value& dic, std::string_view key,
                                   const char* pattern = nullptr) {
    std::string text = textAt(dic, key);
    if (text.empty()) return std::nullopt;
    return pattern ? fnd::format(pattern, text) : text;
}

}  // namespace

std::optional<MileageTexts> mileageTexts(const fnd::Value& dic) {
    if (isEmpty(dic)) return std::nullopt;
    MileageTexts out;
    const auto& raw = fnd::member(dic, "totalMile");
    // Only an existing but empty text gives the dashes; a missing key goes through the number
    // conversion.
    const bool blank = raw.is_string() && raw.get<std::string>().empty();
    out.total = blank ? "--公里" : fnd::format("%d公里", fnd::intValue(textAt(dic, "totalMile")));
    // Read back from the finished label text, so the comparison rests on the same whole number the
    // user sees.
    const float m = fnd::floatValue(out.total);
    // The larger threshold must be tested first. 52000 km gives 1.3 rounds of the earth, 4588 km
    // gives 2.0 trips, and below 2294 the evaluation stays empty, which clears the label.
    if (m >= 40000)
        out.evaluation = fnd::format("哇，你的车子相当于绕地球%.1f圈了哦,太彪悍了!", m / 40000.0f);
    else if (m >= 2294)
        out.evaluation = fnd::format("亲，你的车子相当于从广州到北京跑了%.1f次哦,太强大了！", m / 2294.0f);
    return out;
}

// Uses the same limit of 2294 as mileageTexts; change both together, or the comparison and the
// room for it no longer match.
double mileageRowHeight(const fnd::Value& dic) {
    return fnd::intValue(textAt(dic, "totalMile")) >= 2294 ? 80 : 40;
}

std::optional<ScoreTexts> scoreTexts(const fnd::Value& dic, const std::string& safeLabelText) {
    if (isEmpty(dic)) return std::nullopt;
    ScoreTexts out;
    out.driveScore = present(dic, "driveScore");
    // Without a new safety score, the text already on the label decides the bar and message below.
    out.safeScore = present(dic, "curSafeScore", "%@分");
    // Only the exact text "0分" empties the bar; "0.0分" reads as a score.
    if (out.safeScore.value_or(safeLabelText) == "0分") {
        out.safeProgress = 0;
        out.safeMessage = "当心,你有可能成为下一个马路杀手吖!";
    } else {
        out.safeProgress = 1;
        out.safeMessage = "安全意识好到爆表!车主我们做朋友吧!";
    }
    out.technologyScore = present(dic, "curOilWearScore", "%@分");
    const double x = fnd::doubleValue(textAt(dic, "curOilWearScore"));
    // Scores are out of 100 and the bar takes a fraction: 75 becomes 0.75.
    out.technologyProgress = static_cast<float>(x / 100);
    // Upper limits belong to the lower band: 30 gets the first message, 30.5 the second, 60 still
    // the second and 80 the third.
    if (x >= 0 && x <= 30)
        out.technologyMessage = "好危险,快别任性驾驶咯!";
    else if (x > 30 && x <= 60)
        out.technologyMessage = "下手别太狠,爱车要被玩坏吖!";
    else if (x > 60 && x <= 80)
        out.technologyMessage = "大侠,您终于重出车界啦!";
    else
        out.technologyMessage = "我伙呆,原来你就是秋名山车神!";

    // A missing drive score is rated as 0, although its label keeps the old text.
    const int s = out.driveScore ? fnd::intValue(*out.driveScore) : 0;
    out.stars = writeJournal::starLevel(s);
    static const std::array<const char*, 6> kMessages = {"小白兔,要不再练练?",
                                                         "小白兔,要不再练练?",
                                                         "很明显,您的进步空间还很大",
                                                         "哎哟,不错哦!",
                                                         "大侠,车主界,至今还流传着您的传说。",
                                                         "不明觉厉!大神请收下我的膝盖!"};
    // The level serves as an unchecked index into six messages, so it must lie between 0 and 5.
    // Levels 0 and 1 share a message.
    out.message = kMessages[static_cast<size_t>(out.stars)];
    return out;
}

// The flag changes only the keys of the three figures; the description key and the units are
// common to both cases.
std::optional<SpeedFuelTexts> speedFuelTexts(const fnd::Value& dic, bool comFromDay) {
    if (isEmpty(dic)) return std::nullopt;
    SpeedFuelTexts out;
    out.speed = present(dic, comFromDay ? "averageSpeedTotal" : "averageSpeed", "%@km/h");
    out.oil = present(dic, comFromDay ? "totoilwearTotal" : "oilWear", "%@L");
    out.oilMoney = present(dic, comFromDay ? "oilPriceTotal" : "oilPrice");
    out.message = present(dic, "description");
    return out;
}

std::optional<TripTexts> tripTexts(const fnd::Value& dic) {
    if (isEmpty(dic)) return std::nullopt;
    return TripTexts{present(dic, "curRunningMile", "%@km"), present(dic, "curRunningFre")};
}

// Missing bytes, unreadable JSON and JSON that is no object, such as an array, give the same empty
// object, which the summary functions answer with nothing.
fnd::Value dictionaryOf(const std::optional<std::string>& bytes) {
    if (!bytes) return fnd::Value::object();
    auto parsed = fnd::parseJson(*bytes);
    return parsed && parsed->is_object() ? *parsed : fnd::Value::object();
}

}  // namespace trip
