#pragma once
// Views the dealer pages share: the white backdrop sized like a background image that is not
// shown, the centred spinner, the alert with the single button "确定", the day picker and its
// two buttons, the mileage list and its rows, and a booking form's remark box and submit footer.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/ImageView.h"
#include "ui/ListPopover.h"
#include "ui/NavigationStack.h"
#include "ui/Page.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace dealerviews {

// A white image view the size of the bundle image `imageName` (without showing it), behind
// every other view of `view`.
void addBackdrop(const ui::ViewPtr& view, const std::string& imageName);
// The background image of the booking pages: "acbg4.png" below 568 points, else "acbg5.png".
std::string bookingBackdropName();
// A 20 x 20 spinner centred in `view`, hidden when stopped, turning.
ui::ActivityIndicatorPtr addSpinner(const ui::ViewPtr& view);

// The booking pages' day picker "myDatePicker": days only, on white, none before `earliest`.
ui::DatePickerPtr dayPicker(const ui::Rect& frame, double earliest);
// The same, telling `page` of every turn of the wheels through `action`.
template <class P>
ui::DatePickerPtr dayPicker(const ui::Rect& frame, double earliest, const std::shared_ptr<P>& page,
                            const char* action, void (P::*changed)()) {
    auto picker = dayPicker(frame, earliest);
    picker->addTarget(page, action, changed, ui::ControlEvent::ValueChanged);
    return picker;
}
// Brings a hidden day picker back whole at `frame`: a hide still running ends here.
void reshowPicker(ui::DatePicker& picker, const ui::Rect& frame);
// Slides the day picker to `hidden` while it fades out, over half a second; `done` runs after.
void hidePicker(const ui::DatePickerPtr& picker, const ui::Rect& hidden, std::function<void(bool)> done = {});

// A date picker's "取消" or "确定" button: a black title in the normal and highlighted states.
ui::ButtonPtr pickerButton(const char* title, const char* name, const ui::Rect& frame);
// Takes the picker's buttons away from where they are shown.
void removePickerButtons(const ui::ButtonPtr& cancel, const ui::ButtonPtr& confirm);
// The same, and lets go of them.
void dropPickerButtons(ui::ButtonPtr& cancel, ui::ButtonPtr& confirm);

// A page's two picker buttons: their names and what they do.
template <class P>
struct PickerActions {
    const char* cancelName;
    void (P::*cancel)();
    const char* confirmName;
    void (P::*confirm)();
};
// Makes the picker's "取消" and "确定" buttons anew, 50 x 30 on the picker's top edge `y` ("取消"
// at the left edge, "确定" at `confirmX`), each sending its action to `page` by its own name, on
// top of `parent`; the old ones are taken away first.
template <class P>
void remakePickerButtons(const ui::ViewPtr& parent, const std::shared_ptr<P>& page, double y, double confirmX,
                         const PickerActions<P>& actions, ui::ButtonPtr& cancel, ui::ButtonPtr& confirm) {
    removePickerButtons(cancel, confirm);
    const auto make = [&](const char* title, const char* name, double x, void (P::*action)()) {
        auto button = pickerButton(title, name, {x, y, 50, 30});
        button->addTarget(page, name, action, ui::ControlEvent::TouchUpInside);
        parent->addSubview(button);
        return button;
    };
    cancel = make("取消", actions.cancelName, 0, actions.cancel);
    confirm = make("确定", actions.confirmName, confirmX, actions.confirm);
}

// A row of the booking lists: a value-1 cell whose detail, left-aligned, ends at the row's right
// margin as the font draws it. The cell fits the detail to widths measured from a table, which
// the font's digits and Latin letters exceed, so their ends would run towards the screen edge.
class BookingValueCell : public ui::TableViewCell {
  public:
    explicit BookingValueCell(std::string reuseIdentifier)
        : ui::TableViewCell(ui::CellStyle::Value1, std::move(reuseIdentifier)) {}
    void layoutSubviews() override;
};

// A row of the mileage list "请选择": its text and the round image, marked for `marked`.
ui::TableViewCellPtr mileageCell(ui::ListPopover& list, const ui::IndexPath& ip,
                                 const std::vector<std::string>& rows, std::optional<int> marked);
// Shows a shown row of the mileage list as marked or not.
void markMileageRow(ui::ListPopover& list, const ui::IndexPath& ip, bool marked);
// The booking pages' mileage list "请选择" as its rows and its chooser: each row its label and the
// round image, the row last chosen marked. Choosing a row marks it, hands its label to `chosen`
// and closes the list. A page keeps one across openings, so each opening shows the last choice.
class MileageList : public ui::ListPopoverDataSource,
                    public ui::ListPopoverDelegate,
                    public std::enable_shared_from_this<MileageList> {
  public:
    using Handler = std::function<void(const std::string& label)>;
    // `unmarked` hears the label of a row taken back, where a page shows that.
    MileageList(std::vector<std::string> rows, Handler chosen, Handler unmarked = {});

    // A new list named `name`, shown over `over`.
    ui::ListPopoverPtr show(const std::string& name, const ui::ViewPtr& over);
    std::optional<int> selectedIndexPath;  // the row last chosen

    int numberOfRows(ui::ListPopover&) override { return static_cast<int>(arr_.size()); }
    ui::TableViewCellPtr cellForRow(ui::ListPopover& list, const ui::IndexPath& ip) override;
    void didSelectRow(ui::ListPopover& list, const ui::IndexPath& ip) override;
    void didDeselectRow(ui::ListPopover& list, const ui::IndexPath& ip) override;

  private:
    const std::string* label(const ui::IndexPath& ip) const;
    std::vector<std::string> arr_;
    Handler chosen_, unmarked_;
};

// The remark box of a booking form's table: a white text view "remarkTextView" as wide as the
// screen and 100 high, bold 17-point black text, holding the untouchable field "remarkField"
// that shows `prompt` until a remark is typed (each page decides how it hides it).
struct RemarkBox {
    std::shared_ptr<ui::TextView> text;
    std::shared_ptr<ui::TextField> prompt;
};
RemarkBox remarkBox(const std::string& prompt, const std::shared_ptr<ui::TextViewDelegate>& delegate);

// The submit footer of a booking form's table: a 50-high strip in the forms' pale background
// holding a blue button (20 points in from each side) with the white `title`; the caller adds
// the button's target.
struct SubmitFooter {
    ui::ViewPtr view;
    ui::ButtonPtr button;
};
SubmitFooter submitFooter(const char* name, const std::string& title);

// The first button of a booking's success alert: back to the page the form was opened from (when
// `fromUpInfo`, which it clears), else the navigation stack to open the bookings list on; nothing
// for any other alert or button, or without a stack.
std::shared_ptr<ui::NavigationStack> afterBookingSuccess(const ui::Page& form, const ui::AlertView& alert,
                                                         int buttonIndex, bool& fromUpInfo);

}  // namespace dealerviews
