/*
 * Keeps the menu tiles, their stored name list and the page dots in step. The add tile is the last
 * of gridItems, and where a list exists, tile i stands for entry i of mainMenuArray; adding and
 * deleting both rely on this. attach comes first, then loadStoredMenu and addPageController, then
 * addMenu, which builds the tiles from the list. Every later addition or deletion ends in
 * showTilePage, which brings offset and dots back into line with the tile count.
 */
#include "home/HomeTileGrid.h"

#include <algorithm>

#include "connection/JournalEvents.h"
#include "connection/writeJournal.h"
#include "foundation/Format.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "home/HomeRules.h"
#include "ui/Animation.h"
#include "ui/Image.h"

void HomeTileGrid::attach(std::weak_ptr<ui::ScrollView> tiles, std::weak_ptr<BJGridItemDelegate> delegate,
                          ui::Rect tileFrame) {
    tiles_ = std::move(tiles);
    delegate_ = std::move(delegate);
    myFrame = tileFrame;
}

void HomeTileGrid::loadStoredMenu() {
    const auto stored = fnd::defaults().object(appkeys::kMainMenu);
    // Without a stored array mainMenuArray stays unset, and tiles added later are not saved. An
    // empty array is different: it gives an empty list that later additions do fill.
    if (stored && stored->is_array()) {
        mainMenuArray.emplace();
        // Entries that are no text get no tile and leave the page's list.
        for (const auto& entry : *stored) {
            if (entry.is_string()) mainMenuArray->push_back(entry.get<std::string>());
        }
    }
}

void HomeTileGrid::setBadges(fnd::Value list) {
    // Kept for the lookup, but only tiles that exist at this moment are updated; one added later
    // shows the badge of its kind until the next list arrives.
    indexArray = std::move(list);
    applyBadges();
}

void HomeTileGrid::addPageController(ui::View& root) {
    auto dots = ui::PageControl::create({0, 0, 80, 20});
    dots->setName("myPageControl");
    dots->setUserInteractionEnabled(false);
    dots->setCurrentPageIndicatorTintColor(ui::Color::rgb255(0, 163, 224));
    dots->setPageIndicatorTintColor(ui::Color::lightGrayColor());
    root.addSubview(dots);
    // The member does not own the control, the root view does, so each use has to lock it first.
    myPageControl = dots;
}

void HomeTileGrid::addMenu(ui::Size addSize) {
    auto tiles = tiles_.lock();
    if (!tiles) return;
    gridItems.clear();
    // The add tile has to exist before any name is added, because AddbuttonWithName places each
    // new tile relative to it.
    auto add = BJGridItem::initWithTitle(std::nullopt, std::nullopt, std::string(home::kAddTileImage), 0,
                                         false, addSize);
    add->setName("addButton");
    add->delegate = delegate_;
    tiles->addSubview(add);
    gridItems.push_back(add);
    addButton = add;
    if (mainMenuArray) {
        const auto names = *mainMenuArray;
        // The badge kind cycles through none, hot and NEW by position until setBadges replaces it.
        // Saving is off because these names come from the stored list.
        for (size_t i = 0; i < names.size(); ++i) AddbuttonWithName(names[i], static_cast<int>(i % 3), false);
    }
    // Needed for a menu without names, where AddbuttonWithName, which otherwise sets the count,
    // does not run.
    if (auto dots = myPageControl.lock())
        dots->setNumberOfPages(home::pageCountFor(static_cast<int>(gridItems.size())));
}

void HomeTileGrid::storeMainMenu() {
    // A list that was missing stays missing: there is nothing to store.
    if (!mainMenuArray) return;
    fnd::defaults().set(appkeys::kMainMenu, fnd::Value(*mainMenuArray));
    fnd::defaults().synchronize();
}

void HomeTileGrid::AddbuttonWithName(const std::string& name, int badge, bool save) {
    auto tiles = tiles_.lock();
    auto add = addButton.lock();
    if (!tiles || !add) return;
    // The count includes the add tile, which stands at c - 1. The new tile takes that place and
    // the add tile moves on to c: with six tiles the new one goes to position 5 and the add tile
    // to 6, the first of page 1.
    const int c = static_cast<int>(gridItems.size());
    // True from 36 tiles on, that is 35 menu tiles and the add tile. It returns before the list is
    // touched, so a refused name is not stored either.
    if (c / home::kTilesPerPage >= home::kMaxPositions / home::kTilesPerPage) {
        fnd::log(home::kGridFullLog);
        return;
    }
    const double areaWidth = tiles->bounds().width();
    auto tile = BJGridItem::initWithTitle(name, name + ".png", std::nullopt, c - 1, true, myFrame.size);
    tile->menuName = name;
    tile->setFrame(home::tileFrame(c - 1, myFrame.size, areaWidth));
    // Appending matches the insertion before the add tile: both give the name the last menu
    // position.
    if (save && mainMenuArray) {
        mainMenuArray->push_back(name);
        storeMainMenu();
    }
    if (const char* image = home::badgeImageForKind(badge)) {
        tile->rightTopImageView->setImage(ui::Image::named(image));
    } else {
        tile->rightTopImageView->setHidden(true);
    }
    tile->delegate = delegate_;
    gridItems.insert(gridItems.begin() + (c - 1), tile);
    tiles->addSubview(tile);

    add->setFrame(home::tileFrame(c, myFrame.size, areaWidth));
    fnd::log(
        fnd::format("add button col:%d,row:%d,page:%d", home::columnOf(c), home::rowOf(c), home::pageOf(c)));
    const int page = c / home::kTilesPerPage;
    // Keeps the add tile's index equal to its position: it starts at 0 when alone and moves one
    // place with each new tile.
    add->index += 1;
    // The add tile's page is the last one; at position 6 with an area 320 wide the content becomes
    // 2 * 320 = 640 wide.
    tiles->setContentSize({(page + 1) * areaWidth, 0});
    showTilePage(page);
}

void HomeTileGrid::showTilePage(int page) {
    auto tiles = tiles_.lock();
    if (!tiles) return;
    const int pages = home::pageCountFor(static_cast<int>(gridItems.size()));
    // The count first: a dot beyond the old count could not light.
    auto dots = myPageControl.lock();
    if (dots) dots->setNumberOfPages(pages);
    // std::clamp requires the upper bound not to lie below the lower one; with no pages, pages - 1
    // would be -1.
    page = std::clamp(page, 0, std::max(0, pages - 1));
    tiles->setContentOffset({page * tiles->bounds().width(), 0}, false);
    if (dots) dots->setCurrentPage(page);
}

void HomeTileGrid::addMenuButton(const fnd::Notification& n) {
    writeJournal::writeJournalWithFirstNo(journal::kHomeTileAdded, "");
    if (!n.object.is_string()) return;
    // Kind 0 gives a hidden badge. Saving is on because this name is not in the list yet.
    AddbuttonWithName(n.object.get<std::string>(), 0, true);
}

// Finds the first entry with that name and uses its position as the tile index. With a name stored
// twice, only the first goes.
void HomeTileGrid::deleteMenuButton(const fnd::Notification& n) {
    if (!mainMenuArray || !n.object.is_string()) return;
    const auto& name = n.object.get_ref<const std::string&>();
    for (size_t i = 0; i < mainMenuArray->size(); ++i) {
        if ((*mainMenuArray)[i] == name) {
            deleteTile(static_cast<long>(i));
            return;
        }
    }
}

void HomeTileGrid::deleteTile(long index) {
    // The add tile (last) is never deleted.
    if (index < 0 || index + 1 >= static_cast<long>(gridItems.size())) return;
    auto tiles = tiles_.lock();
    const auto i = static_cast<size_t>(index);
    // A shared reference, so the tile outlives its removal from the vector; its frame is still
    // needed below and it leaves the view last.
    auto gone = gridItems[i];
    gridItems.erase(gridItems.begin() + index);
    // Only the entry at that position: with a name stored twice, the other tile keeps its entry,
    // so the grid still mirrors the list.
    if (mainMenuArray && i < mainMenuArray->size()) {
        mainMenuArray->erase(mainMenuArray->begin() + index);
        storeMainMenu();
    }
    // Each later tile moves into the frame of the one before it: with tiles 0 to 3 and tile 1
    // deleted, tile 2 takes frame 1 and tile 3, the add tile, takes frame 2. Its old frame is read
    // before being overwritten, since the next tile needs it. The block captures locals by
    // reference, so it must run before this function returns.
    ui::animate(BJGridItem::kRemoveDuration, [&] {
        ui::Rect previous = gone->frame();
        for (size_t j = i; j < gridItems.size(); ++j) {
            const ui::Rect was = gridItems[j]->frame();
            gridItems[j]->setFrame(previous);
            gridItems[j]->index = static_cast<long>(j);
            previous = was;
        }
    });
    gone->removeFromSuperview();
    const int n = static_cast<int>(gridItems.size());
    if (!tiles) return;
    const double areaWidth = tiles->bounds().width();
    tiles->setContentSize({home::pageCountFor(n) * areaWidth, tiles->bounds().height()});
    // The page shown stays unless it is gone; then the last one that is left.
    showTilePage(home::pageForOffset(tiles->contentOffset().x, areaWidth));
}

void HomeTileGrid::enterEditing() {
    // The add tile is in this loop too, so its editing state is taken back right after; the order
    // matters.
    for (const auto& tile : gridItems) tile->enableEditing();
    if (auto add = addButton.lock()) {
        add->disableEditing();
        add->closeButtonEnabled();
    }
    isEditing = true;
}

void HomeTileGrid::endEditing() {
    if (isEditing) {
        for (const auto& tile : gridItems) tile->disableEditing();
        if (auto add = addButton.lock()) add->disableEditing();
    }
    isEditing = false;
}

void HomeTileGrid::scrolled(ui::ScrollView& scrollView) {
    // Scroll events of another scroll view must not move the dots of the tile area.
    if (&scrollView != tiles_.lock().get()) return;
    if (auto dots = myPageControl.lock())
        dots->setCurrentPage(home::pageForOffset(scrollView.contentOffset().x, scrollView.bounds().width()));
}

void HomeTileGrid::applyBadges() {
    for (const auto& tile : gridItems) {
        // Hidden first, so a tile the new list no longer names loses its badge; the add tile has
        // no menu name and stays hidden.
        tile->rightTopImageView->setHidden(true);
        if (!indexArray || !tile->menuName) continue;
        const auto* entry = home::badgeEntryFor(*indexArray, *tile->menuName);
        if (!entry) continue;
        // Hand-written: the grid is no page; the block holds only the badge, weakly.
        std::weak_ptr<ui::ImageView> badge = tile->rightTopImageView;
        // The image is worked out now and carried in the block, because `entry` points into
        // indexArray, which another setBadges may have replaced by the time the block runs.
        fnd::dispatchMain([badge, image = home::badgeImageForFlag(*entry)] {
            auto view = badge.lock();
            if (!view) return;
            view->setHidden(false);
            if (image) view->setImage(ui::Image::named(*image));
        });
    }
}
