#pragma once
// The older car-position page (by class name; nothing in the app opens it): the unit's last
// position (105/1 on the page's own connection) as a pin with the street address on a
// full-screen map. Its refresh button repeats the query; status 10 logs the user out.

#include <memory>
#include <string>

#include "kits/MapKit.h"
#include "kits/MapView.h"
#include "ui/AlertView.h"
#include "ui/ImageView.h"
#include "vehicle/PlainVehicleQuery.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class carAddressViewController : public VQPage,
                                 public PlainVehicleQuery,
                                 public kits::GeoCodeSearchReceiver,
                                 public ui::AlertViewDelegate {
  public:
    static constexpr const char* kClassName = "carAddressViewController";
    static constexpr double kSpan = 0.05;

    std::weak_ptr<kits::MapView> mapView;
    std::shared_ptr<kits::GeoCodeSearch> searcher;
    kits::Coordinate carLocation{0, 0};
    std::string addressTitle;
    std::weak_ptr<ui::ActivityIndicator> myAV;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void refresh(ui::BarButtonItem& sender);
    void getDcmState();
    void reloadDCMWithData(const fnd::Bytes& body);
    void sendLocation();
    static std::optional<std::string> textFromBase64String(const std::optional<std::string>& text);
    static std::optional<fnd::Bytes> dataWithBase64EncodedString(const std::string& text);

    void onGetReverseGeoCodeResult(kits::GeoCodeSearch&, const kits::ReverseGeoCodeResult& result,
                                   int errorCode) override;
    // The logout alert's button.
    void alertView(ui::AlertView& alertView, int buttonIndex) override;

  protected:
    void queryAnswered(const fnd::Bytes& body) override;
    bool querySessionEnded() override;
    void queryChunkHandled() override;
    void queryFailed() override;
    void queryTimedOut() override;

  private:
    void ready();
};
