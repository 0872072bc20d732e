#pragma once
// "城市": the service's cities in 26 letter sections, two to a row. A tapped city goes straight
// back to the page that opened the list (its name, a blank, its area code) and the list pops.
// The list is kept in the user-defaults store for a day.

#include <memory>
#include <string>

#include "foundation/Value.h"
#include "ui/Gestures.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "widgets/UIViewControllerBackButtonSet.h"

// The page that takes the chosen city: the dealer query page.
class CityChoiceReceiver {
  public:
    virtual ~CityChoiceReceiver() = default;
    // "name code" of the tapped city.
    virtual void changeCityNameLabel(const std::string& text) = 0;
};

class CitySelectViewController : public VQPage, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    std::string cityIdentifier;  // set by the opener; nothing reads it
    std::weak_ptr<CityChoiceReceiver> carstore;

    void setCityIdentifier(std::string id) { cityIdentifier = std::move(id); }
    void setCarstore(const std::shared_ptr<CityChoiceReceiver>& receiver) { carstore = receiver; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    int numberOfSections(ui::TableView&) override;
    int numberOfRows(ui::TableView&, int section) override;
    std::optional<std::string> titleForHeader(ui::TableView&, int section) override;
    std::vector<std::string> sectionIndexTitles(ui::TableView&) override;
    int sectionForSectionIndexTitle(ui::TableView&, const std::string& title, int index) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return 40; }
    ui::TableViewCellPtr cellForRow(ui::TableView&, const ui::IndexPath& ip) override;

    void tap1Click(ui::GestureRecognizer& recognizer);
    void tap2Click(ui::GestureRecognizer& recognizer);

    fnd::Value tableArr = fnd::Value::array();  // 26 groups once loaded
    fnd::Value dic;                             // the last reply
    std::shared_ptr<ui::TableView> table;
    std::weak_ptr<ui::Label> label1, label2;  // the labels of the row built last
    const ui::ActivityIndicatorPtr& indicator() const { return indicator_; }

  private:
    void loadFromService(const std::string& now);
    void handBack(const ui::GestureRecognizer& recognizer);
    std::shared_ptr<ui::Label> cityLabel(const fnd::Value& group, int index, double x,
                                         void (CitySelectViewController::*action)(ui::GestureRecognizer&));

    ui::ActivityIndicatorPtr indicator_;
};
