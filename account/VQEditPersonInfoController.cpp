/*
 * Edits one field of the personal information page. The opener hands the row over through
 * takePersonInfo, viewDidLoad builds the input that the row's tag calls for, and done() asks
 * finishedValue for the result. A refused value shows an alert and keeps the page open; an
 * accepted one goes to the opener's refreshCell under the same tag before the page pops. The tags
 * are row numbers of the opener's table, so the two must change together.
 */
#include "account/VQEditPersonInfoController.h"

#include <cstdio>

#include "account/SQCollectionCell.h"
#include "connection/writeJournal.h"
#include "foundation/Text.h"
#include "ui/Image.h"
#include "ui/NavigationStack.h"
#include "ui/Screen.h"
#include "widgets/Alerts.h"

// Has to run before the view loads: viewDidLoad picks the title and the input from tag, and the
// input starts with placeholderStr. personVC is weak, so this page does not keep its opener alive.
void VQEditPersonInfoController::takePersonInfo(const PersonInfoEditing& editing) {
    tag = editing.cellNo;
    titleAry = editing.titles;
    placeholderStr = editing.value;
    detailAry = editing.value;
    personVC = editing.personVC;
}

void VQEditPersonInfoController::viewDidLoad() {
    // titleForTag also adds the input view, so it is called once per page; another call would put
    // a second input on top of the first.
    setTitle(titleForTag());
    view()->setBackgroundColor(ui::Color::rgb255(244, 249, 253));
    initData();
    auto item = ui::BarButtonItem::withTitle(kDone, ui::BarButtonItem::Style::Plain);
    item->setName("done");
    item->setTarget(self<VQEditPersonInfoController>(), "done",
                    [](VQEditPersonInfoController& page) { page.done(); });
    navigationItem().setRightBarButtonItem(item);
    setModalPresentationCapturesStatusBarAppearance(false);
    setEdgesForExtendedLayout(0);
    setExtendedLayoutIncludesOpaqueBars(false);
    setbackbutton();
}

// The position in imgNames is the grid's item index, and the name is the value stored in the
// profile: item 7 is "a07", the last one "a20". Clearing first keeps a repeated call from doubling
// the list.
void VQEditPersonInfoController::initData() {
    imgNames.clear();
    for (int i = 0; i < kAvatarCount; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "a%02d", i);
        imgNames.emplace_back(name);
    }
}

// Builds the input as a side effect and returns the title. A tag without a case gets a title but
// no input, and one outside titleAry gets an empty title.
std::string VQEditPersonInfoController::titleForTag() {
    switch (tag) {
        case kAvatar:
            addAvatarView();
            break;
        case kNickname:
        case kPhone:
        case kEmail:
        case kProfession:
        case kDrivingYears:
            addtextField();
            break;
        case kSignature:
            addTextView();
            break;
        default:
            break;
    }
    return tag >= 0 && tag < static_cast<int>(titleAry.size()) ? titleAry[tag] : std::string();
}

void VQEditPersonInfoController::addtextField() {
    textField = ui::TextField::create({0, 30, ui::screen::bounds().width(), 40});
    textField->setName("textField");
    textField->setBackgroundColor(ui::Color::whiteColor());
    textField->setFont(ui::Font::named("Arial", 18));
    textField->setTextColor(ui::Color::blackColor());
    textField->setText(placeholderStr);
    textField->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    textField->setDelegate(self<VQEditPersonInfoController>());
    // The pad has no key for the unit "年", so finishedValue appends it to the driving years.
    if (tag == kPhone || tag == kDrivingYears) {
        textField->setKeyboardType(ui::KeyboardType::DecimalPad);
        textField->setReturnKeyType(ui::ReturnKeyType::Done);
    }
    view()->addSubview(textField);
}

void VQEditPersonInfoController::addTextView() {
    textView = ui::TextView::create({0, 30, ui::screen::bounds().width(), 100});
    textView->setName("textView");
    textView->setTextColor(ui::Color::blackColor());
    textView->setText(placeholderStr);
    textView->setFont(ui::Font::named("Arial", 18));
    textView->setBackgroundColor(ui::Color::whiteColor());
    textView->setTextAlignment(ui::TextAlignment::Left);
    textView->setDelegate(self<VQEditPersonInfoController>());
    view()->addSubview(textView);
}

void VQEditPersonInfoController::addAvatarView() {
    const auto screen = ui::screen::bounds();
    ui::FlowLayout layout;
    layout.itemSize = {100, 100};
    layout.minimumLineSpacing = 10;
    layout.minimumInteritemSpacing = 0;
    layout.sectionInset = {5, 5, 5, 5};
    collectionView = ui::CollectionView::create({0, 0, screen.width(), screen.height() - 64}, layout);
    collectionView->setName("collectionView");
    collectionView->setBackgroundColor(ui::Color::whiteColor());
    collectionView->setAllowsMultipleSelection(false);
    collectionView->registerClass<SQCollectionCell>(SQCollectionCell::kReuseId);
    collectionView->setDataSource(self<VQEditPersonInfoController>());
    collectionView->setDelegate(self<VQEditPersonInfoController>());
    view()->addSubview(collectionView);
}

// Counts UTF-16 units, not bytes: thirty Chinese characters pass although they take 90 bytes in
// UTF-8, and a 31st is cut off again as soon as it arrives.
void VQEditPersonInfoController::textViewDidChange(ui::TextView& view) {
    if (fnd::utf16Length(view.text()) > kMaxSignature)
        view.setText(fnd::utf16Prefix(view.text(), kMaxSignature));
}

ui::CollectionViewCellPtr VQEditPersonInfoController::cellForItem(ui::CollectionView& view,
                                                                  const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<SQCollectionCell>(
        view.dequeueReusableCell(SQCollectionCell::kReuseId, indexPath));
    if (!cell) return nullptr;
    cell->setBackgroundColor(ui::Color::rgb255(244, 249, 253));
    // numberOfItems is the constant kAvatarCount, whatever imgNames holds, hence the range check
    // before indexing.
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(imgNames.size()))
        cell->avatar()->setImage(ui::Image::named(imgNames[indexPath.row]));
    // Cells are reused while scrolling, so the mark is set on every pass from lastIndex; otherwise
    // a recycled cell would keep the mark of the item it showed before.
    const bool picked = lastIndex && *lastIndex == indexPath;
    cell->mark()->setImage(ui::Image::named(picked ? kPickedFile : kNotPicked));
    return cell;
}

void VQEditPersonInfoController::didSelectItem(ui::CollectionView& view, const ui::IndexPath& indexPath) {
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(imgNames.size())) return;
    // An item that is scrolled out of view may have no cell. Only the mark depends on it; the
    // choice below is recorded either way.
    if (auto cell = std::dynamic_pointer_cast<SQCollectionCell>(view.cellForItem(indexPath)))
        cell->mark()->setImage(ui::Image::named(kPicked));
    headImg = imgNames[indexPath.row];
    lastIndex = indexPath;
}

// Changes the mark alone. headImg and lastIndex are left to didSelectItem, so it does not matter
// which of the two callbacks runs first.
void VQEditPersonInfoController::didDeselectItem(ui::CollectionView& view, const ui::IndexPath& indexPath) {
    if (auto cell = std::dynamic_pointer_cast<SQCollectionCell>(view.cellForItem(indexPath)))
        cell->mark()->setImage(ui::Image::named(kNotPicked));
}

// An empty optional means "stay on the page", while an empty string is a real value that done()
// passes on, except for the avatar.
std::optional<std::string> VQEditPersonInfoController::finishedValue() {
    const std::string text = textField ? textField->text() : std::string();
    auto refuse = [](const char* title, std::optional<std::string> message) {
        widgets::showAlert(std::string(title), std::move(message));
        return std::nullopt;
    };
    switch (tag) {
        case kAvatar:
            return headImg;  // empty when nothing was picked
        case kNickname:
            // The limit is in bytes: 36 plain letters fit, but only twelve Chinese characters at
            // three bytes each.
            if (text.size() > kMaxNicknameBytes) return refuse(kNicknameTooLong, kEnterAgain);
            if (writeJournal::isIncludeSpecialCharact(text)) return refuse(kNicknameSpecial, kEnterAgain);
            break;
        // No length check here, since textViewDidChange trims the text during typing.
        case kSignature:
            if (textView) textView->resignFirstResponder();
            return textView ? textView->text() : std::string();
        case kPhone:
            // Byte count and UTF-16 count agree only for pure ASCII. Eleven full-width digits are
            // 11 units but 33 bytes, so they are refused although the length looks right.
            if (text.size() != fnd::utf16Length(text) || fnd::utf16Length(text) != kPhoneLength)
                return refuse(kBadPhone, std::nullopt);
            break;
        case kEmail:
            if (!writeJournal::validateEmail(text)) return refuse(kBadEmail, std::nullopt);
            break;
        case kProfession:
            break;
        // "5" comes back as "5年", and "5年" opened again stays "5年" instead of gaining a second
        // unit.
        case kDrivingYears:
            if (textField) textField->resignFirstResponder();
            // The stored value already carries the unit once it was edited here.
            return fnd::hasSuffix(text, kYears) ? text : text + kYears;
        default:
            return std::nullopt;
    }
    if (textField) textField->resignFirstResponder();
    return text;
}

// Only the avatar treats an empty value as "unchanged". For a nickname or profession an empty text
// is handed back and clears the row.
void VQEditPersonInfoController::done() {
    auto value = finishedValue();
    if (!value) return;
    auto stack = navigationController();
    // "完成" on the avatar grid with nothing picked leaves the row as it was.
    if (tag == kAvatar && value->empty()) {
        if (stack) stack->popViewControllerAnimated(true);
        return;
    }
    // If the opener is gone the value is dropped and the page still pops.
    if (auto opener = personVC.lock()) opener->refreshCell(tag, *value);
    if (stack) stack->popViewControllerAnimated(true);
}
