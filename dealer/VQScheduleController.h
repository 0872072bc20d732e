#pragma once
// "代办预约": a member orders an agency service from the member's own dealer. The page fetches
// the dealer and its priced services, lets the user pick one (its two fees show), takes a
// contact phone, a completion date and a remark of at most 50 characters, and sends the order.
// The booking tab's row and the home tile open it for members only. The form's values live in
// its row items; the table reuses cells across rows, so no cell's field is held.

#include <memory>
#include <optional>
#include <string>

#include "dealer/BookingFormPage.h"
#include "foundation/Value.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/ImageView.h"
#include "ui/ListPopover.h"

class VQScheduleController : public BookingFormPage,
                             public ui::ListPopoverDataSource,
                             public ui::ListPopoverDelegate,
                             public ui::TextFieldDelegate,
                             public ui::AlertViewDelegate {
  public:
    static constexpr const char* kClassName = "VQScheduleController";

    VQScheduleController();

    fnd::Value commissionDic;                  // the services reply, whole
    fnd::Value projArr = fnd::Value::array();  // the service rows
    fnd::Value appointItems = fnd::Value::array();
    std::optional<ui::IndexPath> selectedIndexPath;
    fnd::Value dataDic;  // the order's reply

    ui::ListPopoverPtr listView;
    ui::DatePickerPtr myDatePicker;
    std::shared_ptr<ui::Button> cancelBtn, confirmBtn;
    std::weak_ptr<ui::ActivityIndicator> MYactivity;

    void viewDidLoad() override;
    void korvan();
    void initData();

    // The rows; the boxes under them are the shared form's.
    int numberOfRows(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView&, const ui::IndexPath& ip) override;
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

    void precontractClick() override;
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

    double setUpTime_ = 0;
    int editingTag = 0;
    bool submitting_ = false;
};
