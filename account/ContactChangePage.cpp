/*
 * Changes a contact in two requests: code() asks for a verification code and submit() sends the
 * new value together with that code. The code reply comes back to the page through getData, while
 * the change reply goes to a separate ChangeReply that can finish its work without the page.
 * DueChanges owns these receivers until their outcome is settled, and changeAwaited reads the same
 * list. Texts, request keys, message types and validity rules come from the derived page.
 * takePersonInfo has to run before viewDidLoad, which copies the opener's value into the target
 * field.
 */
#include "account/ContactChangePage.h"

#include <algorithm>
#include <vector>

#include "account/RequiredFields.h"
#include "connection/BodySummary.h"
#include "connection/ErrCode.h"
#include "connection/MessageHeader.h"
#include "connection/ProfileFile.h"
#include "connection/defaultSocket.h"
#include "connection/scoketDelegate.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/Runtime.h"
#include "foundation/Text.h"
#include "ui/NavigationStack.h"
#include "ui/PageDispatch.h"
#include "ui/Screen.h"
#include "widgets/Alerts.h"
#include "widgets/ReplyForPage.h"

namespace {

// A field that no longer exists reads as empty text, so submit needs no null checks of its own.
std::string textOf(const std::weak_ptr<ui::TextField>& weak) {
    auto field = weak.lock();
    return field ? field->text() : std::string();
}

// The change requests whose outcome is still due, per runtime. An entry goes when its outcome
// has been applied or its failure arrived, or, found at the next change, once its exchange closed
// without either (a forced logout, a service that hung up).
struct DueChanges {
    struct Entry {
        // The owning reference: submit's own pointer ends with that call, so without this entry
        // the receiver could be gone before the reply.
        std::shared_ptr<defaultScoketDelegate> receiver;
        // Weak on purpose: holding the exchange here would keep it from expiring, and expiry is
        // how a closed exchange is recognised.
        std::weak_ptr<scoketDelegate> exchange;
        std::string userId;
        // The reply is in and its outcome waits on the main queue.
        bool answered = false;
    };
    std::vector<Entry> entries;

    static DueChanges& current() { return fnd::Runtime::current().attached<DueChanges>(); }
    // This may drop the last reference to the receiver, so a receiver that calls it on itself must
    // be held by someone else meanwhile.
    void forget(const defaultScoketDelegate* receiver) {
        std::erase_if(entries, [receiver](const Entry& e) { return e.receiver.get() == receiver; });
    }
    void answered(const defaultScoketDelegate* receiver) {
        for (auto& e : entries)
            if (e.receiver.get() == receiver) e.answered = true;
    }
};

}  // namespace

// A change counts while its exchange lives, and after that only if a reply has arrived and waits
// to be applied. An entry whose exchange closed without a reply gives false here even before
// submit removes it.
bool ContactChangePage::changeAwaited(const std::string& userId) {
    const auto& entries = DueChanges::current().entries;
    return std::any_of(entries.begin(), entries.end(), [&](const DueChanges::Entry& e) {
        return e.userId == userId && (e.answered || !e.exchange.expired());
    });
}

// Once the service has said "0" it holds the new value, whether or not the person is still on
// the change page: the value sent (not what the field holds by then) goes into the profile file
// and to every personal information page open on the account, and a save held meanwhile goes
// after it. What belongs to the change page itself (the indicator, the alert, the buttons, the
// pop) happens only while that page lives, and so does a forced logout's return to the root.
class ContactChangePage::ChangeReply : public widgets::ReplyForPage,
                                       public std::enable_shared_from_this<ChangeReply> {
  public:
    // Copies what the outcome needs, since the page may be gone by then. profileKey_ is copied as
    // a bare pointer, so the text behind it must outlive the page, as a string literal does. The
    // page must already be owned by a shared_ptr for self() to work.
    ChangeReply(ContactChangePage& page, std::string value)
        : page_(page.self<ContactChangePage>()),
          userId_(page.userId),
          message_(page.pageTexts().changeMessage),
          profileKey_(page.pageTexts().profileKey),
          value_(std::move(value)) {}

    void getData(const fnd::Bytes& body, long modelNumber, long typeNumber, long) override {
        // end() removes the entry that owns this object and then still reads its members; this
        // reference keeps them valid.
        auto keep = shared_from_this();
        // A reply to some other message settles the change as unconfirmed: no file is written and
        // no page is popped.
        if (!message_.is(modelNumber, typeNumber)) {
            end(std::nullopt);
            return;
        }
        // Marked before finish is queued, so changeAwaited stays true in the gap even if the
        // exchange expires first.
        DueChanges::current().answered(this);
        auto reply = fnd::parseJson(body);
        fnd::log("dic is:" + bodySummary(body));
        if (auto page = page_.lock(); page && page->MYactivity) page->MYactivity->stopAnimating();
        // The lambda captures keep, so the receiver lives until finish has run.
        fnd::dispatchMain([keep, reply] { keep->finish(reply); });
    }
    void error(const net::SocketError& error) override {
        auto keep = shared_from_this();
        // The page's own handler stops the indicator, frees the buttons and queues the alert; with
        // the page gone only the bookkeeping below remains.
        if (auto page = page_.lock()) page->error(error);
        // The result is unknown: the file keeps what it holds.
        end(std::nullopt);
    }
    void readTimeOut() override {}
    void writeTimeOut() override {}
    ui::PagePtr requestingPage() const override { return page_.lock(); }

  private:
    void finish(const std::optional<fnd::Value>& reply) {
        auto page = page_.lock();
        // Only "0" is success. A body that is no JSON object yields "" and so takes the refusal
        // path.
        if (errCodeOf(reply) != "0") {
            if (page) page->changeRefused(reply);
            end(std::nullopt);
            return;
        }
        if (page) page->changeConfirmed();
        // The reply may come after a logout; another account's profile is left alone.
        if (!ProfileFile::updateFor(userId_, fnd::Value{{profileKey_, value_}}))
            fnd::log("ContactChangePage: the profile file was not updated");
        // The value is passed on even when the file was not updated, because the service has
        // already accepted it.
        end(value_);
        if (!page) return;
        // The pop comes last, after the file and the open information pages have been dealt with.
        if (auto stack = page->navigationController()) stack->popViewControllerAnimated(true);
    }
    // The entry goes first, so a changeAwaited call made while contactChangeEnded runs no longer
    // counts this change. An empty confirmed stands for a refused change as well as an unknown
    // result.
    void end(const std::optional<std::string>& confirmed) {
        DueChanges::current().forget(this);
        VQPersonInfoController::contactChangeEnded(userId_, profileKey_, confirmed);
    }

    std::weak_ptr<ContactChangePage> page_;
    std::string userId_;
    SocketMessage message_;
    const char* profileKey_;
    std::string value_;
};

void ContactChangePage::takePersonInfo(const PersonInfoEditing& editing) {
    userId = editing.userId;
    cellNo = editing.cellNo;
    personVC = editing.personVC;
    // Kept as text because the field does not exist until loadView; the derived page chooses which
    // of the opener's values it is.
    targetValue_ = openerTarget(editing);
}

void ContactChangePage::loadView() {
    Page::loadView();
    auto me = self<ContactChangePage>();
    const PageTexts& s = pageTexts();
    // On a screen 320 wide this is 290: the code field then spans 15 to 195 and its button starts
    // at 205. The rows sit at y = 20, 66, 112 and 158, the submit button at 218.
    const double width = ui::screen::bounds().width() - 30;
    double y = 20;
    // y is captured by reference, so each call uses the row reached so far. The outlets are weak;
    // the view owns the fields.
    auto addField = [&](std::weak_ptr<ui::TextField>& outlet, const char* name, const char* placeholder,
                        double w) {
        auto field = widgets::formField(name, placeholder);
        field->setFrame({15, y, w, 36});
        field->setBackgroundColor(ui::Color::whiteColor());
        view()->addSubview(field);
        outlet = field;
        return field;
    };
    addField(target_, s.targetName, s.targetPlaceholder, width);
    y += 46;
    addField(VerifiCode, "VerifiCode", "验证码", width - 110);
    auto codeButton = widgets::formButton("getCode", widgets::kGetCodeTitle, 5);
    codeButton->setFrame({15 + width - 100, y, 100, 36});
    codeButton->addTarget(me, "code:", widgets::senderAction(&ContactChangePage::code),
                          ui::ControlEvent::TouchUpInside);
    view()->addSubview(codeButton);
    getCode = codeButton;
    y += 46;
    addField(new_, s.newName, s.newPlaceholder, width);
    y += 46;
    auto confirm = addField(confirm_, s.confirmName, "请再次输入", width);
    confirm->addTarget(me, "endEdit:", widgets::senderAction(&ContactChangePage::endEdit),
                       ui::ControlEvent::EditingDidEnd);
    y += 60;
    auto submitButton = widgets::formButton("submitBtn", "提交", 5);
    submitButton->setFrame({15, y, width, 40});
    submitButton->addTarget(me, "submit:", widgets::senderAction(&ContactChangePage::submit),
                            ui::ControlEvent::TouchUpInside);
    view()->addSubview(submitButton);
    submitBtn = submitButton;
}

void ContactChangePage::viewDidLoad() {
    setTitle(pageTexts().title);
    setEdgesForExtendedLayout(0);
    view()->setBackgroundColor(widgets::pageBackgroundColor());
    if (auto field = target_.lock()) field->setText(targetValue_);
    countdown.stop();
    setbackbutton();
    const auto b = view()->bounds();
    MYactivity = ui::ActivityIndicator::create();
    MYactivity->setName("MYactivity");
    MYactivity->setFrame({b.width() / 2 - 10, b.height() / 2 - 10, 20, 20});
    MYactivity->setHidesWhenStopped(true);
    view()->addSubview(MYactivity);
    MYactivity->setHidden(true);
    upUI();
}

void ContactChangePage::upUI() {
    if (auto b = getCode.lock()) {
        b->layer()->setCornerRadius(5);
        b->setClipsToBounds(true);
    }
}

void ContactChangePage::code(ui::Button&) {
    const PageTexts& s = pageTexts();
    auto field = target_.lock();
    if (!field) return;
    if (field->text().empty()) {
        widgets::markEmpty(field, s.emptyTarget);
        return;
    }
    // Checked without surrounding blanks, just as it is sent below. A field holding only blanks
    // passes the empty test above and is judged here as "".
    if (!targetIsValid(fnd::trim(field->text()))) {
        widgets::showAlert(std::nullopt, std::string(targetInvalid()));
        return;
    }
    fnd::Value body{{"userId", userId}, {s.codeKey, fnd::trim(field->text())}};
    // A weak reference to the page as receiver, so this pointer does not keep a closed page alive.
    std::weak_ptr<defaultScoketDelegate> delegate =
        std::static_pointer_cast<defaultScoketDelegate>(self<ContactChangePage>());
    defaultSocket::defaultsocket().requestWithMessageType(s.codeMessage, 0, body, delegate);
    // Blocks a second request while this one runs; codeReply or error() gives the button back.
    widgets::setButtonReady(getCode.lock(), false);
    if (MYactivity) MYactivity->startAnimating();
}

void ContactChangePage::submit(ui::Button&) {
    const PageTexts& s = pageTexts();
    const accountforms::Required required[] = {
        {target_, s.emptyTarget}, {VerifiCode, kEmptyCode}, {new_, s.emptyNew}};
    if (accountforms::markMissing(required)) return;
    // The e-mail address is checked before the phone number on both pages.
    const bool targetIsMail = s.codeMessage.function == msg::sendMailCode.function;
    const std::string target = fnd::trim(textOf(target_));
    const std::string next = fnd::trim(textOf(new_));
    const char* problem = nullptr;
    if (targetIsMail) {
        if (!targetIsValid(target))
            problem = targetInvalid();
        else if (!newIsValid(next))
            problem = newInvalid();
    } else {
        if (!newIsValid(next))
            problem = newInvalid();
        else if (!targetIsValid(target))
            problem = targetInvalid();
    }
    // Compares the texts as typed: a blank at the end of just one of them counts as a difference,
    // though the trimmed values match. An earlier problem takes precedence.
    if (!problem && textOf(new_) != textOf(confirm_)) problem = s.valuesDiffer;
    if (problem) {
        widgets::showAlert(std::string(problem), std::nullopt);
        return;
    }
    // The values as checked, without the blanks around them, are what the service stores.
    fnd::Value body{{"userId", userId}};
    if (s.changeCarriesTarget) body[s.codeKey] = target;
    body[s.changeKey] = next;
    body["sign"] = textOf(VerifiCode);
    // Gets the trimmed value that goes into the request, so later typing in the field cannot alter
    // what is stored.
    auto receiver = std::make_shared<ChangeReply>(*this, next);
    auto& due = DueChanges::current();
    // Clears changes whose exchange closed without a reply. Answered ones stay, exchange or not,
    // because their finish is still queued and removes them itself.
    std::erase_if(due.entries,
                  [](const DueChanges::Entry& e) { return !e.answered && e.exchange.expired(); });
    auto& socket = defaultSocket::defaultsocket();
    socket.requestWithMessageType(s.changeMessage, 0, body, receiver);
    // Takes the last exchange in the socket's list as the one just opened, so no other request may
    // be started between these two lines.
    due.entries.push_back({receiver, socket.scoketdelegates().back(), userId});
    widgets::setButtonReady(submitBtn.lock(), false);
    if (MYactivity) MYactivity->startAnimating();
}

// Runs when editing of the confirmation field ends, and ties the submit button to whether that
// field holds any text.
void ContactChangePage::endEdit(ui::TextField& sender) {
    widgets::setButtonReady(submitBtn.lock(), !sender.text().empty());
}

void ContactChangePage::getData(const fnd::Bytes& body, long modelNumber, long typeNumber, long) {
    auto reply = fnd::parseJson(body);
    fnd::log("dic is:" + bodySummary(body));
    const PageTexts& s = pageTexts();
    // Only code replies are acted on here; change replies are delivered to ChangeReply.
    if (s.codeMessage.is(modelNumber, typeNumber)) {
        if (MYactivity) MYactivity->stopAnimating();
        // The derived page chooses whether the result is shown within this handler or in a later
        // turn of the main queue.
        if (!s.codeReplyQueued) {
            codeReply(reply);
            return;
        }
        ui::dispatchMainForPage(*this, [reply](ContactChangePage& page) { page.codeReply(reply); });
    }
}

void ContactChangePage::codeReply(const std::optional<fnd::Value>& reply) {
    if (errCodeOf(reply) == "0") {
        widgets::showAlert(std::string(pageTexts().codeSent), std::nullopt);
        // On success the button is handed to the countdown instead of being made ready; a refusal
        // below frees it at once.
        countdown.start(getCode.lock());
        return;
    }
    const std::string desc =
        reply && reply->is_object() ? fnd::stringMember(*reply, "errDesc") : std::string();
    widgets::showAlert(std::nullopt, codeRefusal(desc));
    widgets::setButtonReady(getCode.lock(), true);
}

void ContactChangePage::changeConfirmed() {
    widgets::showAlert(std::string(pageTexts().changed), std::nullopt);
    if (auto b = submitBtn.lock()) b->setEnabled(true);
}

void ContactChangePage::changeRefused(const std::optional<fnd::Value>& reply) {
    const std::string desc =
        reply && reply->is_object() ? fnd::stringMember(*reply, "errDesc") : std::string();
    widgets::showAlert(std::nullopt, desc.empty() ? std::nullopt : std::optional<std::string>(desc));
    widgets::setButtonReady(submitBtn.lock(), true);
}

// Serves both requests: it is the page's own callback for the code request, and ChangeReply::error
// calls it for the change. Hence both buttons are made ready.
void ContactChangePage::error(const net::SocketError&) {
    if (MYactivity) MYactivity->stopAnimating();
    widgets::setButtonReady(getCode.lock(), true);
    widgets::setButtonReady(submitBtn.lock(), true);
    widgets::queueAlert(std::string(widgets::kRequestFailed), std::string(widgets::kPoorNetwork));
}

void ContactChangePage::touchesBegan(ui::Point) {
    for (const auto& weak : {target_, VerifiCode, new_, confirm_})
        if (auto field = weak.lock()) field->resignFirstResponder();
}
