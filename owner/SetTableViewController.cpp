/*
 * Shows the settings rows and carries out what settings::rowAction decides for a tapped one: a
 * scene, a segue, a notice or a confirmation. Unbinding and logging out go through confirm, and
 * alertView tells the two alerts apart by their tag. A confirmed unbinding continues over the
 * socket: unbond sends the request with this page as delegate, and getData clears the unit from
 * the profile once the reply reports success. Socket errors and timeouts end in failed, which
 * shows an alert.
 */
#include "owner/SetTableViewController.h"

#include "connection/AppKeys.h"
#include "connection/JournalEvents.h"
#include "connection/Messages.h"
#include "connection/ProfileFile.h"
#include "connection/SessionKeys.h"
#include "connection/clearLoginState.h"
#include "connection/defaultSocket.h"
#include "connection/writeJournal.h"
#include "foundation/Bundle.h"
#include "foundation/Runtime.h"
#include "foundation/UserDefaults.h"
#include "owner/OwnerColors.h"
#include "owner/SettingsRules.h"
#include "ui/NavigationStack.h"
#include "ui/PageDispatch.h"
#include "ui/SceneRegistry.h"
#include "ui/Screen.h"
#include "widgets/Alerts.h"

// The table is the page's whole view, which is why tableView() can get it back by casting view().
void SetTableViewController::loadView() {
    auto table = ui::TableView::create(ui::screen::bounds(), ui::TableStyle::Grouped);
    table->setName("tableView");
    setView(table);
}

std::shared_ptr<ui::TableView> SetTableViewController::tableView() {
    return std::dynamic_pointer_cast<ui::TableView>(view());
}

void SetTableViewController::viewDidLoad() {
    setTitle(settings::kSceneId);
    setbackbutton();
    writeJournal::writeJournalWithFirstNo(journal::kSettings, "");
    setHidesBottomBarWhenPushed(true);
    // The cells are built once and kept, not reused through the table. Their positions in cells_
    // follow rowCaptions, and didSelectRow passes the same section and row to rowAction, so the
    // order of captions and the cases there must stay in step.
    for (const auto& section : settings::rowCaptions()) {
        cells_.emplace_back();
        for (const auto& caption : section) {
            auto cell = ui::TableViewCell::create(ui::CellStyle::Default, "SET_CELL");
            cell->textLabel()->setText(caption);
            cell->setAccessoryType(ui::CellAccessory::DisclosureIndicator);
            cells_.back().push_back(cell);
        }
    }
    // The data source is set after cells_ is filled, so the table finds the full list when it
    // first asks.
    auto self = this->self<SetTableViewController>();
    tableView()->setBackgroundColor(owner::kBackground);
    tableView()->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView()->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
}

int SetTableViewController::numberOfSections(ui::TableView&) {
    return static_cast<int>(cells_.size());
}

// A section out of range counts as having no rows; cellForRow relies on this to reject it before
// indexing cells_.
int SetTableViewController::numberOfRows(ui::TableView&, int section) {
    return section >= 0 && section < static_cast<int>(cells_.size())
               ? static_cast<int>(cells_[section].size())
               : 0;
}

ui::TableViewCellPtr SetTableViewController::cellForRow(ui::TableView&, const ui::IndexPath& ip) {
    if (ip.row < 0 || ip.row >= numberOfRows(*tableView(), ip.section)) return nullptr;
    return cells_[ip.section][ip.row];
}

// Uses the page's own storyboard, or "Main" when it has none. A scene name the board can't
// instantiate leaves the user on this page.
void SetTableViewController::push(const char* scene) {
    auto board = storyboard();
    if (!board) board = ui::SceneRegistry::named("Main");
    auto page = board->instantiateViewControllerWithIdentifier(scene);
    if (!page) return;
    page->setHidesBottomBarWhenPushed(true);
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

// Cancel comes first and OK second, so OK arrives in alertView as index 1. The tag is all that
// links the answer to its question; a new kind of confirmation needs its own.
void SetTableViewController::confirm(const char* title, int tag) {
    auto alert =
        ui::AlertView::create(std::string(title), std::nullopt,
                              std::static_pointer_cast<ui::AlertViewDelegate>(self<SetTableViewController>()),
                              std::string("取消"), {widgets::kOkButton});
    alert->setTag(tag);
    alert->show();
}

void SetTableViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& ip) {
    table.deselectRow(ip, true);
    // Login state and profile are read again on each tap, so a login or a binding made on another
    // page counts at once.
    const bool loggedIn = fnd::defaults().integerForKey(session::kLoggedInKey) != 0;
    const auto profile = ProfileFile::read();
    const auto row = settings::rowAction(ip.section, ip.row, loggedIn, settings::isBound(profile));
    if (row.journal) writeJournal::writeJournalWithFirstNo(row.journal, "");
    using A = settings::RowAction;
    switch (row.action) {
        case A::PushScene:
        // Both cases push row.scene, because rowAction has already put the login scene there for a
        // guest.
        case A::Login:
            push(row.scene);
            break;
        case A::Bind:
            performSegueWithIdentifier(settings::kBindSegue);
            break;
        case A::AlreadyBound:
            widgets::showAlert(std::string("您已经绑定Movaro"), std::string("请先解除绑定"));
            break;
        case A::NotBound:
            widgets::showAlert(std::string("您还没绑定OBD"), std::nullopt);
            break;
        case A::ConfirmUnbind:
            confirm("是否解除OBD绑定", settings::kUnbindAlertTag);
            break;
        case A::ConfirmLogout:
            confirm("是否退出", settings::kLogoutAlertTag);
            break;
        case A::None:
            break;
    }
}

void SetTableViewController::alertView(ui::AlertView& alert, int buttonIndex) {
    if (alert.tag() == settings::kUnbindAlertTag) {
        if (buttonIndex == 1) {
            writeJournal::writeJournalWithFirstNo(journal::kUnbindConfirmed, "");
            unbond();
        } else {
            writeJournal::writeJournalWithFirstNo(journal::kUnbindCancelled, "");
        }
    } else if (alert.tag() == settings::kLogoutAlertTag) {
        if (buttonIndex == 1) {
            writeJournal::writeJournalWithFirstNo(journal::kLogoutConfirmed, "");
            // The login state is cleared before the pop, so the root page returns after that work
            // is done.
            clearLoginState();
            if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
        } else {
            writeJournal::writeJournalWithFirstNo(journal::kLogoutCancelled, "");
        }
    }
}

// A missing template or profile is replaced by an empty object, so the request is still sent and
// carries at least "bindType". The answer arrives in getData.
void SetTableViewController::unbond() {
    const fnd::Value requestTemplate =
        fnd::Runtime::current().bundle().plistTemplate("ceshi").value_or(fnd::Value::object());
    const fnd::Value body =
        settings::unbindBody(requestTemplate, ProfileFile::read().value_or(fnd::Value::object()));
    auto self = this->self<SetTableViewController>();
    defaultSocket::defaultsocket().requestWithMessageType(
        msg::bindUnit, 0, body, std::static_pointer_cast<defaultScoketDelegate>(self));
}

// Replies to other requests are ignored. Success needs a JSON object whose "errCode" equals the
// text "0"; an unparsable body, another shape or another code shows the failure alert and leaves
// the profile untouched.
void SetTableViewController::getData(const fnd::Bytes& body, long modelNumber, long typeNumber, long) {
    if (modelNumber != msg::bindUnit.type || typeNumber != msg::bindUnit.function) return;
    const auto reply = fnd::parseJson(body);
    const bool ok = reply && reply->is_object() && fnd::member(*reply, "errCode") == fnd::Value("0");
    if (!ok) {
        ui::dispatchMainForPage(*this, [](SetTableViewController&) {
            widgets::showAlert(std::string("解绑失败"), std::string("请检查网络环境"));
        });
        return;
    }
    // This closure captures nothing of the page, so the notice and the removal of the stored key
    // don't depend on the page still being open.
    fnd::dispatchMain([] {
        widgets::showAlert(std::string("解绑成功"), std::nullopt);
        fnd::defaults().remove(appkeys::kDcm);
    });
    // An unreadable profile is left as it is: rewriting it would store nothing over the file.
    ProfileFile::update([this](fnd::Value& profile) {
        // Assigning through the reference changes the profile being updated; dcmData keeps the
        // same result as JSON text.
        profile = settings::unboundProfile(profile);
        dcmData = fnd::toJson(profile);
    });
}

// The closure runs later and holds only the pointer to title, so title must outlive this call; the
// callers here pass string literals. The message is copied.
void SetTableViewController::failed(const char* title, std::optional<std::string> message) {
    ui::dispatchMainForPage(*this, [title, message](SetTableViewController& page) {
        widgets::showAlert(std::string(title), message);
        page.view()->setUserInteractionEnabled(true);
    });
}

void SetTableViewController::error(const net::SocketError&) {
    failed("连接服务器失败", std::nullopt);
}

void SetTableViewController::readTimeOut() {
    failed("读取数据超时", std::string("请检查网络"));
}

void SetTableViewController::writeTimeOut() {
    failed("请求数据超时", std::string("请检查网络"));
}
