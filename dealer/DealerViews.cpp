/*
 * Builds and updates the small views the booking pages share, mostly as free functions that keep
 * no state of their own. A picker and its two buttons belong to the page, which passes them back
 * in to be moved, hidden or dropped. The mileage list is the exception: it holds its rows and the
 * last choice, acts as both data source and delegate of each popover it shows, and passes chosen
 * labels to the page through callbacks.
 */
#include "dealer/DealerViews.h"

#include <algorithm>

#include "dealer/BookingChecks.h"
#include "ui/Animation.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Layer.h"
#include "ui/Rasterizer.h"
#include "ui/Screen.h"
#include "ui/Text.h"

namespace dealerviews {

namespace {
// Small enough that the whole remark prompt fits its 60 points.
constexpr double kRemarkPromptSize = 14;
constexpr double kPickerHideDuration = 0.5;
// The gap a value-1 cell leaves between its title and its detail.
constexpr double kTitleValueGap = 6;
}  // namespace

// When the image cannot be found the backdrop has zero size, so it covers nothing, but the view is
// still inserted. Index 0 puts it behind subviews that are already there, so the call may come
// after them.
void addBackdrop(const ui::ViewPtr& view, const std::string& imageName) {
    auto image = ui::Image::named(imageName);
    auto backdrop = ui::ImageView::create(ui::Rect({0, 0}, image ? image->size() : ui::Size{0, 0}));
    backdrop->setName("backdrop");
    backdrop->setBackgroundColor(ui::Color::whiteColor());
    view->insertSubview(backdrop, 0);
}

std::string bookingBackdropName() {
    return ui::screen::isShort() ? "acbg4.png" : "acbg5.png";
}

ui::ActivityIndicatorPtr addSpinner(const ui::ViewPtr& view) {
    auto spinner = ui::ActivityIndicator::create();
    spinner->setName("indicator");
    const ui::Rect b = view->bounds();
    // The centre is worked out once from the bounds: a 320 x 480 view puts the spinner at (150,
    // 230). The view needs its final size before this call, as nothing here moves the spinner
    // later.
    spinner->setFrame({b.width() / 2 - 10, b.height() / 2 - 10, 20, 20});
    spinner->setHidesWhenStopped(true);
    view->addSubview(spinner);
    spinner->startAnimating();
    return spinner;
}

ui::DatePickerPtr dayPicker(const ui::Rect& frame, double earliest) {
    auto picker = ui::DatePicker::create(frame);
    picker->setName("myDatePicker");
    picker->setMode(ui::DatePicker::Mode::Date);
    picker->setBackgroundColor(ui::Color::whiteColor());
    picker->setMinimumDate(earliest);
    return picker;
}

void reshowPicker(ui::DatePicker& picker, const ui::Rect& frame) {
    // The running hide has to go before the frame and alpha are set, or it could go on drawing the
    // picker on its way out over the new values.
    picker.layer()->removeAllAnimations();
    picker.setFrame(frame);
    picker.setAlpha(1);
}

void hidePicker(const ui::DatePickerPtr& picker, const ui::Rect& hidden, std::function<void(bool)> done) {
    // The block holds its own reference to the picker and a copy of the target frame, so neither
    // depends on the caller's variables still existing when it runs.
    ui::animate(
        kPickerHideDuration,
        [picker, hidden] {
            picker->setFrame(hidden);
            picker->setAlpha(0);
        },
        std::move(done));
}

void removePickerButtons(const ui::ButtonPtr& cancel, const ui::ButtonPtr& confirm) {
    // Either button may be null, as both are before a picker is first opened; a null one is
    // skipped.
    for (const auto& button : {cancel, confirm})
        if (button) button->removeFromSuperview();
}

// The parameters are references to the caller's own pointers, so those read null afterwards and a
// second call does nothing.
void dropPickerButtons(ui::ButtonPtr& cancel, ui::ButtonPtr& confirm) {
    removePickerButtons(cancel, confirm);
    cancel.reset();
    confirm.reset();
}

ui::ButtonPtr pickerButton(const char* title, const char* name, const ui::Rect& frame) {
    auto button = ui::Button::create(ui::Button::Type::Custom, frame);
    button->setName(name);
    for (auto state : {ui::ControlState::Normal, ui::ControlState::Highlighted}) {
        button->setTitle(std::string(title), state);
        button->setTitleColor(ui::Color::blackColor(), state);
    }
    return button;
}

void BookingValueCell::layoutSubviews() {
    // The base class places the title and detail first; the frames read below are its results.
    ui::TableViewCell::layoutSubviews();
    const auto& value = detailTextLabel();
    if (!value || value->text().empty()) return;
    const ui::Rect fitted = value->frame();
    const ui::LabelPtr& title = textLabel();
    // The detail may grow leftwards from its fitted right edge until 6 points from the title. With
    // a fitted detail from 200 to 300 and a title ending at 90, room is 300 - 96 = 204. Text drawn
    // 120 wide then starts at 180, while text drawn 230 wide is held to 204 and starts at 96.
    const double room = fitted.maxX() - (title ? title->frame().maxX() + kTitleValueGap : 0);
    double drawn = 0;
    for (char32_t c : ui::text::decode(value->text())) drawn += ui::raster::drawnAdvance(c, value->font());
    // A title reaching past the detail makes room negative; raising it to 0 keeps the upper bound
    // from falling below the lower one, which std::clamp requires.
    const double width = std::clamp(drawn, 0.0, std::max(room, 0.0));
    // At least the fitted width, so that the label does not cut what the table measures wider.
    value->setFrame({fitted.maxX() - width, fitted.y(), std::max(width, fitted.width()), fitted.height()});
}

namespace {
constexpr const char* kMarkedImage = "fs_main_login_selected.png";
constexpr const char* kPlainImage = "fs_main_login_normal.png";
}  // namespace

ui::TableViewCellPtr mileageCell(ui::ListPopover& list, const ui::IndexPath& ip,
                                 const std::vector<std::string>& rows, std::optional<int> marked) {
    auto cell = list.dequeueReusableCell("identifier");
    // A row outside the list returns the cell as dequeued, with its text and image untouched.
    if (ip.row < 0 || ip.row >= static_cast<int>(rows.size())) return cell;
    cell->textLabel()->setText(rows[static_cast<size_t>(ip.row)]);
    // The image is set for plain rows too, because a reused cell may still carry another row's
    // mark. With nothing chosen, the empty optional equals no row and all rows are plain.
    cell->imageView()->setImage(ui::Image::named(marked == ip.row ? kMarkedImage : kPlainImage));
    return cell;
}

void markMileageRow(ui::ListPopover& list, const ui::IndexPath& ip, bool marked) {
    // There is a cell to change only while the row is on screen; other rows get their image from
    // mileageCell when they are next built.
    if (auto cell = list.cellForRow(ip))
        cell->imageView()->setImage(ui::Image::named(marked ? kMarkedImage : kPlainImage));
}

MileageList::MileageList(std::vector<std::string> rows, Handler chosen, Handler unmarked)
    : arr_(std::move(rows)), chosen_(std::move(chosen)), unmarked_(std::move(unmarked)) {}

ui::ListPopoverPtr MileageList::show(const std::string& name, const ui::ViewPtr& over) {
    auto list = ui::ListPopover::create("请选择");
    list->setName(name);
    // The object must already be owned by a shared_ptr, otherwise shared_from_this throws.
    auto me = shared_from_this();
    list->setDataSource(me);
    list->setDelegate(me);
    list->show(over);
    return list;
}

// The pointer leads into arr_, which does not change after construction, so it stays valid as long
// as this object. Null means the row is out of range, and both selection handlers then skip their
// callbacks.
const std::string* MileageList::label(const ui::IndexPath& ip) const {
    if (ip.row < 0 || ip.row >= static_cast<int>(arr_.size())) return nullptr;
    return &arr_[static_cast<size_t>(ip.row)];
}

ui::TableViewCellPtr MileageList::cellForRow(ui::ListPopover& list, const ui::IndexPath& ip) {
    return mileageCell(list, ip, arr_, selectedIndexPath);
}

void MileageList::didSelectRow(ui::ListPopover& list, const ui::IndexPath& ip) {
    const std::string* text = label(ip);
    if (!text) return;
    // The choice is stored before the callback runs, so a page reading selectedIndexPath there
    // sees the new row. The list is dismissed last, after the page has taken the label.
    selectedIndexPath = ip.row;
    markMileageRow(list, ip, true);
    if (chosen_) chosen_(*text);
    list.dismiss();
}

void MileageList::didDeselectRow(ui::ListPopover& list, const ui::IndexPath& ip) {
    markMileageRow(list, ip, false);
    if (const std::string* text = label(ip); text && unmarked_) unmarked_(*text);
}

RemarkBox remarkBox(const std::string& prompt, const std::shared_ptr<ui::TextViewDelegate>& delegate) {
    RemarkBox box;
    box.text = ui::TextView::create();
    box.text->setFrame({0, 0, ui::screen::bounds().width(), 100});
    box.text->setName("remarkTextView");
    box.text->setBackgroundColor(ui::Color::whiteColor());
    box.text->setFont(ui::Font::boldSystem(17));
    box.text->setTextColor(ui::Color::blackColor());
    box.text->setDelegate(delegate);
    box.prompt = ui::TextField::create({0, 0, 60, 21});
    box.prompt->setName("remarkField");
    box.prompt->setFont(ui::Font::system(kRemarkPromptSize));
    box.prompt->setPlaceholder(prompt);
    // The prompt lies on top of the text view; with interaction off, a tap on it reaches the text
    // view and starts editing.
    box.prompt->setUserInteractionEnabled(false);
    box.text->addSubview(box.prompt);
    return box;
}

SubmitFooter submitFooter(const char* name, const std::string& title) {
    const double width = ui::screen::bounds().width();
    SubmitFooter footer;
    footer.view = ui::View::create({0, 0, width, 50});
    footer.view->setBackgroundColor(ui::Color::rgb255(244, 249, 253));
    // On a 320-point screen the button is 280 wide, from 20 to 300, and ends at 47 of the strip's
    // 50 points.
    footer.button = ui::Button::create(ui::Button::Type::System, {20, 3, width - 40, 44});
    footer.button->setName(name);
    footer.button->setTitle(title);
    footer.button->setTitleColor(ui::Color::whiteColor());
    footer.button->setBackgroundColor(ui::Color::rgb255(0, 174, 239));
    footer.view->addSubview(footer.button);
    return footer;
}

// A null result means the caller has nothing more to do, including when the form has already been
// popped here. Only a non-null stack asks the caller to open the bookings list.
std::shared_ptr<ui::NavigationStack> afterBookingSuccess(const ui::Page& form, const ui::AlertView& alert,
                                                         int buttonIndex, bool& fromUpInfo) {
    if (alert.tag() != booking::kSuccessTag || buttonIndex != 0) return nullptr;
    auto nav = form.navigationController();
    if (!nav) return nullptr;
    if (fromUpInfo) {
        // The flag is cleared only once there is a stack to pop; without one it keeps its value.
        fromUpInfo = false;
        nav->popViewControllerAnimated(true);
        return nullptr;
    }
    return nav;
}

}  // namespace dealerviews
