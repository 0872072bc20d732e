#pragma once
// The vehicle-status page (scene "车辆状态"): asks for the car's latest report (105/1), keeps it
// as `dcmdata`, shows when the unit last reported, lights a red dot when the report holds a
// warning and shows one of three child pages by its segmented control: the car picture, the
// instruments and the warnings. Children are made fresh on every switch and read `dcmdata`
// themselves. Data comes only at load and from the refresh button; there is no timer.

#include <memory>
#include <optional>
#include <string>

#include "connection/defaultScoketDelegate.h"
#include "foundation/Notifications.h"
#include "kits/Speech.h"
#include "ui/Controls.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "vehicle/VehicleStatusRules.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class outCarStataViewController;
class InstrumentTableViewController;
class CarWarnTableViewController;

class ParentViewController : public VQPage, public defaultScoketDelegate {
  public:
    static constexpr const char* kSceneId = "车辆状态";
    static constexpr const char* kBannerFormat = "最后上报时间:%@";
    static constexpr double kBannerFade = 3.0;
    static constexpr const char* kBannerFadeKey = "fade";
    static constexpr const char* kLightsWarning = "车灯未关闭";
    static constexpr float kSpeechRate = 0.1f;

    // The latest good reply's body as the socket delivered it; nothing before the first one.
    const std::optional<fnd::Bytes>& dcmdata() const { return dcmdata_; }

    std::shared_ptr<outCarStataViewController> outcarVC;
    std::shared_ptr<InstrumentTableViewController> instrumentTVC;
    std::shared_ptr<CarWarnTableViewController> carwarnTVC;
    std::weak_ptr<ui::Page> currentVC;
    // Outlets.
    std::weak_ptr<ui::View> baseView;
    std::weak_ptr<ui::SegmentedControl> mySegmentedControl;
    std::weak_ptr<ui::ImageView> redPointImageView;
    std::weak_ptr<ui::Label> notification;
    std::weak_ptr<ui::ActivityIndicator> myAV;
    std::shared_ptr<kits::SpeechSynthesizer> AVsizer;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void getDcmState();
    void refresh();
    void valueChanged(ui::SegmentedControl& sender);
    void backTolast() override;

    void getData(const fnd::Bytes& body, long modelNumber, long typeNumber, long errorNumber) override;
    void error(const net::SocketError& error) override;
    void readTimeOut() override;
    void writeTimeOut() override;

    // The red-dot test; speaks the lights warning when that is the first warning found.
    bool carIsWarning(const fnd::Bytes& body);
    bool lightIsOn(const fnd::Value& reply) const;
    void warningSay(const std::string& text);

  private:
    void stopIndicator();
    void showBanner(const fnd::Value& reply);
    void attachChild(const ui::PagePtr& child);

    std::optional<fnd::Bytes> dcmdata_;
    // Only the latest banner fade may hide the banner.
    int bannerGeneration_ = 0;
};

// The children's side: the parent's latest reply (nothing without one or without a parent),
// and a reload of the child on each new reply for as long as the child lives.
std::optional<fnd::Bytes> dcmdataOfParent(const ui::Page& child);
template <class T>
void observeReload(const std::shared_ptr<T>& child, void (T::*reload)()) {
    std::weak_ptr<T> weak = child;
    fnd::notifications().addObserver(std::weak_ptr<void>(child), vehiclestatus::kReloadNotification,
                                     [weak, reload](const fnd::Notification&) {
                                         if (auto page = weak.lock()) ((*page).*reload)();
                                     });
}
