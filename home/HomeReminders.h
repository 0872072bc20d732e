#pragma once
// The home page's position, city and daily reminder: one position per loading, its city kept
// for the other pages, then the reminder query and at most one alert per reply.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "connection/defaultScoketDelegate.h"
#include "foundation/Value.h"
#include "kits/LocationManager.h"
#include "kits/MapKit.h"
#include "ui/AlertView.h"

class HomeReminders : public kits::LocationServiceReceiver,
                      public kits::GeoCodeSearchReceiver,
                      public ui::AlertViewDelegate,
                      public std::enable_shared_from_this<HomeReminders> {
  public:
    // Replies go to `replies` (the page); `open` pushes the scene a reminder's button names.
    void attach(std::weak_ptr<defaultScoketDelegate> replies, std::function<void(const std::string&)> open);

    void startLocationService();
    void sendLocation();
    void queryReminders();
    void showReminder(const std::optional<fnd::Value>& reply);
    // The page leaves: no position or city comes back to it.
    void stopListening();

    void didUpdateUserLocation(const kits::UserLocation& location) override;
    void didFailToLocateUser(const kits::KitError&) override {}
    void onGetReverseGeoCodeResult(kits::GeoCodeSearch& searcher, const kits::ReverseGeoCodeResult& result,
                                   int errorCode) override;
    void alertView(ui::AlertView& alertView, int buttonIndex) override;

    std::unique_ptr<kits::LocationManager> locationManager;
    std::shared_ptr<kits::LocationService> locationService;
    std::shared_ptr<kits::GeoCodeSearch> searcher;
    std::string downloadURL;

  private:
    std::weak_ptr<defaultScoketDelegate> replies_;
    std::function<void(const std::string&)> open_;
};
