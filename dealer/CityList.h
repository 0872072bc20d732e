#pragma once
// The city page's model: the 26 letter groups of the service's cities, the one-day cache in the
// user-defaults store and the text a city is handed back as.

#include <optional>
#include <string>

#include "foundation/Value.h"

namespace citylist {

inline constexpr int kSectionCount = 26;
inline constexpr double kCacheSeconds = 86400;

inline constexpr const char* kTitle = "城市";
inline constexpr const char* kCacheKey = "city_arr";
inline constexpr const char* kCacheDateKey = "city_last_updated_date";
inline constexpr const char* kCacheDatePattern = "yy-MM-dd HH:mm:ss";
inline constexpr const char* kCacheFailed = "读取城市数据失败,请稍后再试";
inline constexpr const char* kNoNetworkTip = "暂时未能加载数据,请检查网络后重试";
inline constexpr const char* kNoDataTip = "没有查询到相关数据";
inline constexpr const char* kOkButton = "确定";

// The section title of group k: "A" + k.
std::string letterOf(int section);

// 26 groups, "A" to "Z", of the rows whose "HEAD_LETTER" is that letter, in the order given.
// Rows that are no objects or have no "CITY_NAME" are left out.
fnd::Value groupsFrom(const fnd::Value& result);

// A stored list counts only when it is 26 lists.
bool isGroupList(const fnd::Value& stored);

// What the page does with its cache: use it, ask the service, or give up for now (an age of
// exactly one day). The age is the seconds from `now` back to the stored time, as a float; 0
// when the stored time is missing or unreadable, negative when it lies in the future.
enum class CacheUse { Cached, Request, Failed };
struct CacheCheck {
    CacheUse use;
    float age;
};
CacheCheck checkCache(const std::optional<fnd::Value>& cityArr, const std::optional<fnd::Value>& storedDate,
                      double now);
std::string cacheDate(double now);

// Rows of a group: two cities a row.
int rowCount(const fnd::Value& group);
// The city at `index` of a group, or null.
const fnd::Value& cityAt(const fnd::Value& group, int index);
// What a tapped city hands back: its name, a blank, its area code.
std::string handBackText(const fnd::Value& city);

}  // namespace citylist
