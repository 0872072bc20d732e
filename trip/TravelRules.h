#pragma once
// The pure rules of the trip pages: the per-100-km rating of the three driving behaviours, the
// table of the four pages that show behaviour rows, and what the summary cells show for a data
// dictionary. No views here; the cells and pages render what these return.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Value.h"
#include "ui/Color.h"

namespace trip {

// Always shown in this order.
enum class Behaviour { Acceleration = 0, Turns = 1, Braking = 2 };

struct BehaviourInfo {
    const char* name;
    const char* icon;
    const char* countKey;       // the driving-behaviour page
    const char* totalCountKey;  // the day, week and month pages
    std::array<const char*, 4> advice;
};
const std::array<BehaviourInfo, 3>& behaviours();
const BehaviourInfo& infoOf(Behaviour b);

inline constexpr const char* kNormal = "标准";
inline constexpr const char* kHigh = "偏高";
inline const ui::Color kNormalColour = ui::Color::rgb255(0, 100, 160);
inline const ui::Color kHighColour = ui::Color::redColor();

struct BehaviourRating {
    std::string countText;
    std::string verdict;
    ui::Color colour;
    std::string advice;
};

// How a page reads its figures: the statistics pages drop every "," group separator first.
enum class Reading { Plain, WithoutSeparators };

// Count and mileage as the reply gives them (missing or non-numeric: 0).
BehaviourRating rateDrivingBehaviour(Behaviour behaviour, std::string_view count, std::string_view mileage,
                                     Reading reading = Reading::Plain);
// A figure of a reply text read as the page reads it.
double readFigure(std::string_view text, Reading reading);

// A page that shows the behaviour rows and their advice rows.
struct BehaviourPage {
    const char* mileageKey;
    Reading reading;
    bool totals;  // count keys of the statistics reply
    const char* adviceRowId;
    bool rowsByTag;  // 2000 behaviour row, 2001 advice row; otherwise by cell class
    bool swapsArrow;
    std::array<std::string, 3> journalCodes;

    const char* countKey(Behaviour b) const { return totals ? infoOf(b).totalCountKey : infoOf(b).countKey; }
};
inline constexpr const char* kBehaviourRowId = "CELL_FIVE";
inline constexpr int kBehaviourRowTag = 2000;
inline constexpr int kAdviceRowTag = 2001;
inline constexpr const char* kArrowDown = "向下1.png";
inline constexpr const char* kArrowUp = "向上1.png";
const BehaviourPage& drivingBehaviourPage();
const BehaviourPage& dayPage();
const BehaviourPage& weekPage();
const BehaviourPage& monthPage();

// The behaviour a behaviour row at `row` of a row list shows: the n-th behaviour row, counting
// only behaviour rows; nothing for a row that is no behaviour row or beyond the third.
std::optional<Behaviour> behaviourAt(const std::vector<std::string>& rowIds, int row);

// ---- summary cells ----

// A dictionary value as a row shows it: a text as is, a JSON number as its decimal text,
// anything else (and a missing key) the empty text, which counts as not present.
std::string textAt(const fnd::Value& dic, std::string_view key);

struct MileageTexts {
    std::string total, evaluation;
};
// Nothing for an empty dictionary: the labels keep their layout texts.
std::optional<MileageTexts> mileageTexts(const fnd::Value& dic);
// Row 0 is 80 points when the comparison shows, else 40.
double mileageRowHeight(const fnd::Value& dic);

struct ScoreTexts {
    std::optional<std::string> driveScore, safeScore, technologyScore;  // set only when present
    float safeProgress = 0;
    std::string safeMessage;
    float technologyProgress = 0;
    std::string technologyMessage;
    int stars = 0;
    std::string message;
};
inline constexpr const char* kFullStar = "满心.png";
inline constexpr const char* kEmptyStar = "空星.png";
// What the scores row shows, given the safety label's current text (kept when no safety score).
std::optional<ScoreTexts> scoreTexts(const fnd::Value& dic, const std::string& safeLabelText);

struct SpeedFuelTexts {
    std::optional<std::string> speed, oil, oilMoney, message;
};
// comFromDay: the period totals of a statistics reply, else the vehicle data's current values.
std::optional<SpeedFuelTexts> speedFuelTexts(const fnd::Value& dic, bool comFromDay);

struct TripTexts {
    std::optional<std::string> miles, time;
};
std::optional<TripTexts> tripTexts(const fnd::Value& dic);

// A JSON object of the bytes, or an empty object.
fnd::Value dictionaryOf(const std::optional<std::string>& bytes);

}  // namespace trip
