/*
 * Runs the agency booking form: text rows, a popover of services, a day picker and a submit
 * button. appointItems holds what the rows show and what is sent: choices enter through
 * refreshCell, the typed phone number through phoneChanged, and precontractClick reads them back
 * with rowText. Only the remark is read from its own text view. korvan fetches the services into
 * projArr, which feeds the popover and supplies the codes for the order. Both requests run in the
 * background and return to the main thread through a weak page, so the answer to a closed page is
 * dropped.
 */
#include "dealer/VQScheduleController.h"

#include "connection/JournalEvents.h"
#include "connection/MemberProfileKeys.h"
#include "connection/writeJournal.h"
#include "dealer/AgencyRules.h"
#include "dealer/DealerRequests.h"
#include "dealer/DealerViews.h"
#include "dealer/VQAppointCell.h"
#include "foundation/Clock.h"
#include "foundation/Dates.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "ui/Animation.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/NavigationStack.h"
#include "ui/PageDispatch.h"
#include "ui/Screen.h"
#include "widgets/Alerts.h"

namespace {

const ui::Color kBackground = ui::Color::rgb255(244, 249, 253);
constexpr double kPickerHeight = 260;
constexpr const char* kServiceCellId = "agencyServiceCell";

void writeEvent(const char* code) {
    writeJournal::writeJournalWithFirstNo(code, "");
}

}  // namespace

VQScheduleController::VQScheduleController()
    : BookingFormPage({agency::kRemarkPrompt, "submitBtn", agency::kSubmit}) {}

void VQScheduleController::viewDidLoad() {
    setTitle(agency::kFormTitle);
    writeEvent(journal::kSchedule);
    view()->setBackgroundColor(kBackground);
    setEdgesForExtendedLayout(ui::RectEdge::None);
    auto self = this->self<VQScheduleController>();
    tableView = ui::TableView::create(view()->bounds(), ui::TableStyle::Grouped);
    tableView->setName("tableView");
    tableView->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    tableView->setBackgroundColor(kBackground);
    tableView->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    view()->addSubview(tableView);
    MYactivity = dealerviews::addSpinner(view());
    // Taken once and before initData, which hands it to formRows.
    setUpTime_ = fnd::now();
    // The answer is handled in a block queued for the main thread, which cannot run until this
    // method has ended. By then initData has filled the rows that the answer writes into.
    korvan();
    initData();
    setbackbutton();
}

void VQScheduleController::korvan() {
    // The card is read here and captured by value, so the background block does not touch the
    // stored defaults.
    const auto card = fnd::defaults().object(member::kMemberCard);
    auto weak = weakSelf<VQScheduleController>();
    fnd::dispatchBackground([weak, card] {
        auto reply = DealerRequests::queryAgentServices(card);
        fnd::log("queryAgentServices is " +
                 (reply ? fnd::stringMember(*reply, "error") : std::string("(null)")));
        auto page = weak.lock();
        if (!page) return;
        ui::dispatchMainForPage(*page, [reply = std::move(reply)](VQScheduleController& p) {
            p.commissionDic = reply ? *reply : fnd::Value();
            if (!reply || fnd::stringMember(*reply, "error") != msg::kHttpSuccess) return;
            p.projArr = agency::serviceRows(DealerRequests::resultOf(reply));
            // The dealer row shows the name from the first service, and precontractClick takes the
            // dealer code from that same element, so the name shown and the code sent belong
            // together.
            if (!p.projArr.empty())
                p.refreshCell(agency::Dealer, fnd::stringMember(p.projArr[0], "DLR_NAME"));
            if (auto spinner = p.MYactivity.lock()) spinner->stopAnimating();
        });
    });
}

void VQScheduleController::initData() {
    auto& store = fnd::defaults();
    // A key that was never stored gives nullopt and not an empty string, so formRows can tell the
    // two apart.
    const auto text = [&](const char* key) -> std::optional<std::string> {
        if (!store.object(key)) return std::nullopt;
        return store.stringForKey(key);
    };
    appointItems = agency::formRows(text(member::kName), text(member::kPhone), setUpTime_);
    tableView->reloadData();
}

std::string VQScheduleController::rowText(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= appointItems.size()) return {};
    return fnd::stringMember(appointItems[static_cast<size_t>(row)], "appointContent");
}

// Gives null when there is no table or when the table returns no cell of this type for the row, so
// callers must check the result.
std::shared_ptr<ui::TextField> VQScheduleController::fieldOfRow(int row) const {
    auto cell =
        tableView ? std::dynamic_pointer_cast<VQAppointCell>(tableView->cellForRow({0, row})) : nullptr;
    return cell ? cell->appointField : nullptr;
}

// The item is changed before the reload, because the reload draws the cell from appointItems. A
// row outside the list is ignored, so nothing is written while the list is still empty.
void VQScheduleController::refreshCell(int row, const std::string& text) {
    if (row < 0 || static_cast<size_t>(row) >= appointItems.size()) return;
    appointItems[static_cast<size_t>(row)]["appointContent"] = text;
    tableView->reloadRows({{0, row}}, ui::RowAnimation::None);
}

int VQScheduleController::numberOfRows(ui::TableView&, int section) {
    return section == 0 ? static_cast<int>(appointItems.size()) : 0;
}

ui::TableViewCellPtr VQScheduleController::cellForRow(ui::TableView& table, const ui::IndexPath& ip) {
    auto cell =
        std::dynamic_pointer_cast<VQAppointCell>(table.dequeueReusableCell(VQAppointCell::kReuseIdentifier));
    if (!cell) cell = VQAppointCell::create();
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    const bool opens = ip.row == agency::Service || ip.row == agency::Date;
    cell->setAccessoryType(opens ? ui::CellAccessory::DisclosureIndicator : ui::CellAccessory::None);
    auto field = cell->appointField;
    // A field still being typed into keeps what it took (its item has it) before it shows another row.
    if (field->isFirstResponder()) field->resignFirstResponder();
    auto self = this->self<VQScheduleController>();
    // A cell may have served the phone row before. Without this removal, one that comes back to
    // that row would carry the handler twice.
    field->removeTarget(self, "phoneChanged:", ui::ControlEvent::EditingChanged);
    const bool phone = ip.row == agency::Phone;
    field->setEnabled(phone);
    // phoneChanged recognises the phone field by this tag.
    field->setTag(phone ? agency::Phone : 0);
    field->setDelegate(phone ? std::static_pointer_cast<ui::TextFieldDelegate>(self) : nullptr);
    if (phone)
        field->addTarget(self, "phoneChanged:", &VQScheduleController::phoneChanged,
                         ui::ControlEvent::EditingChanged);
    if (ip.row >= 0 && static_cast<size_t>(ip.row) < appointItems.size())
        cell->setDataDictionary(appointItems[static_cast<size_t>(ip.row)]);
    return cell;
}

void VQScheduleController::didSelectRow(ui::TableView&, const ui::IndexPath& ip) {
    // Editing ends on a tap in any section, before the picker or the popover opens, so the
    // keyboard does not stay up over them.
    tapGesture();
    if (ip.section != 0) return;
    if (ip.row == agency::Date) show();
    if (ip.row == agency::Service) servicesButtonClick();
}

void VQScheduleController::servicesButtonClick() {
    // An earlier popover is closed before its pointer is overwritten; afterwards the page could no
    // longer reach it.
    if (listView) listView->dismiss();
    auto self = this->self<VQScheduleController>();
    listView = ui::ListPopover::create(agency::kListTitle);
    listView->setName("listView");
    listView->setDataSource(std::static_pointer_cast<ui::ListPopoverDataSource>(self));
    listView->setDelegate(std::static_pointer_cast<ui::ListPopoverDelegate>(self));
    listView->show(view());
}

// The rows come straight from projArr, so a popover opened before korvan's answer has arrived has
// nothing to offer.
int VQScheduleController::numberOfRows(ui::ListPopover&) {
    return static_cast<int>(projArr.size());
}

ui::TableViewCellPtr VQScheduleController::cellForRow(ui::ListPopover& popover, const ui::IndexPath& ip) {
    auto cell = popover.dequeueReusableCell(kServiceCellId);
    const size_t row = static_cast<size_t>(ip.row);
    cell->textLabel()->setText(row < projArr.size() ? fnd::stringMember(projArr[row], "COMMISSION_NAME")
                                                    : "");
    // The choice is remembered by the page and not by the popover, so a newly made popover still
    // marks the service picked earlier.
    const bool chosen = selectedIndexPath && selectedIndexPath->row == ip.row;
    cell->imageView()->setImage(ui::Image::named(chosen ? agency::kSelectedImage : agency::kNormalImage));
    return cell;
}

void VQScheduleController::didSelectRow(ui::ListPopover& popover, const ui::IndexPath& ip) {
    const size_t row = static_cast<size_t>(ip.row);
    // The index is unsigned here, so a negative row is turned away by this test as well.
    if (row >= projArr.size()) return;
    selectedIndexPath = ip;
    if (auto cell = popover.cellForRow(ip))
        cell->imageView()->setImage(ui::Image::named(agency::kSelectedImage));
    const fnd::Value& service = projArr[row];
    // The three rows are filled from one element, so the name and both fees match. The name stored
    // here is also what precontractClick later turns back into a service code.
    refreshCell(agency::Service, fnd::stringMember(service, "COMMISSION_NAME"));
    refreshCell(agency::Charge, agency::feeText(fnd::member(service, "COMMISSION_CHARGE")));
    refreshCell(agency::Business, agency::feeText(fnd::member(service, "COMMISSION_BUSINESS_FEE")));
    popover.dismiss();
}

// Only the image changes; selectedIndexPath is left alone, as didSelectRow overwrites it with the
// new choice.
void VQScheduleController::didDeselectRow(ui::ListPopover& popover, const ui::IndexPath& ip) {
    if (auto cell = popover.cellForRow(ip))
        cell->imageView()->setImage(ui::Image::named(agency::kNormalImage));
}

void VQScheduleController::show() {
    if (remarkTextView) remarkTextView->resignFirstResponder();
    view()->setBackgroundColor(ui::Color::whiteColor());
    const auto screen = ui::screen::bounds();
    if (!myDatePicker) {
        // Fixed at the first opening: a page left open keeps that earliest day.
        myDatePicker =
            dealerviews::dayPicker({0, screen.height() - kPickerHeight, screen.width(), kPickerHeight},
                                   fnd::now() + agency::kDay, self<VQScheduleController>(),
                                   "datePickerDateChanged", &VQScheduleController::datePickerDateChanged);
        view()->addSubview(myDatePicker);
    } else {
        // The picker is kept between openings, so its frame, opacity and place in front are set
        // again here.
        myDatePicker->setFrame({0, view()->bounds().height() - 245, 320, kPickerHeight});
        myDatePicker->setAlpha(1);
        view()->bringSubviewToFront(myDatePicker);
    }
    // The buttons are placed from the top edge of the picker, so this must follow both branches
    // above, which settle its frame.
    dealerviews::remakePickerButtons(
        view(), self<VQScheduleController>(), myDatePicker->frame().y(), 270,
        dealerviews::PickerActions<VQScheduleController>{"cancelBtn", &VQScheduleController::pickerHide,
                                                         "confirmBtn", &VQScheduleController::confirm},
        cancelBtn, confirmBtn);
}

void VQScheduleController::confirm() {
    if (!myDatePicker) return;
    // The day is stored as text, with a four-digit year and two digits each for month and day, so
    // March reads 03. The order sends this same text.
    refreshCell(agency::Date, fnd::formatDate(myDatePicker->date(), "yyyy-MM-dd"));
    pickerHide();
}

void VQScheduleController::pickerHide() {
    // The buttons go but the picker object stays, so the next show finds it and takes the branch
    // for an existing picker.
    dealerviews::dropPickerButtons(cancelBtn, confirmBtn);
    if (!myDatePicker) return;
    dealerviews::hidePicker(myDatePicker, {0, 568, 320, kPickerHeight});
}

void VQScheduleController::precontractClick() {
    writeEvent(journal::kScheduleBook);
    // One order at a time: a tap while one is on its way sends nothing.
    if (submitting_) return;
    const std::string service = rowText(agency::Service);
    const std::string remark = remarkTextView ? remarkTextView->text() : std::string();
    // Checked before submitting_ is set, so a refused form can be corrected and submitted again at
    // once.
    if (auto failure = agency::submitFailure(service, remark)) {
        widgets::showAlert(failure->title, failure->message, nullptr);
        return;
    }
    if (auto spinner = MYactivity.lock()) spinner->startAnimating();
    // Set here and cleared in showAnswer, both on the main thread, so the flag needs no lock.
    submitting_ = true;
    if (submitBtn) submitBtn->setEnabled(false);

    auto& store = fnd::defaults();
    // The conditional yields a temporary copy, and binding it to a reference keeps it alive to the
    // end of the method, so dealerCode may point into it.
    const fnd::Value& first = projArr.empty() ? fnd::Value() : projArr[0];
    const fnd::Value& dealerCode = fnd::member(first, "DLR_CODE");
    // The values are matched by position, so their order must follow the order AgentOrder expects.
    // The dealer code is sent as text, or as nothing when the first service holds none.
    DealerRequests::AgentOrder order{store.object(member::kMemberCard),
                                     store.object(member::kIsMember),
                                     fnd::Value(rowText(agency::Phone)),
                                     fnd::Value(rowText(agency::Date)),
                                     fnd::holdsValue(dealerCode)
                                         ? DealerRequests::Field(fnd::Value(fnd::textOf(dealerCode)))
                                         : std::nullopt,
                                     fnd::Value(rowText(agency::Name)),
                                     fnd::Value(remark),
                                     agency::serviceCodeFor(projArr, service),
                                     fnd::Value(service)};
    auto weak = weakSelf<VQScheduleController>();
    // The order is captured by value, so edits made to the form while it is on its way do not
    // change what is sent.
    fnd::dispatchBackground([weak, order] {
        auto reply = DealerRequests::submitAgentBooking(order);
        auto page = weak.lock();
        if (!page) return;
        ui::dispatchMainForPage(*page,
                                [reply = std::move(reply)](VQScheduleController& p) { p.showAnswer(reply); });
    });
}

void VQScheduleController::showAnswer(const std::optional<fnd::Value>& reply) {
    dataDic = reply ? *reply : fnd::Value();
    // The flag and the button are released for every answer, including a missing reply, so a
    // failed order can be tried again.
    submitting_ = false;
    if (submitBtn) submitBtn->setEnabled(true);
    if (auto spinner = MYactivity.lock()) spinner->stopAnimating();
    // Only a successful booking gives the alert a delegate and a tag. Closing the alert of a
    // failed one calls nothing back on this page, and the form keeps its entries.
    const auto answer = agency::answerFor(reply);
    auto self = this->self<VQScheduleController>();
    auto alert = ui::AlertView::create(
        std::nullopt, answer.message,
        answer.booked ? std::static_pointer_cast<ui::AlertViewDelegate>(self) : nullptr, "确定");
    if (answer.booked) alert->setTag(agency::kBookedTag);
    alert->show();
}

bool VQScheduleController::textViewShouldBeginEditing(ui::TextView&) {
    if (remarkField) remarkField->setPlaceholder("");
    return true;
}

// The prompt is the placeholder of remarkField and not part of the text view, so it is cleared
// when editing begins and put back here only if nothing was written.
void VQScheduleController::textViewDidEndEditing(ui::TextView& textView) {
    if (remarkField && textView.text().empty()) remarkField->setPlaceholder(agency::kRemarkPrompt);
}

// Takes the text once more when the field loses focus, which cellForRow also brings about before
// it gives the cell to another row.
void VQScheduleController::textFieldDidEndEditing(ui::TextField& field) {
    phoneChanged(field);
}

// Writes straight into the item and does not use refreshCell, as reloading the row at every
// keystroke would redraw the cell being typed in.
void VQScheduleController::phoneChanged(ui::TextField& field) {
    if (field.tag() == agency::Phone && static_cast<size_t>(agency::Phone) < appointItems.size())
        appointItems[static_cast<size_t>(agency::Phone)]["appointContent"] = field.text();
}

bool VQScheduleController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

void VQScheduleController::tapGesture() {
    // The phone field is looked up through the table each time, since its cell can be reused; with
    // no cell there is no field to close.
    if (auto field = fieldOfRow(agency::Phone)) field->resignFirstResponder();
    if (remarkTextView) remarkTextView->resignFirstResponder();
}

void VQScheduleController::backTolast() {
    writeEvent(journal::kScheduleBack);
    // Going back does not call off an order on its way; its block holds the page weakly and drops
    // the reply if the page is gone.
    VQPage::backTolast();
}
