#pragma once
// The route page (scene "导航"): a map around the user with a traffic switch, a search field in
// the navigation bar whose text asks the place-suggestion service, the suggested places as
// rows, and a bar with "呼叫客服" and "导航". "导航" plans from the user to the chosen place
// with a chosen preference and opens the navigation kit's guidance. "呼叫客服" dials the
// hotline; after any call that ends while the page lives, the page fetches the route the call
// centre prepared (queryServiceRoute, a plain frame on the shared second socket) and plans it.

#include <memory>
#include <string>
#include <vector>

#include "connection/defaultScoketDelegate.h"
#include "foundation/Notifications.h"
#include "kits/CallCenter.h"
#include "kits/MapKit.h"
#include "kits/MapView.h"
#include "net/AsyncSocket.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"
#include "vehicle/MyBMKAnnotation.h"
#include "vehicle/RoutePlanning.h"
#include "vehicle/SearchAddModel.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class BDMPViewController : public VQPage,
                           public defaultScoketDelegate,
                           public net::SocketReceiver,
                           public kits::LocationServiceReceiver,
                           public kits::MapViewReceiver,
                           public ui::SearchBarDelegate,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public ui::AlertViewDelegate,
                           public routeplanning::RoutePlanningPage {
  public:
    static constexpr const char* kSceneId = "导航";
    static constexpr const char* kCellId = "cell";
    static constexpr const char* kRowId = "identify";
    static constexpr const char* kPinReuseId = "myAnnotation";
    static constexpr const char* kTrafficOn = "main_icon_roadcondition_on.png";
    static constexpr const char* kTrafficOff = "main_icon_roadcondition_off.png";
    static constexpr const char* kPlaceholder = "请输入目的地";
    static constexpr const char* kCallTitle = "呼叫客服";
    static constexpr const char* kStartTitle = "导航";
    // Posted on the telephony thread when a call ends.
    static constexpr const char* kDisconnected = "disconected";
    static constexpr double kBottomHeight = 60;
    static constexpr double kZoomLevel = 17;

    ~BDMPViewController() override;

    std::shared_ptr<kits::MapView> mapView;
    std::shared_ptr<kits::LocationService> locationService;
    std::weak_ptr<ui::TableView> myTableView;
    std::vector<SearchAddModel> modelArray;
    std::vector<std::shared_ptr<MyBMKAnnotation>> anns;
    kits::Coordinate destination;  // (0, 0): none chosen
    std::shared_ptr<ui::View> bottomView;
    std::shared_ptr<ui::SearchBar> search;  // the navigation bar's title view
    std::shared_ptr<ui::Button> trafficButton;

    // The call-centre route.
    std::shared_ptr<kits::CallCenter> callCenter;
    std::weak_ptr<net::AsyncSocket> defaultSocket;  // the shared second socket
    std::shared_ptr<net::AsyncSocket> mySocket;     // sendJournal's own

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void backTolast() override;

    void left(ui::Button& button);
    void right();
    void begin();
    void addBottomButton();

    // Search and suggestions.
    bool searchBarShouldBeginEditing(ui::SearchBar& bar) override;
    void searchBar(ui::SearchBar& bar, const std::string& searchText) override;
    void searchBarTextDidEndEditing(ui::SearchBar& bar) override;
    void searchBarCancelButtonClicked(ui::SearchBar& bar) override;
    void _loadData(const std::string& text);
    void _analysisData(std::vector<SearchAddModel> places);
    int numberOfRows(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& ip) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& ip) override;
    void destinationWithModel(const SearchAddModel& model);
    void addANN(kits::Coordinate coordinate, const std::string& title, const std::string& subTitle,
                kits::Coordinate location);
    std::shared_ptr<kits::AnnotationView> viewForAnnotation(kits::MapView&,
                                                            const kits::AnnotationPtr& annotation) override;

    // The user's position.
    void startLocationService();
    void didUpdateUserLocation(const kits::UserLocation& location) override;
    void didFailToLocateUser(const kits::KitError& error) override;
    void didStopLocatingUser() override;

    // Route preference and planning.
    void alertView(ui::AlertView& alertView, int buttonIndex) override;
    void beginWithPoints(const std::vector<kits::Coordinate>& viaPoints, int mode);

    // The call-centre route on the shared socket.
    void callCenterCallBack();
    void getCoonate(const fnd::Notification& notification);
    void getData(const fnd::Bytes& body, long modelNumber, long typeNumber, long errorNumber) override;
    void error(const net::SocketError& error) override;
    void readTimeOut() override {}
    void writeTimeOut() override {}
    // The journal event on a socket of its own; nothing in the app calls it.
    void sendJournal();

  protected:
    std::shared_ptr<routeplanning::RoutePlanningPage> planningSelf() override;

  private:
    // Resting (table hidden, bar shown) or searching (table shown, bar hidden).
    void showResults(bool searching);
    kits::Coordinate userPosition() const;

    fnd::Observation disconnected_;
};
