/*
 * Sorts the service's city rows into 26 letter groups, judges whether a stored copy of them may be
 * used, and maps each group onto table rows of two cities. The list groupsFrom builds has the
 * shape isGroupList demands, so a saved result passes that test on a later visit. The caller reads
 * and writes the store and passes in the clock.
 */
#include "dealer/CityList.h"

#include "foundation/Dates.h"
#include "foundation/Format.h"

namespace citylist {

std::string letterOf(int section) {
    return std::string(1, static_cast<char>('A' + section));
}

// Each letter gets a full pass over the rows, and its group is added even when empty, so group
// index and section number agree. A row whose letter is missing or not a capital A to Z lands
// nowhere.
fnd::Value groupsFrom(const fnd::Value& result) {
    fnd::Value groups = fnd::Value::array();
    for (int k = 0; k < kSectionCount; ++k) {
        const std::string letter = letterOf(k);
        fnd::Value group = fnd::Value::array();
        if (result.is_array()) {
            for (const auto& row : result) {
                if (!row.is_object() || !fnd::holdsValue(fnd::member(row, "CITY_NAME"))) continue;
                const fnd::Value& head = fnd::member(row, "HEAD_LETTER");
                if (head.is_string() && head.get<std::string>() == letter) group.push_back(row);
            }
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

bool isGroupList(const fnd::Value& stored) {
    if (!stored.is_array() || stored.size() != kSectionCount) return false;
    for (const auto& group : stored)
        if (!group.is_array()) return false;
    return true;
}

CacheCheck checkCache(const std::optional<fnd::Value>& cityArr, const std::optional<fnd::Value>& storedDate,
                      double now) {
    float age = 0;
    if (storedDate && storedDate->is_string()) {
        if (auto then = fnd::parseDate(storedDate->get<std::string>(), kCacheDatePattern))
            age = static_cast<float>(now - *then);
    }
    const bool haveList = cityArr && isGroupList(*cityArr);
    // With a usable list, 90000 s gives Request, 3600 s gives Cached and exactly 86400 s falls
    // through to Failed. Without one the answer is Request at any age.
    if (age > kCacheSeconds || !haveList) return {CacheUse::Request, age};
    if (age < kCacheSeconds) return {CacheUse::Cached, age};
    return {CacheUse::Failed, age};
}

std::string cacheDate(double now) {
    return fnd::formatDate(now, kCacheDatePattern);
}

int rowCount(const fnd::Value& group) {
    if (!group.is_array()) return 0;
    // Rounds up: five cities need three rows, and the last row's second index, 5, gets null from
    // cityAt.
    return static_cast<int>((group.size() + 1) / 2);
}

const fnd::Value& cityAt(const fnd::Value& group, int index) {
    static const fnd::Value none;
    if (!group.is_array() || index < 0 || static_cast<size_t>(index) >= group.size()) return none;
    return group[static_cast<size_t>(index)];
}

std::string handBackText(const fnd::Value& city) {
    return fnd::format("%@ %@", fnd::stringMember(city, "CITY_NAME"), fnd::stringMember(city, "AREA_CODE"));
}

}  // namespace citylist
