/*
 * Logs a user in with a name and a password digest, and keeps the result for the rest of the app.
 * A tap passes from login through getSendData to send; the socket answers in getData, where
 * outcomeOf sorts the reply and a success is stored as profile, session and login flag before the
 * broadcast goes out. Failures end in an alert and leave the stored login data alone. The views
 * are made in loadView and positioned by upUI, which therefore has to run after it. startWithVin
 * is a separate route over HTTP that uses neither the form nor the socket.
 */
#include "account/userLoginViewController.h"

#include "VQ.IOS.SDK/VQApns.h"
#include "VQ.IOS.SDK/VQHTTPRequest.h"
#include "VQ.IOS.SDK/VQSession.h"
#include "connection/ErrCode.h"
#include "connection/MemberProfile.h"
#include "connection/MessageHeader.h"
#include "connection/Messages.h"
#include "connection/ProfileFile.h"
#include "connection/SHAHelper.h"
#include "connection/SessionKeys.h"
#include "connection/defaultSocket.h"
#include "connection/writeJournal.h"
#include "foundation/Bundle.h"
#include "foundation/Notifications.h"
#include "foundation/RunLoop.h"
#include "foundation/Runtime.h"
#include "foundation/Text.h"
#include "foundation/UserDefaults.h"
#include "ui/Animation.h"
#include "ui/Constraints.h"
#include "ui/NavigationStack.h"
#include "ui/SceneRegistry.h"
#include "ui/Screen.h"
#include "widgets/Alerts.h"
#include "widgets/Forms.h"

namespace {

constexpr double kKeyboardShift = 40;
constexpr double kKeyboardDuration = 0.15;

}  // namespace

// Reduces a reply to one verdict without side effects. An unknown user and a wrong password give
// the same outcome, so the alert does not tell which of the two was wrong. Any other code that is
// not "0" counts as Failed.
userLoginViewController::Outcome userLoginViewController::outcomeOf(const fnd::Bytes& body) {
    auto reply = fnd::parseJson(body);
    const std::string code = errCodeOf(reply);
    // The comparison is strict: a reply coded "0" with exactly kMinimumKeys entries is still
    // TooFewKeys, and one entry more makes it a login.
    if (code == "0") return reply->size() > kMinimumKeys ? Outcome::LoggedIn : Outcome::TooFewKeys;
    if (code == msg::kErrUnknownUser || code == msg::kErrWrongPassword) return Outcome::WrongPassword;
    return Outcome::Failed;
}

void userLoginViewController::loadView() {
    Page::loadView();
    auto self = this->self<userLoginViewController>();
    const auto& root = view();
    root->setBackgroundColor(ui::Color::rgb255(244, 249, 253));

    auto logo = ui::ImageView::create();
    logo->setName("logoImageView");
    logo->setImage(ui::Image::named("logo"));
    root->addSubview(logo);
    logoImageView = logo;

    // The two rows, each a white strip holding its field.
    auto makeRow = [&](const std::string& rowName, const std::string& fieldName,
                       const std::string& placeholder) {
        auto row = ui::View::create();
        row->setName(rowName);
        row->setBackgroundColor(ui::Color::whiteColor());
        root->addSubview(row);
        // The field is inset by 15 at both sides, so a screen 320 wide gives a field of 290. Its
        // top of 5 and height of 40 centre it in the row height of 50 set by upUI.
        auto field = ui::TextField::create({15, 5, ui::screen::bounds().size.width - 30, 40});
        field->setName(fieldName);
        field->setPlaceholder(placeholder);
        // Being the delegate is what brings the editing callbacks, and with them the keyboard
        // shift, to this page.
        field->setDelegate(self);
        field->addTarget(
            self, "end:",
            [](userLoginViewController& page, ui::Control& c) { page.end(static_cast<ui::TextField&>(c)); },
            ui::ControlEvent::EditingDidEndOnExit);
        row->addSubview(field);
        return std::make_pair(row, field);
    };
    auto [nameRow, nameField] = makeRow("userIdView", "userID", "用户名/VIN码");
    userIdView = nameRow;
    userID = nameField;
    auto [passwordRow, passwordField] = makeRow("userId", "password", "密码");
    passwordField->setSecureTextEntry(true);
    // Mind the outlet names: userId is the strip around the password, userIdView the strip around
    // the name, and userID the name field itself. The last differs from the first only in case.
    userId = passwordRow;
    password = passwordField;

    auto button = ui::Button::create();
    button->setName("loginButton");
    button->setTitle(std::string(kTitle));
    button->setBackgroundColor(ui::Color::rgb255(0, 174, 239));
    button->addTarget(self, "login:", &userLoginViewController::login, ui::ControlEvent::TouchUpInside);
    root->addSubview(button);
    loginButton = button;

    auto forget = ui::Button::create();
    forget->setName("fogetButton");
    forget->setTitle(std::string("忘记密码"));
    // The page is pale: the two text buttons read in the app's blue, not the default white.
    forget->setTitleColor(ui::Color::rgb255(0, 174, 239));
    forget->addTarget(self, "forget", &userLoginViewController::openRecovery,
                      ui::ControlEvent::TouchUpInside);
    root->addSubview(forget);
    fogetButton = forget;

    auto registration = ui::Button::create();
    registration->setName("registartionButton");
    registration->setTitle(std::string("注册"));
    registration->setTitleColor(ui::Color::rgb255(0, 174, 239));
    registration->addTarget(
        self, "ZHUCE",
        [](userLoginViewController& page) { page.performSegueWithIdentifier(kRegistrationSegue); },
        ui::ControlEvent::TouchUpInside);
    root->addSubview(registration);
    registartionButton = registration;
}

void userLoginViewController::viewDidLoad() {
    setTitle(kTitle);
    setbackbutton();
    setHidesBottomBarWhenPushed(true);
    upUI();
}

// Needs all six outlets; if one is gone, no constraint is made at all, since the views are placed
// relative to each other. Going down from the top, the logo covers 100 to 200, the name row 220 to
// 270, the password row 275 to 325 and the button 345 to 395.
void userLoginViewController::upUI() {
    auto logo = logoImageView.lock();
    auto nameRow = userIdView.lock();
    auto passwordRow = userId.lock();
    auto button = loginButton.lock();
    auto forget = fogetButton.lock();
    auto registration = registartionButton.lock();
    if (!logo || !nameRow || !passwordRow || !button || !forget || !registration) return;
    logo->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(100);
        make.centerX().equalToSuperview();
        make.width().height().equalTo(100);
    });
    nameRow->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(ui::bottomOf(logo)).offset(20);
        make.left().right().equalToSuperview();
        make.height().equalTo(50);
    });
    passwordRow->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(ui::bottomOf(nameRow)).offset(5);
        make.left().right().equalToSuperview();
        make.height().equalTo(50);
    });
    button->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top().equalTo(ui::bottomOf(passwordRow)).offset(20);
        make.left().equalToSuperview().offset(10);
        // Offsets count towards the right and downwards, so an inset from the right or bottom edge
        // has to be negative.
        make.right().equalToSuperview().offset(-10);
        make.height().equalTo(50);
    });
    button->layer()->setCornerRadius(5);
    button->setClipsToBounds(true);
    forget->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left().equalToSuperview().offset(15);
        make.bottom().equalToSuperview().offset(-20);
        make.width().equalTo(100);
        make.height().equalTo(50);
    });
    registration->makeConstraints([&](ui::ConstraintMaker& make) {
        make.right().equalToSuperview().offset(-15);
        make.bottom().equalToSuperview().offset(-20);
        make.width().equalTo(100);
        make.height().equalTo(50);
    });
}

// The button is disabled only after the network and both fields have passed, so an early return
// leaves it ready for another tap. From there on the socket callbacks have to enable it again.
void userLoginViewController::login(ui::Button& sender) {
    if (!VQHTTPRequest::checkNetWork()) {
        widgets::queueAlert(std::nullopt, std::string(kUnreachable));
        return;
    }
    auto name = userID.lock();
    auto secret = password.lock();
    if (!name || !secret || name->text().empty() || secret->text().empty()) {
        widgets::showAlert(std::string(kEmptyFields), std::nullopt);
        return;
    }
    sender.setEnabled(false);
    getSendData();
}

void userLoginViewController::getSendData() {
    auto name = userID.lock();
    auto secret = password.lock();
    if (!name || !secret) return;
    // The name goes exactly as typed; only the digest of the password leaves the page.
    send(name->text(), SHAHelper::getSha512(secret->text()));
}

// Expects a finished digest: nothing is hashed on this path, so a plain password given here would
// be sent as it is. The answer arrives in the same callbacks as that of a typed login.
void userLoginViewController::loginWithUserId(const std::string& user, const std::string& passwordDigest) {
    send(user, passwordDigest);
}

void userLoginViewController::send(const std::string& user, const std::string& digest) {
    // The template supplies the base of the request and the three keys below are set over it. A
    // template that is absent or not an object is replaced by an empty object, so that the keyed
    // assignments work.
    fnd::Value params =
        fnd::Runtime::current().bundle().plistTemplate(kTemplate).value_or(fnd::Value::object());
    if (!params.is_object()) params = fnd::Value::object();
    params["userId"] = user;
    params["passWord"] = digest;
    params["channelId"] = fnd::defaults().stringForKey(VQApns::kDeviceTokenKey);
    defaultSocket::defaultsocket().requestWithMessageType(msg::loginUser, 0, params,
                                                          self<userLoginViewController>());
}

void userLoginViewController::enableLoginButton() {
    if (auto button = loginButton.lock()) button->setEnabled(true);
}

void userLoginViewController::getData(const fnd::Bytes& body, long, long, long) {
    enableLoginButton();
    switch (outcomeOf(body)) {
        case Outcome::TooFewKeys:
            widgets::queueAlert(std::string(kFailedTitle), std::string(kTooFewKeys));
            return;
        case Outcome::WrongPassword:
            widgets::queueAlert(std::string(kWrongPassword), std::nullopt);
            return;
        case Outcome::Failed:
            widgets::queueAlert(std::string(kFailedTitle), std::string(kCheckNameAndPassword));
            return;
        case Outcome::LoggedIn:
            break;
    }
    // The profile file goes first: a login whose profile could not be kept leaves no login
    // flag or session behind, so no page runs half logged in.
    if (!ProfileFile::writeBytes(body)) {
        widgets::queueAlert(std::string(kProfileNotWritten), std::nullopt);
        return;
    }
    // outcomeOf returns only its verdict, so the body is parsed again. The pointer access is valid
    // because LoggedIn was reached by parsing these same bytes.
    auto reply = fnd::parseJson(body);
    auto& store = fnd::defaults();
    if (reply->contains("session")) store.set(session::kConversationIdKey, (*reply)["session"]);
    store.set(session::kLoggedInKey, "1");
    // Everything is stored before the broadcast is queued, so its listeners already find the
    // profile and the login flag in place.
    store.synchronize();
    writeJournal::getKorvonData();
    // Hand-written: the login broadcast goes out even when the page has closed meanwhile.
    std::weak_ptr<ui::Page> weak = shared_from_this();
    fnd::dispatchMain([weak] {
        fnd::notifications().post(kProfileLoginBroadcast);
        auto page = weak.lock();
        if (!page) return;
        if (auto stack = page->navigationController()) stack->popToRootViewControllerAnimated(true);
    });
}

void userLoginViewController::error(const net::SocketError&) {
    // Hand-written: the alert shows even when the page has closed meanwhile.
    std::weak_ptr<ui::Page> weak = shared_from_this();
    // Holding the page weakly lets it be freed while the closure waits; an expired pointer casts
    // to null, and just the button is skipped.
    fnd::dispatchMain([weak] {
        auto page = std::static_pointer_cast<userLoginViewController>(weak.lock());
        if (page) page->enableLoginButton();
        widgets::showAlert(std::string(kServerBusy), std::string(kTryLater));
    });
}

void userLoginViewController::readTimeOut() {
    // Hand-written: the alert shows even when the page has closed meanwhile.
    std::weak_ptr<ui::Page> weak = shared_from_this();
    fnd::dispatchMain([weak] {
        auto page = std::static_pointer_cast<userLoginViewController>(weak.lock());
        if (page) page->enableLoginButton();
        widgets::showAlert(std::string(kTimeOut), std::string(kPoorNetwork));
    });
}

void userLoginViewController::writeTimeOut() {
    readTimeOut();
}

// A direction of -1 shifts by -40 and 1 by +40, so a begin and an end cancel out. Moving from one
// field to the other calls both and leaves the net shift unchanged. A new caller has to keep such
// pairs balanced.
void userLoginViewController::shiftForKeyboard(double direction) {
    widgets::shiftForKeyboard(view(), direction * kKeyboardShift, kKeyboardDuration);
}

// Used as a hook for the shift; returning true lets the editing go ahead.
bool userLoginViewController::textFieldShouldBeginEditing(ui::TextField&) {
    shiftForKeyboard(-1);
    return true;
}

bool userLoginViewController::textFieldShouldEndEditing(ui::TextField&) {
    shiftForKeyboard(1);
    return true;
}

void userLoginViewController::end(ui::TextField& sender) {
    sender.resignFirstResponder();
}

void userLoginViewController::touchesBegan(ui::Point) {
    if (auto f = userID.lock()) f->resignFirstResponder();
    if (auto f = password.lock()) f->resignFirstResponder();
}

// Other segues pass through untouched. The destination is a general page, hence the dynamic cast:
// one that does not implement LoginViewReceiver is simply given nothing.
void userLoginViewController::prepareForSegue(ui::StoryboardSegue& segue, const ui::SegueSender&) {
    if (segue.identifier != kRegistrationSegue) return;
    if (auto receiver = std::dynamic_pointer_cast<LoginViewReceiver>(segue.destination))
        receiver->setLoginView(self<userLoginViewController>());
}

void userLoginViewController::openRecovery() {
    // The recovery pages come with a later part of the account pages; until then the button
    // opens nothing.
    auto board = storyboard();
    // The page's own storyboard is preferred, with "Main" as the fallback. Nothing is pushed
    // unless both the recovery page and a navigation stack exist.
    if (!board) board = ui::SceneRegistry::named("Main");
    auto page = board->instantiateViewControllerWithIdentifier(kRecoveryScene);
    auto stack = navigationController();
    if (page && stack) stack->pushViewController(page, true);
}

void userLoginViewController::startWithVin(const std::string& vin) {
    // The request returns its reply directly, so it is run in the background to keep the main
    // thread free. The closure captures the VIN by value and not the page, so it does not depend
    // on the page staying open.
    fnd::dispatchBackground([vin] {
        // Read before the request, so storeSuccess is given the generation from the start of the
        // login and not the one current when the reply arrives.
        const uint64_t generation = VQSession::generation();
        fnd::Value params = loginByVin::request(fnd::toUpper(vin), "");
        auto reply = VQHTTPRequest::PostServiceData(msg::loginByVin.service, msg::loginByVin.code, params);
        // The null test has to come first, as errorOf is given the dereferenced reply. No reply
        // and a refused one both end in the alert below.
        if (reply && loginByVin::errorOf(*reply) == msg::kHttpSuccess) {
            loginByVin::storeSuccess(*reply, {.korvionFlag = false, .sessionValues = false}, generation);
            return;
        }
        widgets::queueAlert(std::string(kBookingUnavailable), std::string(kLoginAgain));
    });
}
