/*
 * Runs the violation form from filling its rows to showing the result. initData builds the row
 * values, cellForRow draws them, and viewDidAppear picks out the text fields that submit later
 * reads. submit checks the input, locks the button and sends the request; getData or error then
 * returns to the main thread, shows the outcome and unlocks the button through finishRequest.
 * Found violations are stored in dataSoure first and handed to the details page in
 * prepareForSegue. The keyboard and the type picker take turns: opening one puts the other away.
 */
#include "owner/VQViolationQueryController.h"

#include "connection/JournalEvents.h"
#include "connection/Messages.h"
#include "connection/ProfileFile.h"
#include "connection/SessionKeys.h"
#include "connection/analytical.h"
#include "connection/defaultSocket.h"
#include "connection/writeJournal.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "owner/OwnerColors.h"
#include "owner/ViolationInfomationTableViewController.h"
#include "owner/ViolationRules.h"
#include "ui/AlertView.h"
#include "ui/Color.h"
#include "ui/Constraints.h"
#include "ui/NavigationStack.h"
#include "ui/PageDispatch.h"
#include "ui/Screen.h"

namespace {

bool loggedIn() {
    // Read from the user defaults on each call, so a login or logout is seen at the next use. A
    // value other than 0 counts as logged in.
    return fnd::defaults().integerForKey(session::kLoggedInKey) != 0;
}

}  // namespace

// ---- VQViolationCell ----

void VQViolationCell::setUp() {
    TableViewCell::setUp();
    addSubviews();
    defineLayout();
}

void VQViolationCell::addSubviews() {
    appointNameLab = ui::Label::create();
    appointNameLab->setName("appointNameLab");
    appointNameLab->setFont(ui::Font::system(17));
    appointNameLab->setTextColor(ui::Color::blackColor());
    contentView()->addSubview(appointNameLab);
    appointField = ui::TextField::create();
    appointField->setName("appointField");
    appointField->setBorderStyle(ui::TextBorderStyle::None);
    appointField->setTextColor(ui::Color::blackColor());
    appointField->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    contentView()->addSubview(appointField);
}

void VQViolationCell::defineLayout() {
    appointNameLab->makeConstraints([](ui::ConstraintMaker& make) {
        make.width().equalTo(110);
        make.height().equalTo(34);
        make.top().equalTo(5);
        make.left().equalTo(10);
    });
    auto label = appointNameLab;
    appointField->makeConstraints([&](ui::ConstraintMaker& make) {
        make.width().equalTo(180);
        make.height().equalTo(34);
        make.top().equalTo(5);
        // The field starts at 10 + 110 + 10 = 130 and, being 180 wide, ends at 310.
        make.left().equalTo(ui::rightOf(label)).offset(10);
    });
}

void VQViolationCell::setDataDictionary(const fnd::Value& dic) {
    dataDictionary = dic;
    const std::string caption = fnd::stringMember(dic, violation::kNameKey);
    // The type is filled in by the picker's block in chooseType, so typing is turned off for this
    // row.
    if (caption == violation::kTypeCaption) appointField->setEnabled(false);
    appointNameLab->setText(caption);
    const std::string content = fnd::stringMember(dic, violation::kContentKey);
    // The difference matters to submit, which reads only the field's text: a logged-in user's
    // values are sent as they stand, while a guest's placeholder does not count as input.
    if (loggedIn())
        appointField->setText(content);
    else
        appointField->setPlaceholder(content);
}

// ---- VQViolationQueryController ----

void VQViolationQueryController::loadView() {
    // The table is the page's whole view, which is what lets tableView cast view() back to a
    // table.
    auto table = ui::TableView::create(ui::screen::bounds(), ui::TableStyle::Grouped);
    table->setName("tableView");
    table->setBackgroundColor(owner::kBackground);
    setView(table);
}

std::shared_ptr<ui::TableView> VQViolationQueryController::tableView() {
    return std::dynamic_pointer_cast<ui::TableView>(view());
}

void VQViolationQueryController::viewDidLoad() {
    writeJournal::writeJournalWithFirstNo(journal::kViolationQuery, "");
    setTitle(violation::kSceneId);
    setHidesBottomBarWhenPushed(true);
    auto table = tableView();
    auto self = this->self<VQViolationQueryController>();
    table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));

    auto spinner = ui::ActivityIndicator::create();
    spinner->setName("MYactivity");
    const auto bounds = table->bounds();
    // Centres the 20 by 20 spinner by stepping back half its size: in bounds of 320 by 480 it sits
    // at 150, 230.
    spinner->setFrame({bounds.width() / 2 - 10, bounds.height() / 2 - 10, 20, 20});
    spinner->setHidesWhenStopped(true);
    spinner->setHidden(true);
    table->addSubview(spinner);
    // The table owns the spinner as a subview and the page holds only a weak pointer, so each use
    // has to lock it first.
    MYactivity = spinner;

    // Emptied so that cellForRow can register the first four cells afresh.
    cellAry.clear();
    objectAry.clear();
    initData();
    setbackbutton();
}

void VQViolationQueryController::initData() {
    // The login state is read once, so that the member values and the rows below are built for the
    // same kind of user.
    const bool in = loggedIn();
    if (in) {
        loginDataDic = ProfileFile::read().value_or(fnd::Value::object());
        engineNo = violation::lastSix(fnd::stringMember(loginDataDic, "engineNo"));
        vinNo = violation::lastSix(fnd::stringMember(loginDataDic, "vin"));
        carNo = fnd::stringMember(loginDataDic, "carNo");
        carType = violation::kDefaultType;
    }
    // For a guest loginDataDic is still the empty object it started as.
    appointItems = violation::formRows(in, loginDataDic);
}

void VQViolationQueryController::viewDidAppear(bool) {
    auto table = tableView();
    auto self = this->self<VQViolationQueryController>();
    // The order must follow the rows of the form: 0 plate, 1 type, 2 VIN, 3 engine number. With
    // another order submit would read the wrong field.
    std::shared_ptr<ui::TextField>* fields[] = {&carNoField, &carTypeField, &vinNOField, &engineNOField};
    for (int row = 0; row < 4; ++row) {
        auto cell = std::dynamic_pointer_cast<VQViolationCell>(table->cellForRow(ui::IndexPath{0, row}));
        // The table may have no cell for a row; the field pointer then keeps its earlier value,
        // which can be null. That is why the users of these pointers test them first.
        if (!cell) continue;
        *fields[row] = cell->appointField;
        cell->appointField->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self));
    }
}

void VQViolationQueryController::viewWillDisappear(bool) {
    // The picker is shown through its own show() and is not added to this page's view, so it has
    // to be hidden separately when the page goes.
    hidePicker();
}

void VQViolationQueryController::backTolast() {
    writeJournal::writeJournalWithFirstNo(journal::kViolationBack, "");
    VQPage::backTolast();
}

int VQViolationQueryController::numberOfRows(ui::TableView&, int) {
    return static_cast<int>(appointItems.size());
}

ui::TableViewCellPtr VQViolationQueryController::cellForRow(ui::TableView& table, const ui::IndexPath& ip) {
    auto cell =
        std::dynamic_pointer_cast<VQViolationCell>(table.dequeueReusableCell(VQViolationCell::kReuseId));
    if (!cell) cell = ui::make<VQViolationCell>(ui::CellStyle::Default, VQViolationCell::kReuseId);
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    const fnd::Value& item = appointItems.at(static_cast<size_t>(ip.row));
    if (fnd::stringMember(item, violation::kNameKey) == violation::kTypeCaption)
        cell->setAccessoryType(ui::CellAccessory::DisclosureIndicator);
    cell->setDataDictionary(item);
    // The first four cells handed out are kept alive here and get the delegate at once.
    // viewDidAppear sets it again for the cells then found in rows 0 to 3.
    if (cellAry.size() < 4) {
        cellAry.push_back(cell);
        auto self = this->self<VQViolationQueryController>();
        cell->appointField->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self));
    }
    return cell;
}

ui::ViewPtr VQViolationQueryController::viewForFooter(ui::TableView&, int) {
    const double width = ui::screen::bounds().width();
    auto footer = ui::View::create({0, 0, width, 50});
    footer->setBackgroundColor(owner::kBackground);
    auto button = ui::Button::create(ui::Button::Type::System, {20, 5, width - 40, 40});
    button->setName("submitBtn");
    button->setBackgroundColor(owner::kBlue);
    button->setTitle(kSubmitTitle);
    button->setTitleColor(ui::Color::whiteColor());
    auto self = this->self<VQViolationQueryController>();
    button->addTarget(
        self, "submit", [](VQViolationQueryController& page) { page.submit(); },
        ui::ControlEvent::TouchUpInside);
    // A footer made again keeps the state of a request in flight.
    if (submitBtn && !submitBtn->isEnabled()) {
        button->setEnabled(false);
        button->setBackgroundColor(ui::Color::lightGrayColor());
    }
    footer->addSubview(button);
    submitBtn = button;
    return footer;
}

void VQViolationQueryController::didSelectRow(ui::TableView&, const ui::IndexPath& ip) {
    // Guards the lookup below against an index outside the form; of the valid rows, only the type
    // row opens the picker.
    if (ip.row < 0 || static_cast<size_t>(ip.row) >= appointItems.size()) return;
    if (fnd::stringMember(appointItems[static_cast<size_t>(ip.row)], violation::kNameKey) !=
        violation::kTypeCaption)
        return;
    chooseType();
}

void VQViolationQueryController::chooseType() {
    // Closes the keyboard before the picker opens. carTypeField is left out because it takes no
    // typing, and a field not yet found by viewDidAppear is skipped.
    for (const auto& field : {carNoField, vinNOField, engineNOField})
        if (field) field->resignFirstResponder();
    pickerView = VQChoicePickerView::create();
    pickerView->setName("pickerView");
    pickerView->setSourceKind(violation::kTypePickerList);
    objectAry.push_back(pickerView);
    // Keeps one picker at a time. The first tap leaves one entry and hides nothing; the second
    // makes two, so the older one is hidden and removed, and one entry remains.
    if (objectAry.size() > 1) {
        objectAry.front()->hide();
        objectAry.erase(objectAry.begin());
    }
    // The page owns the picker and the picker holds the block. A strong pointer in the block would
    // close that ring and keep both alive.
    auto weak = weakSelf<VQViolationQueryController>();
    pickerView->setBlock([weak](VQChoicePickerView&, ui::Button&, const ui::LabelPtr& result) {
        auto page = weak.lock();
        if (page && page->carTypeField && result) page->carTypeField->setText(result->text());
    });
    pickerView->show();
}

void VQViolationQueryController::hidePicker() {
    // pickerView is not reset after hiding, so hide() can reach the same picker more than once.
    if (pickerView) pickerView->hide();
}

void VQViolationQueryController::textFieldDidBeginEditing(ui::TextField&) {
    // The counterpart of chooseType: starting to type puts the picker away.
    hidePicker();
}

bool VQViolationQueryController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

void VQViolationQueryController::submit() {
    writeJournal::writeJournalWithFirstNo(journal::kViolationSubmit, "");
    // A field that was never found reads as an empty string, so missingFields judges it like one
    // left blank.
    const std::string plate = carNoField ? carNoField->text() : "";
    const std::string vin = vinNOField ? vinNOField->text() : "";
    const std::string engine = engineNOField ? engineNOField->text() : "";
    const auto missing = violation::missingFields(plate, vin, engine);
    if (!missing.empty()) {
        // m.field is an index into this array, so the order must match the arguments of
        // missingFields: 0 plate, 1 VIN, 2 engine number. The type row has no place here, unlike
        // in viewDidAppear.
        const std::shared_ptr<ui::TextField> fields[] = {carNoField, vinNOField, engineNOField};
        for (const auto& m : missing) {
            if (!fields[m.field]) continue;
            fields[m.field]->setPlaceholder(m.message);
            fields[m.field]->setPlaceholderColor(ui::Color::redColor());
        }
        // Nothing has been locked or sent yet, so the user can correct the form and submit again.
        return;
    }
    // Stays unset for a guest, which requestBody can tell apart from an empty id.
    std::optional<std::string> userId;
    if (loggedIn()) userId = fnd::stringMember(loginDataDic, "userId");
    const fnd::Value body = violation::requestBody(userId, plate, vin, engine);
    if (auto spinner = MYactivity.lock()) spinner->startAnimating();
    if (submitBtn) {
        // Locked before the request goes out, so a second tap cannot start another one meanwhile.
        // The disabled state is also what viewForFooter copies to a rebuilt button.
        submitBtn->setEnabled(false);
        submitBtn->setBackgroundColor(ui::Color::lightGrayColor());
    }
    auto self = this->self<VQViolationQueryController>();
    defaultSocket::defaultsocket().requestWithMessageType(
        msg::queryViolations, 0, body, std::static_pointer_cast<defaultScoketDelegate>(self));
}

void VQViolationQueryController::prepareForSegue(ui::StoryboardSegue& segue, const ui::SegueSender&) {
    // Other segues pass through untouched, as does a destination of another type.
    if (segue.identifier != violation::kDetailsSegue) return;
    auto details = std::dynamic_pointer_cast<ViolationInfomationTableViewController>(segue.destination);
    if (!details) return;
    details->dataSoure = dataSoure;
    details->setCarNo(carNoField ? carNoField->text() : "");
}

void VQViolationQueryController::getData(const fnd::Bytes& body, long, long, long) {
    // Parsing happens before the switch to the main thread; the closure carries only the finished
    // result.
    auto reply = violation::readReply(body);
    ui::dispatchMainForPage(
        *this, [reply = std::move(reply)](const std::shared_ptr<VQViolationQueryController>& page) {
            switch (reply.outcome) {
                case violation::Outcome::Details:
                    // Must be stored before the segue starts, because prepareForSegue passes
                    // dataSoure on to the details page.
                    page->dataSoure = reply.list;
                    page->performSegueWithIdentifier(violation::kDetailsSegue, reply.list);
                    break;
                case violation::Outcome::NoViolations:
                    // A null list leaves the earlier dataSoure in place.
                    if (!reply.list.is_null()) page->dataSoure = reply.list;
                    page->showAlert(violation::kNoViolationsTitle, std::nullopt);
                    break;
                case violation::Outcome::Failed:
                    page->showAlert(violation::kFailedTitle, std::string(violation::kFailedMessage));
                    break;
            }
            // Placed after the switch so that all three outcomes release the button and stop the
            // spinner.
            page->finishRequest();
        });
}

void VQViolationQueryController::error(const net::SocketError&) {
    ui::dispatchMainForPage(*this, [](const std::shared_ptr<VQViolationQueryController>& page) {
        // A connection error shows the same alert as a reply with the Failed outcome.
        page->showAlert(violation::kFailedTitle, std::string(violation::kFailedMessage));
        page->finishRequest();
    });
}

void VQViolationQueryController::finishRequest() {
    // The lock gives null once the spinner is gone, and there is then nothing to stop.
    if (auto spinner = MYactivity.lock()) spinner->stopAnimating();
    if (submitBtn) {
        submitBtn->setEnabled(true);
        submitBtn->setBackgroundColor(owner::kBlue);
    }
}

void VQViolationQueryController::showAlert(const std::string& title,
                                           const std::optional<std::string>& message) {
    // No delegate is passed, so closing the alert calls nothing on this page.
    ui::AlertView::create(title, message, nullptr, "确定")->show();
}
