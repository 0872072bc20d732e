#pragma once
// The home page's grid of menu tiles: the tiles of "MAIN_MENU" in pages of the tile area with
// the add tile last, their dots, adding, deleting and the editing mode, and the badges.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Notifications.h"
#include "home/BJGridItem.h"
#include "ui/Controls.h"
#include "ui/ScrollView.h"

class HomeTileGrid {
  public:
    // `tiles` is the tile area; every tile's taps go to `delegate`. `tileFrame` is one tile's frame.
    void attach(std::weak_ptr<ui::ScrollView> tiles, std::weak_ptr<BJGridItemDelegate> delegate,
                ui::Rect tileFrame);
    // Reads the stored "MAIN_MENU"; entries that are no text get no tile.
    void loadStoredMenu();
    // The dots under the tile area, added to `root`.
    void addPageController(ui::View& root);
    // The add tile of `addSize`, then a tile per stored name.
    void addMenu(ui::Size addSize);
    void AddbuttonWithName(const std::string& name, int badge, bool save);
    void addMenuButton(const fnd::Notification& n);
    void deleteMenuButton(const fnd::Notification& n);
    void deleteTile(long index);
    void enterEditing();
    void endEditing();
    void scrolled(ui::ScrollView& scrollView);
    // The badges of the last good badge list; none before it.
    void setBadges(fnd::Value list);
    void applyBadges();

    std::weak_ptr<ui::PageControl> myPageControl;
    std::weak_ptr<BJGridItem> addButton;
    std::vector<std::shared_ptr<BJGridItem>> gridItems;
    std::optional<std::vector<std::string>> mainMenuArray;  // nothing: "MAIN_MENU" was missing
    std::optional<fnd::Value> indexArray;
    ui::Rect myFrame;
    bool isEditing = false;

  private:
    void storeMainMenu();
    // Scrolls the tiles to that page (the last one when it is gone) and lights its dot.
    void showTilePage(int page);

    std::weak_ptr<ui::ScrollView> tiles_;
    std::weak_ptr<BJGridItemDelegate> delegate_;
};
