/*
 * Opens the dealer query page on a known list of six dealers and reads back which shops it shows.
 * SetUp stores the list in the world, switches the location services off and clears the recorded
 * URL openings and notifications, so each test starts from the same state. Whatever influences the
 * opening, such as locationServices, geocodeCity or storeCache, is called before open, while
 * deliverFix feeds a position to a page already waiting for one. names and shownNames give the
 * same comma-separated form, which lets a test compare records with table rows directly.
 */
#pragma once
// The dealer query page against the local service: a dealer list of mixed brands and cities,
// the location services as the user set them, the one-day cache as an earlier run left it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DealerFixture.h"
#include "connection/Messages.h"
#include "connection/SessionKeys.h"
#include "dealer/CarStoreQueryViewController.h"
#include "dealer/DealerList.h"
#include "dealer/DealerScenes.h"
#include "dealer/VQ4SShopCell.h"
#include "foundation/Device.h"
#include "foundation/Notifications.h"
#include "kits/LocationManager.h"
#include "kits/MapKit.h"
#include "support/JournalLog.h"

namespace querytest {

inline constexpr const HttpFunction& kQueryDealers = msg::queryDealers;

inline fnd::Value dealer(const char* code, const char* name, const char* city, const char* brand,
                         const char* lon, const char* lat, const char* quick = "0") {
    // The phone numbers are derived from the code: "D001" loses its letter and gains a zero,
    // giving "0001-1111/400-820-1234" for sales, "0001-2222" for service and "0001-3333/110" for
    // help. The sales and help lines thus hold two numbers split by a slash, the service line one.
    return {{"DLR_CODE", code},
            {"DLR_SHORT_NAME", name},
            {"CITY", city},
            {"CONTACT_ADDR", std::string(city) + "示范路1号"},
            {"SALE_HOT_LINE", "0" + std::string(code).substr(1) + "-1111/400-820-1234"},
            {"SE_HOT_LINE", "0" + std::string(code).substr(1) + "-2222"},
            {"HELP_HOT_LINE", "0" + std::string(code).substr(1) + "-3333/110"},
            {"LONGITUDE", lon},
            {"LATITUDE", lat},
            {"QUICK_ADJUSTMENTS", quick},
            {"CAR_BRAND_CODE", brand}};
}

inline fnd::Value serviceDealers() {
    // The mix gives each filter something to keep and to drop: three dealers in Shanghai, two in
    // Beijing, one in Nanjing; brand "2" four times and "1" twice; quick adjustments at D001 and
    // D004. D010 has empty coordinates, the case of a dealer without a position.
    return fnd::Value::array({dealer("D001", "上海示范4S店", "上海市", "2", "121.3937", "31.1702", "1"),
                              dealer("D002", "上海浦东示范4S店", "上海市", "2", "121.52", "31.23"),
                              dealer("D003", "上海嘉定4S店", "上海市", "1", "121.2655", "31.3747"),
                              dealer("D004", "北京望京4S店", "北京市", "2", "116.4810", "39.9960", "1"),
                              dealer("D006", "北京亦庄4S店", "北京市", "1", "116.5069", "39.7953"),
                              dealer("D010", "南京河西4S店", "南京市", "2", "", "")});
}

class QueryPageTest : public dealertest::DealerPageTest {
  protected:
    void SetUp() override {
        DealerPageTest::SetUp();
        registerDealerScenes();
        setDealerData("list", serviceDealers());
        kits::locationPermissionStandIn().servicesEnabled = false;
        fnd::urlOpener().clear();
        fnd::notifications().clearRecord();
        fnd::defaults().set(session::kLoggedInKey, "1");  // the journal is written for a logged-in user
    }

    void locationServices(bool on) { kits::locationPermissionStandIn().servicesEnabled = on; }
    // The map kit names this city for any position.
    void geocodeCity(const std::string& city, int errorCode = 0) {
        // The responder runs after this call has returned, so it holds copies of the city and the
        // code. The city is filled in even with a non-zero errorCode, so a test can see which of
        // the two the page obeys.
        kits::mapKitStandIn().geocodes.setResponder([city, errorCode](const kits::Coordinate&) {
            kits::ReverseGeoCodeAnswer a;
            a.result.addressDetail.city = city;
            a.errorCode = errorCode;
            return std::optional<kits::ReverseGeoCodeAnswer>(a);
        });
    }
    void deliverFix() {
        kits::mapKitStandIn().deliverLocation(kits::UserLocation{{31.2304, 121.4737}, -1});
        driver.settle();
    }

    // The whole list as an earlier opening stored it, `secondsAgo` before now.
    void storeCache(const fnd::Value& records, double secondsAgo) {
        fnd::defaults().set(dealerlist::kCacheKey, records);
        // The age is counted from the test runtime's clock: 3600 dates the cache one hour back.
        // Records and date are stored together, as the date is what tells the cache's age.
        fnd::defaults().set(dealerlist::kCacheDateKey, dealerlist::cacheDate(rt.now() - secondsAgo));
    }

    std::shared_ptr<CarStoreQueryViewController> open(
        const std::optional<std::string>& identifier = std::nullopt) {
        return push<CarStoreQueryViewController>("CarStoreQueryViewController", [&](auto& page) {
            // The identifier is set before the page is pushed. Without one the setter is not
            // called at all, which differs from passing an empty text.
            if (identifier) page.setIdentifier(*identifier);
        });
    }

    static std::string names(const fnd::Value& rows) {
        std::string out;
        for (const auto& r : rows) out += (out.empty() ? "" : ",") + fnd::stringMember(r, "DLR_SHORT_NAME");
        return out;
    }
    // The rows as the table shows them.
    std::string shownNames(CarStoreQueryViewController& page) {
        std::string out;
        for (int r = 0; r < page.table->numberOfRows(0); ++r) {
            auto cell = rowCell(page, r);
            // A row without a shop cell adds "?" instead of being skipped, so the later names keep
            // their positions.
            out += (out.empty() ? "" : ",") + (cell ? cell->shopNameLab->text() : std::string("?"));
        }
        return out;
    }
    std::shared_ptr<VQ4SShopCell> rowCell(CarStoreQueryViewController& page, int row) {
        // The row is scrolled to the top first, so that its cell is on screen when asked for. As a
        // side effect, shownNames leaves the table scrolled towards its last row.
        page.table->scrollToRow({0, row}, ui::ScrollPosition::Top, false);
        driver.settle();
        return std::dynamic_pointer_cast<VQ4SShopCell>(page.table->cellForRow({0, row}));
    }

    static std::vector<std::string> journalEvents() { return vtest::journalFirstNumbers(); }
};

}  // namespace querytest
