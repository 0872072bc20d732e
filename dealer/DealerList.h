#pragma once
// The dealer query page's model: the parameters of its four loads of `queryDealers`, what a
// reply counts as, the brand filter, the one-day cache of the whole list, and the values a row's
// buttons carry (position, hotlines, the number a hotline dials).

#include <optional>
#include <string>
#include <vector>

#include "foundation/Value.h"

namespace dealerlist {

inline constexpr const char* kTitle = "4S店查询";
inline constexpr const char* kHeadingFormat = "%@4S店";
inline constexpr const char* kCacheKey = "store_arr";
inline constexpr const char* kCacheDateKey = "last_updated_date";
inline constexpr const char* kCacheDatePattern = "yy-MM-dd HH:mm:ss";
inline constexpr double kCacheSeconds = 86400;

// Alerts.
inline constexpr const char* kNotFoundTitle = "对不起,未能查询到相关专营店";
inline constexpr const char* kCheckNetwork = "请检查网络环境";
inline constexpr const char* kWholeListFailed = "读取专营店数据失败,请稍后再试";
inline constexpr const char* kNoPosition = "对不起,没有该专营店的地理位置信息";
inline constexpr const char* kOk = "确定";
inline constexpr int kSearchAlertTag = 101;

// Journal codes.
inline constexpr const char* kJournalPage = "yy05";
inline constexpr const char* kJournalCity = "yy0501";
inline constexpr const char* kJournalBack = "yy0502";
inline constexpr const char* kJournalSearch = "yy0503";
inline constexpr const char* kJournalPosition = "yy0504";
inline constexpr const char* kJournalPhone = "yy0505";

// Modes (`identifier`) and the notifications they post.
inline constexpr const char* kModeKeepup = "Keepup";
inline constexpr const char* kModeRescue = "fromRescue";
inline constexpr const char* kModeNoExit = "noexit";

// Rows and lists.
inline constexpr const char* kSalesLine = "销售热线:%@";
inline constexpr const char* kRescueLine = "紧急救援热线：%@";
inline constexpr const char* kHotlineTitle = "热线电话";
inline constexpr const char* kBrandTitle = "品牌";
inline const std::vector<std::string> kPhoneNames = {"销售热线:", "服务热线:", "救援热线:"};
inline const std::vector<std::string> kBrandTexts = {"全部", "KORVAN", "Velmo"};
inline constexpr const char* kPickedImage = "fs_main_login_selected.png";
inline constexpr const char* kUnpickedImage = "fs_main_login_normal.png";

// The four ways the page fills its list.
enum class Load { LocatedCity, PickedCity, NameSearch, WholeList };

// The nine keys of every load, "CITY" first; "CITY" is left out of the name search and the
// whole list, and of a located city the map kit could not name. `text` is the city as the map
// kit gives it, the picked city's "name code" text, or the search bar's text.
fnd::Value paramsFor(Load load, const std::string& text);
// What a picked city ("name code") sends: its first two UTF-16 units.
std::string pickedCityParam(const std::string& text);
// The heading a picked city gives: its name (the text up to its first blank) and "4S店".
std::string pickedCityHeading(const std::string& text);
std::string heading(const std::string& city);

// A reply's dealer records: the objects of a "result" list in order; nothing when the reply
// is no success (no reply, a text or any other "result").
std::optional<fnd::Value> recordsOf(const std::optional<fnd::Value>& reply);
// The records of `all` whose "CAR_BRAND_CODE" is `brand`; all of them for the empty brand.
fnd::Value filterByBrand(const fnd::Value& all, const std::string& brand);
// Brand list rows: 0 "全部" (""), 1 "KORVAN" ("1"), 2 "Velmo" ("2").
std::string brandForRow(int row);
std::string brandText(const std::string& brand);

// The whole list's cache. The age is the stored time's interval from now as a float (negative
// for a past time; 0 when the date is missing or unreadable); the cache is stale below one day
// in the past, empty when it holds no dealer record.
struct CacheCheck {
    bool request;
    float age;
};
CacheCheck checkCache(const std::optional<fnd::Value>& storeArr, const std::optional<fnd::Value>& storedDate,
                      double now);
// A stored list that counts: a non-empty list of objects.
bool isStoreList(const std::optional<fnd::Value>& stored);
std::string cacheDate(double now);

// What "查看位置" carries.
struct Position {
    float longitude = 0, latitude = 0;
    std::string name, phone, address;
    bool operator==(const Position&) const = default;
};
Position positionOf(const fnd::Value& record);
fnd::Value toValue(const Position& p);
Position positionFrom(const fnd::Value& payload);
// A position counts when either coordinate is at least 0.00001.
bool hasPosition(const Position& p);

// What "联系电话" carries: the three hotlines; in rescue mode the rescue hotline alone.
fnd::Value hotlinesOf(const fnd::Value& record, bool rescue);
// A hotline as the list shows it: the field up to its first "/".
std::string shownNumber(const std::string& field);
// A tap on it dials through phonedial (widgets/PhoneDial), which cuts at the same "/".

}  // namespace dealerlist
