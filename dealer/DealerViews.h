#pragma once
// Views the dealer pages share: the white backdrop sized like a background image that is not
// shown, the centred spinner, the alert with the single button "确定", the day picker and its
// two buttons, the mileage list's rows, and a booking form's remark box and submit footer.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/ImageView.h"
#include "ui/ListPopover.h"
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
// A date picker's "取消" or "确定" button: a black title in the normal and highlighted states.
ui::ButtonPtr pickerButton(const char* title, const char* name, const ui::Rect& frame);

// A row of the mileage list "请选择": its text and the round image, marked for `marked`.
ui::TableViewCellPtr mileageCell(ui::ListPopover& list, const ui::IndexPath& ip,
                                 const std::vector<std::string>& rows, std::optional<int> marked);
// Shows a shown row of the mileage list as marked or not.
void markMileageRow(ui::ListPopover& list, const ui::IndexPath& ip, bool marked);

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

}  // namespace dealerviews
