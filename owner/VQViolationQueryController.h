#pragma once
// "违章查询": the traffic-violation form (plate, vehicle type, VIN and engine number) and its
// "提交" button. Open to guests too: the rows then show placeholders and the request carries no
// user id. Violations found open the details page through the segue "违章查询详情".

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "connection/defaultScoketDelegate.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/Controls.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "widgets/UIViewControllerBackButtonSet.h"
#include "widgets/VQChoicePickerView.h"

// One form row: the caption and the value's field.
class VQViolationCell : public ui::TableViewCell {
  public:
    static constexpr const char* kReuseId = "VQViolationCell";
    using ui::TableViewCell::TableViewCell;
    void setUp() override;
    void addSubviews();
    void defineLayout();
    // The caption, and the value as text (logged in) or as placeholder (guest); the type row's
    // field takes no typing.
    void setDataDictionary(const fnd::Value& dataDictionary);

    ui::LabelPtr appointNameLab;
    std::shared_ptr<ui::TextField> appointField;
    fnd::Value dataDictionary;
    // Kept from the row's design; nothing reads or shows them.
    ui::LabelPtr costLab;
    float height = 0;
};

class VQViolationQueryController : public VQPage,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public ui::TextFieldDelegate,
                                   public defaultScoketDelegate {
  public:
    static constexpr const char* kSubmitTitle = "提交";

    fnd::Value appointItems = fnd::Value::array();
    fnd::Value loginDataDic = fnd::Value::object();
    std::string carNo, vinNo, engineNo, carType;
    std::shared_ptr<ui::TextField> carNoField, carTypeField, vinNOField, engineNOField;
    std::vector<std::shared_ptr<VQViolationCell>> cellAry;
    std::shared_ptr<VQChoicePickerView> pickerView;
    std::vector<std::shared_ptr<VQChoicePickerView>> objectAry;
    ui::ButtonPtr submitBtn;
    fnd::Value dataSoure;
    std::weak_ptr<ui::ActivityIndicator> MYactivity;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void backTolast() override;
    void initData();
    void submit();
    void prepareForSegue(ui::StoryboardSegue& segue, const ui::SegueSender& sender) override;
    std::shared_ptr<ui::TableView> tableView();

    int numberOfRows(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& ip) override;
    ui::ViewPtr viewForFooter(ui::TableView&, int section) override;
    std::optional<double> heightForFooter(ui::TableView&, int) override { return 50; }
    void didSelectRow(ui::TableView&, const ui::IndexPath& ip) override;

    void textFieldDidBeginEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    void getData(const fnd::Bytes& body, long modelNumber, long typeNumber, long errorNumber) override;
    void error(const net::SocketError& error) override;
    void readTimeOut() override {}
    void writeTimeOut() override {}

  private:
    void chooseType();
    void hidePicker();
    // Back to idle after any outcome: spinner stopped, button enabled and blue.
    void finishRequest();
    void showAlert(const std::string& title, const std::optional<std::string>& message);
};
