/*
 * Builds the sign-up table, checks what was typed and registers the user in two steps. login runs
 * the checks and stops at the first that fails; start then looks the VIN up over HTTP and leaves
 * the member record, or a blank one, in dic; conectToHost merges dic with the form and sends it
 * through the socket. The submit button is off from that send until a reply, an error or a timeout
 * arrives. A successful reply hands the new account to the login page. The chosen car series lives
 * in carType_, which has to match the label the user sees.
 */
#include "account/UserRegistrationTableViewController.h"

#include "VQ.IOS.SDK/VQHTTPRequest.h"
#include "account/RequiredFields.h"
#include "connection/ErrCode.h"
#include "connection/MemberProfile.h"
#include "connection/MessageHeader.h"
#include "connection/SHAHelper.h"
#include "connection/defaultSocket.h"
#include "connection/writeJournal.h"
#include "foundation/Bundle.h"
#include "foundation/RunLoop.h"
#include "foundation/Runtime.h"
#include "foundation/Text.h"
#include "kits/Camera.h"
#include "ui/Screen.h"
#include "widgets/Alerts.h"
#include "widgets/RootViewController.h"

namespace {

// The profile values sent when the VIN has no member record.
const char* const kEmptyProfileKeys[] = {
    "CUST_NO",       "CRED_NO",   "CRED_TYPE",      "usertype",    "dynamickey",       "organization",
    "SALE_DLR_NAME", "ADDR_CITY", "GENDER",         "BIRTH_DATE",  "CARD_DEGREE_NAME", "ADDR_PROVINCE",
    "PHONE",         "ENGINE_NO", "CAR_LICENSE_NO", "ADDR_COUNTY", "SALE_DLR_CODE",    "MEMBER_DLR_NAME",
    "ISMEMBER",      "CUST_NAME", "CAR_BRAND_CODE", "IC_CARD_NO",  "MEMBER_DLR_CODE"};

// Request keys filled from the member record, in the order the request carries them; the form's
// own values are set between them.
struct BodyKey {
    const char* key;
    const char* from;  // key in the member record; null: from the form
};
// Each entry with a null source must have its key in the form map of conectToHost, which is read
// with at() and throws for an unknown key. A new record key also belongs in kEmptyProfileKeys, or
// it is left out of the request whenever the VIN has no record.
const BodyKey kBodyKeys[] = {
    {"custNo", "CUST_NO"},
    {"credNo", "CRED_NO"},
    {"certType", "CRED_TYPE"},
    {"YNUserId", "userid"},
    {"passWord", nullptr},
    {"userType", "usertype"},
    // The service expects the member session key here.
    {"dynamicKey", "dynamickey"},
    {"organization", "organization"},
    {"saleDlrName", "SALE_DLR_NAME"},
    {"addrCity", "ADDR_CITY"},
    {"vin", "VIN"},
    {"userId", nullptr},
    {"gender", "GENDER"},
    {"birthDate", "BIRTH_DATE"},
    {"cardDegreeName", "CARD_DEGREE_NAME"},
    {"addrProvince", "ADDR_PROVINCE"},
    {"phoneNo", nullptr},
    {"engineNo", "ENGINE_NO"},
    {"carNo", "CAR_LICENSE_NO"},
    {"email", nullptr},
    {"addrCounty", "ADDR_COUNTY"},
    {"saleDlrCode", "SALE_DLR_CODE"},
    {"memberDlrName", "MEMBER_DLR_NAME"},
    {"isMember", "ISMEMBER"},
    {"custName", "CUST_NAME"},
    {"carBrandCode", "CAR_BRAND_CODE"},
    {"icCardNo", "IC_CARD_NO"},
    {"memberDlrCode", "MEMBER_DLR_CODE"},
    {"nickName", nullptr},
    {"carType", nullptr},
    {"headImg", nullptr},
};

std::string textOf(const std::weak_ptr<ui::TextField>& weak) {
    auto field = weak.lock();
    return field ? field->text() : std::string();
}

}  // namespace

// The order of the sections matters: the fields go into 0, the car series into 1 and submit into
// 2, and didSelectRow relies on the series being row 0 of section 1.
void UserRegistrationTableViewController::loadView() {
    Page::loadView();
    auto me = self<UserRegistrationTableViewController>();
    std::shared_ptr<ui::TextFieldDelegate> asDelegate = me;
    table_ = ui::TableView::create(view()->bounds(), ui::TableStyle::Plain);
    table_->setName("tableView");
    source_ = std::make_shared<ui::StaticTableSource>();
    const double rowHeight = 40;

    auto addField = [&](std::weak_ptr<ui::TextField>& outlet, const char* name, const char* placeholder,
                        bool sendsDidEnd) {
        auto field = widgets::formField(name, placeholder);
        if (sendsDidEnd)
            field->addTarget(me,
                             "didEnd:", widgets::senderAction(&UserRegistrationTableViewController::didEnd),
                             ui::ControlEvent::EditingDidEndOnExit);
        outlet = field;
        source_->addRow(0, widgets::viewRow(field, rowHeight), rowHeight);
        return field;
    };
    source_->addSection();
    addField(userID, "userID", "用户名", false);
    addField(Nickname, "Nickname", "昵称(选填)", false);
    addField(phoneTextField, "phoneTextField", "手机号码", true)
        ->setKeyboardType(ui::KeyboardType::NumberPad);
    auto secret = addField(password, "password", "密码", true);
    secret->setSecureTextEntry(true);
    // The password field drives the strength bar.
    secret->setDelegate(asDelegate);
    source_->addRow(0, strength.makeRow(), 20);
    addField(passwordCheck, "passwordCheck", "确认密码", true)->setSecureTextEntry(true);
    addField(email, "email", "邮箱", false)->setKeyboardType(ui::KeyboardType::EmailAddress);
    auto vin = addField(VINTextField, "VINTextField", "VIN码", false);
    // Copied before the field shrinks, because the button is placed from the old width. A field
    // 300 wide keeps 230; the button starts 235 from its left edge and ends at 300, leaving a gap
    // of 5.
    const auto vinFrame = vin->frame();
    vin->setFrame({vinFrame.x(), vinFrame.y(), vinFrame.width() - 70, vinFrame.height()});
    auto scan = ui::Button::create(ui::Rect{vinFrame.x() + vinFrame.width() - 65, vinFrame.y(), 65, 30});
    scan->setName("scanbt");
    scan->setTitle(std::string("扫描"));
    scan->setBackgroundColor(widgets::readyColor());
    scan->addTarget(me, "scan:", widgets::senderAction(&UserRegistrationTableViewController::scan),
                    ui::ControlEvent::TouchUpInside);
    vin->superview()->addSubview(scan);
    scanbt = scan;

    // The car-series row is the first row of the second section.
    source_->addSection();
    auto series = ui::TableViewCell::create(ui::CellStyle::Value1);
    series->textLabel()->setText("车系");
    series->detailTextLabel()->setName("cartypeLabel");
    series->detailTextLabel()->setText(kSeriesK10);
    series->setAccessoryType(ui::CellAccessory::DisclosureIndicator);
    cartypeLabel = series->detailTextLabel();
    source_->addRow(1, series, rowHeight);

    source_->addSection();
    auto submit = widgets::formButton("button", "注册", 5);
    submit->addTarget(me, "login:", widgets::senderAction(&UserRegistrationTableViewController::login),
                      ui::ControlEvent::TouchUpInside);
    button = submit;
    source_->addRow(2, widgets::viewRow(submit, 50), 50);

    table_->setDataSource(source_);
    table_->setDelegate(me);
    view()->addSubview(table_);
}

void UserRegistrationTableViewController::viewDidLoad() {
    setTitle("注册");
    setEdgesForExtendedLayout(0);
    setbackbutton();
    // The same value actionSheet gives for kSeriesK10, the label loadView starts with, so a user
    // who never opens the sheet sends what the row shows.
    carType_ = "1";
    upUI();
}

void UserRegistrationTableViewController::upUI() {
    for (const auto& weak : {button, scanbt}) {
        if (auto b = weak.lock()) {
            b->layer()->setCornerRadius(5);
            b->setClipsToBounds(true);
        }
    }
    if (auto vin = VINTextField.lock()) vin->setAdjustsFontSizeToFitWidth(true);
}

// Each failed check returns, so start runs only on a form that passed them all. Name and nickname
// are checked before the empty fields; the password length and the e-mail, phone and VIN formats
// come after them.
void UserRegistrationTableViewController::login(ui::Button&) {
    const std::string name = textOf(userID);
    const std::string nick = textOf(Nickname);
    const std::string phone = textOf(phoneTextField);
    const std::string secret = textOf(password);
    const std::string check = textOf(passwordCheck);
    const std::string mail = textOf(email);
    const std::string vin = textOf(VINTextField);

    // The last test compares bytes with characters and so turns away names with multi-byte
    // characters: "用户" is 6 bytes in UTF-8 but 2 characters.
    if (name.size() > kMaxNameBytes || writeJournal::isIncludeSpecialCharact(name) ||
        name.size() != widgets::characters(name)) {
        widgets::showAlert(std::string(kBadUserName), std::string(kBadUserNameMessage));
        return;
    }
    // There is no such comparison for the nickname, yet its limit still counts bytes, so a Chinese
    // character uses up 3 of them in UTF-8.
    if (nick.size() > kMaxNameBytes || writeJournal::isIncludeSpecialCharact(nick)) {
        widgets::showAlert(std::string(kBadNickname), std::string(widgets::kEnterAgain));
        return;
    }
    // The nickname is optional, as its placeholder says, so it is not in this list.
    const accountforms::Required required[] = {{phoneTextField, kEmptyPhone}, {userID, kEmptyUserName},
                                               {password, kEmptyPassword},    {passwordCheck, kEmptyCheck},
                                               {email, kEmptyEmail},          {VINTextField, kEmptyVin}};
    if (accountforms::markMissing(required)) return;
    if (widgets::characters(secret) < static_cast<size_t>(widgets::kMinimumPassword)) {
        widgets::showAlert(std::string(widgets::kPasswordTooShort), std::nullopt);
        return;
    }
    if (!writeJournal::validateEmail(mail)) {
        widgets::showAlert(std::string(kBadEmail), std::string(widgets::kEnterAgain));
        return;
    }
    if (!writeJournal::checkTel(phone)) {
        widgets::showAlert(std::string(widgets::kWrongPhone), std::nullopt);
        return;
    }
    // Checked in capitals, so a VIN typed in small letters can pass; start converts it again
    // because it reads the field anew.
    if (!writeJournal::VinIsRight(fnd::toUpper(vin))) {
        widgets::showAlert(std::string(kBadVin), std::string(widgets::kEnterAgain));
        return;
    }
    start();
}

// Asks for the member record and goes on only with a usable answer. A success fills dic from the
// result, a reply with an error message fills it with blanks, and any other reply ends the attempt
// before anything goes to the socket. The call returns the reply itself, so conectToHost runs with
// dic already set.
void UserRegistrationTableViewController::start() {
    const std::string vin = fnd::toUpper(textOf(VINTextField));
    fnd::Value params = loginByVin::request(vin, "");
    // Straight to the client: no network alert, no second login, no waiting overlay.
    auto reply = VQHTTPRequest::PostServiceData(msg::loginByVin.service, msg::loginByVin.code, params);
    if (!reply || !reply->is_object()) return;
    if (loginByVin::errorOf(*reply) == msg::kHttpSuccess) {
        const fnd::Value& result = fnd::member(*reply, "result");
        // A result that is not an object becomes an empty one, so the lookups in conectToHost
        // still work; the keys fed from the record are then left out of the request.
        dic = result.is_object() ? result : fnd::Value::object();
    } else if (reply->contains("errormessage")) {
        dic = fnd::Value::object();
        // These two come from the form because the request takes YNUserId and vin from dic, not
        // from the fields.
        dic["userid"] = textOf(userID);
        dic["VIN"] = vin;
        // Blank values, not absent keys: conectToHost sends an empty string for a key it finds and
        // removes one it does not.
        for (const char* key : kEmptyProfileKeys) dic[key] = "";
    } else {
        return;
    }
    conectToHost();
}

// Builds the registration body on top of the bundled template. Template keys that kBodyKeys does
// not name are sent as they stand; the named ones are overwritten or removed.
void UserRegistrationTableViewController::conectToHost() {
    if (auto b = button.lock()) b->setEnabled(false);
    fnd::Value body =
        fnd::Runtime::current().bundle().plistTemplate(kTemplate).value_or(fnd::Value::object());
    if (!body.is_object()) body = fnd::Value::object();
    const std::map<std::string, std::string> form = {
        {"passWord", SHAHelper::getSha512(textOf(password))},
        {"userId", textOf(userID)},
        {"phoneNo", textOf(phoneTextField)},
        {"email", textOf(email)},
        {"nickName", textOf(Nickname)},
        {"carType", carType_},
        {"headImg", kDefaultAvatar},
    };
    for (const auto& [key, from] : kBodyKeys) {
        if (!from) {
            body[key] = form.at(key);
        } else if (dic.contains(from)) {
            body[key] = dic[from];
        } else {
            // Without this the template's own value would go out for a field the record lacks.
            body.erase(key);
        }
    }
    std::weak_ptr<defaultScoketDelegate> delegate =
        std::static_pointer_cast<defaultScoketDelegate>(self<UserRegistrationTableViewController>());
    defaultSocket::defaultsocket().requestWithMessageType(msg::registerUser, 0, body, delegate);
}

void UserRegistrationTableViewController::enableButton() {
    if (auto b = button.lock()) b->setEnabled(true);
}

// The message numbers are not looked at, since registerUser is the one message this page sends
// through the socket. If another were sent from here, its reply would count as a registration
// without a check.
void UserRegistrationTableViewController::getData(const fnd::Bytes& body, long, long, long) {
    enableButton();
    auto reply = fnd::parseJson(body);
    if (errCodeOf(reply) == "0") {
        if (auto page = loginView.lock())
            page->loginWithUserId(textOf(userID), SHAHelper::getSha512(textOf(password)));
        widgets::showAlert(std::string(kRegistered), std::nullopt);
        return;
    }
    const std::string desc =
        reply && reply->is_object() ? fnd::stringMember(*reply, "errDesc") : std::string();
    widgets::showAlert(desc.empty() ? std::string(kRefused) : desc, std::nullopt);
}

void UserRegistrationTableViewController::error(const net::SocketError&) {
    // Not dispatchMainForPage: the alert is shown even when the page was closed meanwhile.
    std::weak_ptr<UserRegistrationTableViewController> weak = self<UserRegistrationTableViewController>();
    // Only a weak pointer goes into the queued step, so a page closed in the meantime is not kept
    // alive and its button is left alone.
    fnd::dispatchMain([weak] {
        if (auto page = weak.lock()) page->enableButton();
        widgets::showAlert(std::string(kConnectFailed), std::string(kCheckNetwork));
    });
}

void UserRegistrationTableViewController::readTimeOut() {
    // Not dispatchMainForPage: the alert is shown even when the page was closed meanwhile.
    std::weak_ptr<UserRegistrationTableViewController> weak = self<UserRegistrationTableViewController>();
    fnd::dispatchMain([weak] {
        if (auto page = weak.lock()) page->enableButton();
        widgets::showAlert(std::string(kTimedOut), std::string(widgets::kPoorNetwork));
    });
}

void UserRegistrationTableViewController::writeTimeOut() {
    readTimeOut();
}

// Runs for the fields added with sendsDidEnd: phone, password and its repeat. Senders are told
// apart by address; a field that is gone gives null and matches none.
void UserRegistrationTableViewController::didEnd(ui::TextField& sender) {
    sender.resignFirstResponder();
    auto check = passwordCheck.lock();
    auto phone = phoneTextField.lock();
    auto secret = password.lock();
    if (phone.get() == &sender) {
        if (!sender.text().empty() && !writeJournal::checkTel(sender.text())) {
            widgets::showAlert(std::string(widgets::kWrongPhone), std::nullopt);
            sender.setText("");
        }
    } else if (secret.get() == &sender) {
        // Empty text passes, as login marks it on submit. A short password stays in its field, but
        // the repeat is cleared, because it has to match whatever is typed next.
        const size_t n = widgets::characters(sender.text());
        if (n >= 1 && n < static_cast<size_t>(widgets::kMinimumPassword)) {
            widgets::showAlert(std::string(kShortPasswordOnReturn), std::nullopt);
            if (check) check->setText("");
        }
    } else if (check.get() == &sender) {
        if (!secret || sender.text() != secret->text()) {
            widgets::showAlert(std::string(widgets::kPasswordsDiffer), std::string(widgets::kEnterAgain));
            sender.setText("");
        }
    }
}

void UserRegistrationTableViewController::textFieldDidEndEditing(ui::TextField& field) {
    strength.show(field.text());
}

// Only a denied or restricted camera stops here; a permission not asked for yet lets the scanner
// open.
void UserRegistrationTableViewController::scan(ui::Button&) {
    const auto status = kits::CaptureDevice::authorizationStatus();
    if (status == kits::CameraAuthorization::Denied || status == kits::CameraAuthorization::Restricted) {
        widgets::showAlert(std::string(kCameraDenied), std::nullopt);
        return;
    }
    // The scanner writes what it reads into this page's "VINTextField".
    auto scanner = std::make_shared<RootViewController>();
    scanner->setUserRVC(shared_from_this());
    presentViewController(scanner, true);
}

void UserRegistrationTableViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRow(indexPath, true);
    if (indexPath.section != 1 || indexPath.row != 0) return;
    auto sheet =
        ui::ActionSheet::create(std::string(kSeriesSheetTitle), self<UserRegistrationTableViewController>(),
                                std::string(kCancel), std::nullopt, {kSeriesK10, kSeriesM7});
    sheet->showInView(view());
}

// Goes by the button's title, not its index, so the order of the series in the sheet does not
// matter. carType_ and the label change together; cancel leaves both as they were.
void UserRegistrationTableViewController::actionSheet(ui::ActionSheet& sheet, int buttonIndex) {
    if (buttonIndex == sheet.cancelButtonIndex()) return;
    const std::string name = sheet.buttonTitleAtIndex(buttonIndex);
    if (name != kSeriesK10 && name != kSeriesM7) return;
    carType_ = name == kSeriesK10 ? "1" : "2";
    if (auto label = cartypeLabel.lock()) label->setText(name);
}

// Asks each field in turn, so it need not know which one is being edited.
void UserRegistrationTableViewController::touchesBegan(ui::Point) {
    for (const auto& weak : {userID, Nickname, phoneTextField, password, passwordCheck, email, VINTextField})
        if (auto field = weak.lock()) field->resignFirstResponder();
}
