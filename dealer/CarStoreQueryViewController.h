#pragma once
// "4S店查询": the brand's dealers of the city the user is in (else the whole list), of a picked
// city or of a name search, each row with its position and its hotlines. Opened with an
// `identifier`, the page is a dealer picker: a tapped row is posted under that name and the page
// returns. Always made through create(): its set-up starts the first load with the page as the
// receiver of the location and geocoding answers.

#include <memory>
#include <optional>
#include <string>

#include "dealer/CitySelectViewController.h"
#include "dealer/DealerListLoader.h"
#include "foundation/Value.h"
#include "kits/LocationManager.h"
#include "kits/MapKit.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ListPopover.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"
#include "widgets/UIViewControllerBackButtonSet.h"
#include "widgets/VQIdentifiedPage.h"

class CarStoreQueryLists;

class CarStoreQueryViewController : public VQPage,
                                    public VQIdentifiedPage,
                                    public CityChoiceReceiver,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public ui::SearchBarDelegate,
                                    public ui::AlertViewDelegate,
                                    public kits::LocationServiceReceiver,
                                    public kits::GeoCodeSearchReceiver {
  public:
    static constexpr const char* kClassName = "CarStoreQueryViewController";
    static constexpr const char* kSceneId = "4S店查询";

    // The page with its set-up run: lists, brand "2", then locating or the whole list.
    static std::shared_ptr<CarStoreQueryViewController> create();

    std::optional<std::string> identifier;  // the mode; nothing for the plain list
    void setIdentifier(const std::string& id) override { identifier = id; }
    std::optional<std::string> selected_city;  // nothing sets it; storeChose reads it

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void touchesBegan(ui::Point locationInView) override;
    void backTolast() override;

    // Loads.
    void startLocationService();
    void sendLocation();
    void requestAllStore();
    void changeCityNameLabel(const std::string& text) override;
    void searchBarSearchButtonClicked(ui::SearchBar& bar) override;
    void didUpdateUserLocation(const kits::UserLocation& location) override;
    void didFailToLocateUser(const kits::KitError& error) override;
    void onGetReverseGeoCodeResult(kits::GeoCodeSearch& search, const kits::ReverseGeoCodeResult& result,
                                   int errorCode) override;
    void alertView(ui::AlertView& alert, int buttonIndex) override;

    // Controls.
    void moveToCityChoose();
    void brandChoose();
    void pickBrand(int row);  // a row of the brand list: filters the list, shows the brand
    void addressBtnClick(ui::GestureRecognizer& recognizer);
    void phoneBtnClick(ui::GestureRecognizer& recognizer);
    void rescuePhoneClick(ui::GestureRecognizer& recognizer);

    // Actions none of the page's own controls call.
    void selectBtnClick();
    void storeChose();
    void moveToCarStoreShow();
    void backward();
    void rightButtonClick() {}

    // The list.
    int numberOfRows(ui::TableView&, int section) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return 125; }
    ui::TableViewCellPtr cellForRow(ui::TableView&, const ui::IndexPath& ip) override;
    void didSelectRow(ui::TableView&, const ui::IndexPath& ip) override;
    void didDeselectRow(ui::TableView&, const ui::IndexPath&) override {}

    DealerListLoader lists;  // tableArr, allTableArr, brand
    fnd::Value popListStr = fnd::Value::array();
    std::optional<int> selectedIndexPath;  // the hotline row picked last, for every dealer
    std::shared_ptr<ui::ListPopover> listView, brandView;
    std::shared_ptr<ui::SearchBar> search;
    ui::LabelPtr cityNameLabel, brandLable;
    ui::ButtonPtr cityButton;
    std::shared_ptr<ui::TableView> table;
    const ui::ActivityIndicatorPtr& indicator() const { return indicator_; }
    const std::shared_ptr<kits::LocationService>& locationService() const { return locationService_; }

  private:
    void setUpLists();
    // A new `list` over the page, named `name`, its rows from `choices_`; the old one closed.
    void showList(std::shared_ptr<ui::ListPopover>& list, const char* title, const char* name);
    void reloadTable();
    void stopIndicator();
    void showHeading(const std::string& text);
    bool rescueMode() const { return identifier == "fromRescue"; }

    std::shared_ptr<CarStoreQueryLists> choices_;
    ui::ActivityIndicatorPtr indicator_;
    std::unique_ptr<kits::LocationManager> locationManager_;
    std::shared_ptr<kits::LocationService> locationService_;
    std::shared_ptr<kits::GeoCodeSearch> searcher_;
    bool locating_ = false;  // the first fix or a failure has not come yet
    bool loading_ = false;   // a load is still to end (the indicator turns meanwhile)
};
