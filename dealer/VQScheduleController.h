#pragma once
// "代办预约": a member orders an agency service from the member's own dealer. The page fetches
// the dealer and its priced services, lets the user pick one (its two fees show), takes a
// contact phone, a completion date and a remark of at most 50 characters, and sends the order.
// The booking tab's row and the home tile open it for members only. The form's values live in
// its row items; the table reuses cells across rows, so no cell's field is held.

#include <memory>
#include <optional>
#include <string>

#include "foundation/Value.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/ImageView.h"
#include "ui/ListPopover.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class VQScheduleController : public VQPage,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public ui::ListPopoverDataSource,
                             public ui::ListPopoverDelegate,
                             public ui::TextViewDelegate,
                             public ui::TextFieldDelegate,
                             public ui::AlertViewDelegate {
  public:
    static constexpr const char* kClassName = "VQScheduleController";

    fnd::Value commissionDic;                  // the services reply, whole
    fnd::Value projArr = fnd::Value::array();  // the service rows
    fnd::Value appointItems = fnd::Value::array();
    std::optional<ui::IndexPath> selectedIndexPath;
    fnd::Value dataDic;  // the order's reply

    std::shared_ptr<ui::TextView> remarkTextView;
    std::shared_ptr<ui::TextField> remarkField;
    ui::ListPopoverPtr listView;
    ui::DatePickerPtr myDatePicker;
    std::shared_ptr<ui::Button> cancelBtn, confirmBtn, submitBtn;
    std::weak_ptr<ui::ActivityIndicator> MYactivity;
    std::shared_ptr<ui::TableView> tableView;

    void viewDidLoad() override;
    void korvan();
    void initData();

    int numberOfSections(ui::TableView&) override { return 2; }
    int numberOfRows(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView&, const ui::IndexPath& ip) override;
    std::optional<double> heightForHeader(ui::TableView&, int section) override;
    std::optional<double> heightForFooter(ui::TableView&, int section) override;
    ui::ViewPtr viewForHeader(ui::TableView&, int section) override;
    ui::ViewPtr viewForFooter(ui::TableView&, int section) override;
    void didSelectRow(ui::TableView&, const ui::IndexPath& ip) override;

    void servicesButtonClick();
    int numberOfRows(ui::ListPopover&) override;
    ui::TableViewCellPtr cellForRow(ui::ListPopover&, const ui::IndexPath& ip) override;
    void didSelectRow(ui::ListPopover&, const ui::IndexPath& ip) override;
    void didDeselectRow(ui::ListPopover&, const ui::IndexPath& ip) override;

    void show();
    void confirm();
    void pickerHide();
    void datePickerDateChanged() {}  // the date is taken on confirm only

    void precontractClick();
    bool textViewShouldBeginEditing(ui::TextView&) override;
    void textViewDidEndEditing(ui::TextView&) override;
    void textFieldDidBeginEditing(ui::TextField& field) override { editingTag = field.tag(); }
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    // Every typed character of the phone row goes into its item at once.
    void phoneChanged(ui::TextField& field);
    void tapGesture();
    void touchesBegan(ui::Point) override { tapGesture(); }
    void backTolast() override;
    void alertView(ui::AlertView&, int) override {}  // the success alert leads nowhere

    // Replaces row N's value and reloads that row.
    void refreshCell(int row, const std::string& text);

    // The value of a row: its item's. Cells come and go with scrolling and only show it.
    std::string rowText(int row) const;
    // The value field of a row's cell while the row is on screen.
    std::shared_ptr<ui::TextField> fieldOfRow(int row) const;
    bool isSubmitting() const { return submitting_; }

  private:
    void showAnswer(const std::optional<fnd::Value>& reply);
    ui::ViewPtr remarkView();
    ui::ViewPtr submitFooter();

    double setUpTime_ = 0;
    int editingTag = 0;
    bool submitting_ = false;
    ui::ViewPtr footer_;
};
