/*
 * Shows the stored profile as a fixed table and gathers the user's edits until they are saved.
 * Editors and pickers return through refreshCell, which updates the shown values and records the
 * change in edits_. A save merges edits_ into the profile file, then sends the whole profile
 * followed by the car-series command. While a phone or e-mail change of the account awaits its
 * answer, the save waits in the per-runtime Registry, and contactChangeEnded lets it go. Confirmed
 * contact values are put into the open pages before that, so a page's older edit cannot overwrite
 * them.
 */
#include "account/VQPersonInfoController.h"

#include <algorithm>
#include <functional>

#include "account/ContactChangePage.h"
#include "connection/ErrCode.h"
#include "connection/JournalEvents.h"
#include "connection/MessageHeader.h"
#include "connection/ProfileFile.h"
#include "connection/clearLoginState.h"
#include "connection/defaultSocket.h"
#include "connection/writeJournal.h"
#include "foundation/Notifications.h"
#include "foundation/RunLoop.h"
#include "foundation/Runtime.h"
#include "ui/NavigationStack.h"
#include "ui/PageDispatch.h"
#include "ui/SceneRegistry.h"
#include "ui/Screen.h"
#include "widgets/Alerts.h"

namespace {

constexpr int kCarSeriesKind = 2;
constexpr int kGenderKind = 3;
constexpr const char* kCarTypeCommand = "4";
// The least room between a row's title and its value, so a long value never reads as part of
// the title.
constexpr double kTitleValueGap = 15;

// A value-style row whose value, when long, is cut short of the title instead of running into it.
class PersonInfoCell : public ui::TableViewCell {
  public:
    using ui::TableViewCell::TableViewCell;
    // The base class places both labels first, and the correction works on those frames. With a
    // title ending at 90 and a value from 60 to 300, the value moves to 105 and shrinks to 195
    // wide, so its right edge stays at 300.
    void layoutSubviews() override {
        ui::TableViewCell::layoutSubviews();
        auto title = textLabel();
        auto value = detailTextLabel();
        if (!title || !value || value->text().empty()) return;
        const ui::Rect shown = value->frame();
        const double left = title->frame().maxX() + kTitleValueGap;
        if (shown.minX() >= left) return;
        // The lower bound of 0 covers a title that reaches past the value's right edge, where the
        // width would turn negative.
        value->setFrame({left, shown.y(), std::max(0.0, shown.maxX() - left), shown.height()});
    }
};

// The device command of a save: the profile's car series.
fnd::Value carTypeCommand(const fnd::Value& profile) {
    return fnd::Value{{"userId", fnd::stringMember(profile, "userId")},
                      {"dcmNo", fnd::stringMember(profile, "dcmNo")},
                      {"cmdType", kCarTypeCommand},
                      {"cmdValue", fnd::textOf(fnd::member(profile, "carType"))}};
}

}  // namespace

// The open pages and the saves held until a contact change of their account has its answer, per
// runtime. A held save goes also when the person has left its page meanwhile, with the edits
// the page had; a logout drops it, since no profile is left to save.
struct VQPersonInfoController::Registry {
    // edits is the same object as the page's edits_, not a copy: what the user changes while the
    // save waits is saved too, and the edits outlive the page. The weak page tells whether someone
    // is still there to see the result.
    struct Held {
        std::string userId;
        std::shared_ptr<fnd::Value> edits;
        std::weak_ptr<VQPersonInfoController> page;
    };
    std::vector<std::weak_ptr<VQPersonInfoController>> pages;
    std::vector<Held> held;
    // Owns the logout observation, which then ends with the runtime.
    std::shared_ptr<int> observer = std::make_shared<int>(0);
    bool observing = false;

    static Registry& current() { return fnd::Runtime::current().attached<Registry>(); }

    // Drops the entries of closed pages first, so no page has to unregister. The result holds
    // strong pointers, which keep the pages alive while the caller walks through them.
    std::vector<std::shared_ptr<VQPersonInfoController>> openPages(const std::string& userId) {
        std::erase_if(pages, [](const auto& weak) { return weak.expired(); });
        std::vector<std::shared_ptr<VQPersonInfoController>> out;
        for (const auto& weak : pages)
            if (auto page = weak.lock(); page && page->userId_ == userId) out.push_back(page);
        return out;
    }
    // Takes the held saves out first: a save that runs may hold again or open new pages.
    std::vector<Held> take(const std::function<bool(const Held&)>& which) {
        std::vector<Held> out;
        // Each match is copied out before it is erased, and the copy keeps its edits alive once
        // the entry has left the list.
        std::erase_if(held, [&](const Held& h) {
            if (!which(h)) return false;
            out.push_back(h);
            return true;
        });
        return out;
    }
    // Runs for each page that loads; the flag keeps it to one observer per runtime.
    void observeLogout() {
        if (observing) return;
        observing = true;
        // A page still open goes through releaseHeldSave, which enables its save button again
        // before trying the save. Entries without a page simply vanish.
        fnd::notifications().addObserver(
            std::weak_ptr<void>(observer), kUserLogoutNotification, [](const fnd::Notification&) {
                for (const auto& h : current().take([](const Held&) { return true; }))
                    if (auto page = h.page.lock()) page->releaseHeldSave();
            });
    }
};

// The caller's own change must no longer count in changeAwaited at this point, or the held saves
// stay held. Without a value nothing was confirmed: the pages keep what they show, but the waiting
// saves are still released.
void VQPersonInfoController::contactChangeEnded(const std::string& userId, const std::string& key,
                                                const std::optional<std::string>& value) {
    auto& registry = Registry::current();
    // Must come before the release below: takeConfirmedChange removes the page's older edit of
    // that key from the object a held save shares.
    if (value)
        for (const auto& page : registry.openPages(userId)) page->takeConfirmedChange(key, *value);
    // With another change of the same account still open, the saves wait for that answer as well.
    if (ContactChangePage::changeAwaited(userId)) return;
    for (const auto& h : registry.take([&](const Registry::Held& x) { return x.userId == userId; })) {
        if (auto page = h.page.lock()) {
            page->releaseHeldSave();
            continue;
        }
        // Nobody is left to hear the replies or to see a failure.
        auto profile = ProfileFile::updateFor(h.userId, *h.edits);
        // Nothing was merged into a file, so there is no profile to send either.
        if (!profile) continue;
        auto& socket = defaultSocket::defaultsocket();
        socket.requestWithMessageType(msg::updateUserInfo, 0, *profile, {});
        socket.requestWithMessageType(msg::sendUnitCommand, 0, carTypeCommand(*profile), {});
    }
}

// The position in this list is the row number used by the k...Row constants and by the editor's
// Tag values, for instance 5 for the nickname and 12 for the e-mail. Inserting or moving a row
// means changing those too.
const std::vector<VQPersonInfoController::Row>& VQPersonInfoController::rows() {
    static const std::vector<Row> list = {
        {"头像", "headImg", true},
        {"车主姓名", "custName", false},
        {"车牌号码", "carNo", false},
        {"VIN码", "vin", false},
        {"会员卡号", "cardNo", false},
        {"昵称", "nickName", true},
        {"Movaro号", "dcmNo", false},
        {"车型", "carType", true},
        {"性别", "gender", true},
        {"地址", "addrProvince", false},
        {"个性签名", "personalitySign", true},
        {"电话号码", "commonPhone", true},
        {"邮箱", "email", true},
        {"职业", "profession", true},
        {"驾龄", "drivingYears", true},
    };
    return list;
}

// Only 0 reads as the M7; "1" and "2" both show the K10. carSeriesCode writes "2" for the K10, so
// a stored "1" becomes "2" once the series is picked again.
std::string VQPersonInfoController::carSeriesName(const std::string& code) {
    return fnd::intValue(code) == 0 ? kSeriesM7 : kSeriesK10;
}

std::string VQPersonInfoController::carSeriesCode(const std::string& name) {
    return name == kSeriesK10 ? "2" : "0";
}

void VQPersonInfoController::viewDidLoad() {
    setTitle(kTitle);
    writeJournal::writeJournalWithFirstNo(journal::kPersonInfo, "");
    table_ = ui::TableView::create(view()->bounds(), ui::TableStyle::Grouped);
    table_->setName("tableView");
    table_->setBackgroundColor(ui::Color::rgb255(244, 249, 253));
    table_->setDataSource(self<VQPersonInfoController>());
    table_->setDelegate(self<VQPersonInfoController>());
    view()->addSubview(table_);

    navigationItem().backBarButtonItem = ui::BarButtonItem::withTitle("");
    saveItem = ui::BarButtonItem::withTitle(kSaveTitle, ui::BarButtonItem::Style::Done);
    saveItem->setName("saveItem");
    saveItem->setTarget(self<VQPersonInfoController>(), "saveToServer",
                        [](VQPersonInfoController& page) { page.saveToServer(); });
    navigationItem().setRightBarButtonItem(saveItem);

    // A missing or unreadable profile shows empty rows; saving then has nothing to send.
    loginDataDic = ProfileFile::read().value_or(fnd::Value::object());
    // Fixed for the life of the page. Saves are made for this account even after showProfile has
    // replaced loginDataDic.
    userId_ = fnd::stringMember(loginDataDic, "userId");
    initData();
    setbackbutton();
    auto& registry = Registry::current();
    // openPages matches by userId_, which is set by now. The weak entry needs no removal when the
    // page closes.
    registry.pages.push_back(self<VQPersonInfoController>());
    registry.observeLogout();
}

// Rebuilds three lists that run in parallel, all indexed by row number. They are cleared first
// because showProfile calls this again after each save.
void VQPersonInfoController::initData() {
    textAry.clear();
    detailAryKey.clear();
    infoContents.clear();
    for (const auto& row : rows()) {
        textAry.emplace_back(row.title);
        detailAryKey.emplace_back(row.key);
        infoContents.push_back(fnd::textOf(fnd::member(loginDataDic, row.key)));
    }
}

// The picker is opened with its own show() and not added to this page's view, so leaving the page
// has to hide it explicitly. It is null until a picker row has been tapped.
void VQPersonInfoController::viewWillDisappear(bool) {
    if (pickerView) pickerView->hide();
}

void VQPersonInfoController::backTolast() {
    writeJournal::writeJournalWithFirstNo(journal::kPersonInfoBack, "");
    VQPage::backTolast();
}

// Radius 20 on a 40 by 40 view gives a circle, which needs the clipping to show. On a screen 375
// wide the picture runs from 305 to 345 and leaves 30 free at the right edge.
std::shared_ptr<ui::ImageView> VQPersonInfoController::avatar(const std::string& imageName) const {
    auto image = ui::ImageView::create({ui::screen::bounds().size.width - 70, 2, 40, 40});
    image->setName("avatar");
    image->layer()->setCornerRadius(20);
    image->setClipsToBounds(true);
    image->setContentMode(ui::ContentMode::AspectFit);
    image->setImage(ui::Image::named(imageName.empty() ? kDefaultAvatar : imageName));
    return image;
}

std::string VQPersonInfoController::address() const {
    return fnd::stringMember(loginDataDic, "addrProvince") + fnd::stringMember(loginDataDic, "addrCity");
}

int VQPersonInfoController::numberOfRows(ui::TableView&, int) {
    return static_cast<int>(textAry.size());
}

ui::TableViewCellPtr VQPersonInfoController::cellForRow(ui::TableView&, const ui::IndexPath& indexPath) {
    const int row = indexPath.row;
    if (row < 0 || row >= static_cast<int>(textAry.size())) return ui::TableViewCell::create();
    // A new cell is made on each call instead of being dequeued, so the avatar view added below
    // never lands on a cell that already has one.
    auto cell =
        ui::make<PersonInfoCell>(ui::CellStyle::Value1, row == kAvatarRow ? "img" : "UITableViewCell");
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    cell->textLabel()->setText(textAry[row]);
    if (rows()[row].editable) cell->setAccessoryType(ui::CellAccessory::DisclosureIndicator);
    const std::string& value = infoContents[row];
    if (row == kAvatarRow) {
        cell->contentView()->addSubview(avatar(value));
    } else if (row == kCarTypeRow) {
        cell->detailTextLabel()->setText(carSeriesName(value));
    } else if (row == kAddressRow) {
        // infoContents holds only the province for this row; the city is joined in here.
        cell->detailTextLabel()->setText(address());
    } else {
        cell->detailTextLabel()->setText(value);
    }
    return cell;
}

void VQPersonInfoController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRow(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(textAry.size())) return;
    openEditor(indexPath.row);
}

void VQPersonInfoController::push(const ui::PagePtr& page) {
    auto stack = navigationController();
    if (!page || !stack) return;
    setHidesBottomBarWhenPushed(true);
    stack->pushViewController(page, true);
}

// Three ways to edit: the car series and gender open a picker on this page, a phone or e-mail that
// is already set goes to the page that changes it with a code, and the remaining editable rows use
// the single-field editor. Non-editable rows do nothing.
void VQPersonInfoController::openEditor(int row) {
    if (!rows()[row].editable) return;
    const std::string& value = infoContents[row];
    PersonInfoEditing editing;
    editing.personVC = self<VQPersonInfoController>();
    editing.cellNo = row;
    editing.value = value;
    editing.titles = textAry;
    editing.userId = fnd::stringMember(loginDataDic, "userId");

    ui::PagePtr page;
    if (row == kCarTypeRow) {
        openPicker(row, kCarSeriesKind);
        return;
    }
    // The std::string forces a comparison by content; two plain C strings would be compared by
    // address.
    if (rows()[row].key == std::string("gender")) {
        openPicker(row, kGenderKind);
        return;
    }
    auto board = ui::SceneRegistry::named("Main");
    // The code for a new phone goes to the e-mail address, and the other way round, so each page
    // is given the other contact. An empty row falls through to the plain editor, whose value
    // waits for the save like any other edit.
    if (row == kPhoneRow && !value.empty()) {
        editing.emailNum = fnd::stringMember(loginDataDic, "email");
        page = board->instantiateViewControllerWithIdentifier(kPhoneScene);
    } else if (row == kEmailRow && !value.empty()) {
        editing.phoneNum = fnd::stringMember(loginDataDic, "commonPhone");
        page = board->instantiateViewControllerWithIdentifier(kEmailScene);
    } else {
        page = ui::SceneRegistry::createPage(kEditorClass);
    }
    // Has to happen before the push, because the editor builds its input from these values when
    // its view loads. A null page passes through here and is stopped in push().
    if (auto editor = std::dynamic_pointer_cast<PersonInfoEditor>(page)) editor->takePersonInfo(editing);
    push(page);
}

void VQPersonInfoController::openPicker(int row, int sourceKind) {
    pickerView = VQChoicePickerView::create();
    objectAry.push_back(pickerView);
    // The list keeps one picker at most: when a second is opened, the first is hidden before it is
    // removed.
    if (objectAry.size() > 1) {
        objectAry.front()->hide();
        objectAry.erase(objectAry.begin());
    }
    pickerView->setSourceKind(sourceKind);
    // The page owns the picker and the picker owns this block, so a strong pointer would form a
    // cycle that keeps both alive.
    std::weak_ptr<VQPersonInfoController> weak = self<VQPersonInfoController>();
    pickerView->setBlock([weak, row](VQChoicePickerView&, ui::Button&, const ui::LabelPtr& result) {
        auto page = weak.lock();
        if (page && result) page->refreshCell(row, result->text());
    });
    pickerView->show();
}

// Takes the result of pickers and editors alike. Three places must stay in step: infoContents
// feeds the cells, loginDataDic feeds the next editor, and edits_ is what a save merges into the
// file. Nothing is stored or sent yet.
void VQPersonInfoController::refreshCell(int row, const std::string& text) {
    if (row < 0 || row >= static_cast<int>(detailAryKey.size())) return;
    // Only the car-series row turns a series name into its code; any other row keeps the
    // text as typed, even when it happens to read like a series name.
    const bool seriesName = text == kSeriesM7 || text == kSeriesK10;
    const std::string value = row == kCarTypeRow && seriesName ? carSeriesCode(text) : text;
    loginDataDic[detailAryKey[row]] = value;
    (*edits_)[detailAryKey[row]] = value;
    infoContents[row] = value;
    if (table_) table_->reloadRows({{0, row}}, ui::RowAnimation::None);
}

void VQPersonInfoController::takeConfirmedChange(const std::string& key, const std::string& value) {
    // What the service confirmed wins over an unsaved edit of the same field.
    loginDataDic[key] = value;
    // edits_ may be shared with a held save, so this also takes the outdated value out of that
    // save.
    edits_->erase(key);
    const auto at = std::find(detailAryKey.begin(), detailAryKey.end(), key);
    // A key without a row is still kept in loginDataDic; there is just no cell to refresh.
    if (at == detailAryKey.end()) return;
    const int row = static_cast<int>(at - detailAryKey.begin());
    infoContents[row] = value;
    if (table_) table_->reloadRows({{0, row}}, ui::RowAnimation::None);
}

void VQPersonInfoController::showProfile(const fnd::Value& profile) {
    loginDataDic = profile;
    initData();
    if (table_) table_->reloadData();
}

void VQPersonInfoController::saveToServer() {
    writeJournal::writeJournalWithFirstNo(journal::kPersonInfoSave, "");
    // A change of this account's phone or e-mail may be applied by the service already; what
    // the file holds is known only with its answer.
    if (ContactChangePage::changeAwaited(userId_)) {
        // One held entry per page is enough, since it shares edits_; a second would send the same
        // save twice.
        if (saveHeld_) return;
        saveHeld_ = true;
        if (saveItem) saveItem->setEnabled(false);
        Registry::current().held.push_back({userId_, edits_, self<VQPersonInfoController>()});
        return;
    }
    sendSave();
}

// Clears the flag before sending, so a later press can hold or send again.
void VQPersonInfoController::releaseHeldSave() {
    saveHeld_ = false;
    if (saveItem) saveItem->setEnabled(true);
    sendSave();
}

// edits_ is not emptied afterwards, so pressing save again after a refusal merges and sends the
// same changes once more.
void VQPersonInfoController::sendSave() {
    // The fields changed here over the file as it is now, so nothing another writer stored since
    // this page loaded goes back; the file keeps the edits even when the service refuses them.
    auto profile = ProfileFile::updateFor(userId_, *edits_);
    if (!profile) {
        // No profile, another account's, or it could not be written: nothing is sent.
        widgets::showAlert(std::string(kSaveFailed), std::nullopt);
        return;
    }
    // From here the table shows the merged file, including values stored by others since the page
    // loaded. Both requests read loginDataDic, so this has to come before them.
    showProfile(*profile);
    std::weak_ptr<defaultScoketDelegate> delegate =
        std::static_pointer_cast<defaultScoketDelegate>(self<VQPersonInfoController>());
    defaultSocket::defaultsocket().requestWithMessageType(msg::updateUserInfo, 0, loginDataDic, delegate);
    carType();
}

// Follows the profile update with the same weak delegate, so a pending reply does not keep a
// closed page alive.
void VQPersonInfoController::carType() {
    std::weak_ptr<defaultScoketDelegate> delegate =
        std::static_pointer_cast<defaultScoketDelegate>(self<VQPersonInfoController>());
    defaultSocket::defaultsocket().requestWithMessageType(msg::sendUnitCommand, 0,
                                                          carTypeCommand(loginDataDic), delegate);
}

// Replies to both requests arrive here and are told apart by their numbers. Without the early
// return the command's answer would run the success or failure path of the save a second time.
void VQPersonInfoController::getData(const fnd::Bytes& body, long modelNumber, long typeNumber, long) {
    // The device setting's answer is not looked at.
    if (msg::sendUnitCommand.is(modelNumber, typeNumber)) return;
    auto reply = fnd::parseJson(body);
    ui::dispatchMainForPage(*this, [reply](VQPersonInfoController& page) {
        if (errCodeOf(reply) == "0") {
            // The save is done and the page is about to pop; disabling the button prevents another
            // save in between.
            if (page.saveItem) page.saveItem->setEnabled(false);
            widgets::showAlert(std::string(kSaved), std::nullopt);
            fnd::notifications().post(kSavedBroadcast);
            if (auto stack = page.navigationController()) stack->popViewControllerAnimated(true);
            return;
        }
        // The reply may be missing or not an object; the alert then has its title and an empty
        // text.
        const std::string desc =
            reply && reply->is_object() ? fnd::stringMember(*reply, "errDesc") : std::string();
        widgets::showAlert(std::string(kSaveFailed), desc);
    });
}

// Leaves edits_ and the button alone, so the user can press save again with the same changes.
void VQPersonInfoController::error(const net::SocketError&) {
    widgets::queueAlert(std::string(kRequestFailed), std::string(kPoorNetwork));
}
