// The dealer query page around its loads: its view, its modes, the hotline list and dialling,
// "查看位置" with and without a position, the dealer map, the journal and the ways in.
#include <gtest/gtest.h>

#include <algorithm>

#include "QueryFixture.h"
#include "connection/SessionKeys.h"
#include "dealer/CarStoreMapViewController.h"
#include "ui/Button.h"
#include "ui/Image.h"

namespace {

using querytest::QueryPageTest;
namespace dl = dealerlist;

// Adds a minute-old cache to the base fixture, so the pages in these tests open on the service's
// dealers without a request. Tests that need the cache to be empty use QueryPageTest directly.
class QueryPage : public QueryPageTest {
  protected:
    // The base set-up has to run first, so that the cache is written into the environment it
    // prepares.
    void SetUp() override {
        QueryPageTest::SetUp();
        storeCache(querytest::serviceDealers(), 60);  // the rows come from the cache
    }
    // A missing cell or image gives an empty string, so a comparison fails with a message instead
    // of the test crashing on a null pointer.
    std::string imageName(const ui::TableViewCellPtr& cell) {
        auto image = cell ? cell->imageView()->image() : nullptr;
        return image ? image->name() : "";
    }
};

TEST_F(QueryPage, ViewJournalAndBackButton) {
    auto page = open();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "4S店查询");
    EXPECT_TRUE(page->hidesBottomBarWhenPushed());
    EXPECT_EQ(page->search->frame(), ui::Rect(0, 68, 230, 32));
    // The button is placed from the right edge: its 74 points plus a margin of 15 make 89. On a
    // view 320 wide it starts at 231, right after the search field, which ends at 230.
    EXPECT_EQ(page->cityButton->frame(), ui::Rect(page->view()->bounds().width() - 89, 68, 74, 32));
    EXPECT_EQ(page->cityNameLabel->frame(), ui::Rect(15, 104, 300, 40));
    // The table starts where the heading ends, at 104 + 40 = 144.
    EXPECT_EQ(page->table->frame().y(), 144);
    ASSERT_TRUE(page->navigationItem().backBarButtonItem);
    EXPECT_EQ(page->navigationItem().backBarButtonItem->title(), "");
    auto control = page->navigationItem().rightBarButtonItem()->customView();
    EXPECT_EQ(control->frame().size, ui::Size(80, 44));
    // The arrow is centred in the height of the control: (44 - 26) / 2 = 9.
    EXPECT_EQ(control->findByName("brandButton")->frame(), ui::Rect(50, 9, 26, 26));

    // The brand control's arrow is read from the bundle and drawn at its 26 points.
    auto brand = std::dynamic_pointer_cast<ui::Button>(control->findByName("brandButton"));
    ASSERT_TRUE(brand);
    for (const auto state : {ui::ControlState::Normal, ui::ControlState::Highlighted}) {
        auto arrow = brand->backgroundImageForState(state);
        ASSERT_TRUE(arrow);
        EXPECT_EQ(arrow->size(), ui::Size(26, 26));
    }
    // Drawing is forced here, as the display list has to be filled before it can be searched for
    // the arrow.
    brand->setNeedsDisplay();
    brand->displayIfNeeded();
    const auto& ops = brand->displayList().ops;
    // The operation must carry a real image and cover exactly 26 by 26 points, so an empty or
    // stretched arrow fails.
    EXPECT_TRUE(std::any_of(ops.begin(), ops.end(), [](const ui::DrawOp& op) {
        return op.kind == ui::DrawOp::Kind::Image && op.image && op.rect == ui::Rect(0, 0, 26, 26);
    })) << brand->displayList().dump();

    // The row's layout.
    auto cell = rowCell(*page, 0);
    EXPECT_EQ(cell->reuseIdentifier(), "cell1");
    // The three labels are 21 high and 26 apart, at 5, 31 and 57; the next step, 83, is where the
    // bottom strip begins.
    EXPECT_EQ(cell->shopNameLab->frame(), ui::Rect(20, 5, 300, 21));
    EXPECT_EQ(cell->imgView->frame(), ui::Rect(230, 5, 75, 14));
    EXPECT_EQ(cell->shopAddressLab->frame(), ui::Rect(20, 31, 300, 21));
    EXPECT_EQ(cell->shopPhoneLab->frame(), ui::Rect(20, 57, 300, 21));
    EXPECT_EQ(cell->bottomView->frame(), ui::Rect(0, 83, 320, 40));
    // The button starts 20 points left of the strip, so its 160 points reach to x 140 and leave a
    // gap before the call button at 200.
    EXPECT_EQ(cell->locationBtn->frame(), ui::Rect(-20, 5, 160, 30));
    EXPECT_EQ(cell->callBtn->frame(), ui::Rect(200, 5, 80, 30));

    // A touch outside the controls ends the typing.
    ASSERT_TRUE(driver.tap(page->search));
    EXPECT_TRUE(page->search->isFirstResponder());
    ASSERT_TRUE(driver.touchOutside());
    EXPECT_FALSE(page->search->isFirstResponder());

    ASSERT_TRUE(driver.tap(page->cityButton));
    driver.settle();
    ASSERT_TRUE(driver.back());
    driver.settle();
    ASSERT_TRUE(driver.pressBarButton("backButton"));
    driver.settle();
    EXPECT_EQ(pages().size(), 1u);
    // The opening is recorded once: coming back from the city page adds no second yy05.
    EXPECT_EQ(journalEvents(), (std::vector<std::string>{"yy05", "yy0501", "yy0502"}));
}

TEST_F(QueryPage, ModesDecideWhatARowTapAndItsPhoneLineDo) {
    struct Case {
        const char* name;
        // The identifier is both the page's mode and the name of the notification that hands the
        // dealer back.
        std::optional<std::string> identifier;
        bool handsBack;
        const char* phoneLine;
    };
    // The booking form and rescue take the picked dealer and close the page; "noexit" and no
    // identifier leave it open. Rescue also swaps the phone line: the rescue number and 110, after
    // a full-width colon, where the others have an ASCII one.
    const Case cases[] = {
        {"booking form", "Keepup", true, "销售热线:0002-1111/400-820-1234"},
        {"rescue", "fromRescue", true, "紧急救援热线：0002-3333/110"},
        {"noexit", "noexit", false, "销售热线:0002-1111/400-820-1234"},
        {"menu: no identifier", std::nullopt, false, "销售热线:0002-1111/400-820-1234"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The notification record is shared by the cases, so an earlier hand-back would be counted
        // again.
        fnd::notifications().clearRecord();
        // Openers set the mode through the identified-page interface.
        auto page = push<CarStoreQueryViewController>("CarStoreQueryViewController", [&](auto& p) {
            // Without an identifier the page is left as created, which is how the menu opens it.
            if (c.identifier) {
                EXPECT_TRUE(setPageIdentifier(p.shared_from_this(), *c.identifier));
            }
        });
        ASSERT_TRUE(page);
        EXPECT_EQ(rowCell(*page, 1)->shopPhoneLab->text(), c.phoneLine);
        ASSERT_TRUE(page->table->selectRowByUser({0, 1}));
        driver.settle();
        if (c.handsBack) {
            // One notification under the identifier's name carries the dealer's record, and the
            // page removes itself from the stack, so this branch needs no step back.
            const auto posted = fnd::notifications().posted(*c.identifier);
            ASSERT_EQ(posted.size(), 1u);
            EXPECT_EQ(fnd::stringMember(posted[0].notification.object, "DLR_CODE"), "D002");
            EXPECT_EQ(fnd::stringMember(posted[0].notification.object, "DLR_SHORT_NAME"), "上海浦东示范4S店");
            EXPECT_EQ(pages().size(), 1u);
        } else {
            // Asking without a name covers notifications of all names, so a hand-back under a
            // wrong one fails too.
            EXPECT_TRUE(fnd::notifications().posted().empty());
            EXPECT_EQ(pages().back(), "CarStoreQueryViewController");
            ASSERT_TRUE(driver.back());
            driver.settle();
        }
    }
}

TEST_F(QueryPage, RescueDialsTheFirstRescueNumberAtOnce) {
    auto page = open("fromRescue");
    ASSERT_TRUE(driver.tap(rowCell(*page, 0)->callBtn));
    driver.settle();
    // Rescue skips the hotline list and dials the dealer's own rescue number, not the 110 that its
    // phone line also shows. No yy0505 is recorded, unlike when the list is used.
    EXPECT_FALSE(page->listView);
    EXPECT_EQ(fnd::urlOpener().opened(), (std::vector<std::string>{"tel://0001-3333"}));
    EXPECT_EQ(journalEvents(), (std::vector<std::string>{"yy05"}));
}

TEST_F(QueryPage, HotlineListShowsAndDialsTheFirstNumberAndKeepsThePickedRow) {
    // The service is left without dealers, so the rows can come from nowhere but the cache changed
    // below.
    setDealerData("list", fnd::Value::array());
    fnd::Value dealers = querytest::serviceDealers();
    // The second dealer's service number becomes a word instead of digits; the list shows it as it
    // is, but it must not be dialled.
    dealers[1]["SE_HOT_LINE"] = "暂无";
    storeCache(dealers, 60);
    auto page = open();
    ASSERT_TRUE(driver.tap(rowCell(*page, 0)->callBtn));
    driver.settle();
    ASSERT_TRUE(page->listView && page->listView->isShown());
    EXPECT_EQ(page->listView->title(), "热线电话");
    const char* rows[][2] = {
        {"销售热线:", "0001-1111"}, {"服务热线:", "0001-2222"}, {"救援热线:", "0001-3333"}};
    for (int r = 0; r < 3; ++r) {
        auto cell = page->listView->cellForRow({0, r});
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->contentView()->findByName<ui::Label>("phoneName")->text(), rows[r][0]);
        EXPECT_EQ(cell->contentView()->findByName<ui::Label>("phoneNumber")->text(), rows[r][1]);
        // Nothing has been picked yet, so no row carries the selected image.
        EXPECT_EQ(imageName(cell), "fs_main_login_normal.png");
    }
    ASSERT_TRUE(page->listView->selectRowByUser(0));
    driver.settle();
    EXPECT_FALSE(page->listView->isShown());
    EXPECT_EQ(fnd::urlOpener().opened(), (std::vector<std::string>{"tel://0001-1111"}));

    // Another dealer's list marks the same row; a number the service left empty dials nothing.
    ASSERT_TRUE(driver.tap(rowCell(*page, 1)->callBtn));
    driver.settle();
    // The mark belongs to the row number, not to the dealer or the number: row 0 was picked for
    // the first dealer and is marked for the second as well.
    EXPECT_EQ(imageName(page->listView->cellForRow({0, 0})), "fs_main_login_selected.png");
    EXPECT_EQ(imageName(page->listView->cellForRow({0, 1})), "fs_main_login_normal.png");
    EXPECT_EQ(page->listView->cellForRow({0, 1})->contentView()->findByName<ui::Label>("phoneNumber")->text(),
              "暂无");
    ASSERT_TRUE(page->listView->selectRowByUser(1));
    driver.settle();
    // The count stays at the one call made before, yet the pick itself is kept and the mark moves
    // to row 1.
    EXPECT_EQ(fnd::urlOpener().opened().size(), 1u);
    EXPECT_EQ(page->selectedIndexPath, 1);
    EXPECT_EQ(journalEvents(), (std::vector<std::string>{"yy05", "yy0505", "yy0505"}));
}

TEST_F(QueryPage, PositionOpensTheMapOrSaysThereIsNone) {
    auto page = open();
    // 南京河西4S店 (the last brand-2 row) has no position.
    ASSERT_TRUE(driver.tap(rowCell(*page, 3)->locationBtn));
    driver.settle();
    EXPECT_EQ(alerts(), (std::vector<std::string>{"|对不起,没有该专营店的地理位置信息"}));
    EXPECT_EQ(pages().back(), "CarStoreQueryViewController");
    ASSERT_TRUE(driver.answerAlert("确定"));

    // The map is opened twice to show that nothing carries over: the zoom is set to 5 before
    // leaving, and the second round must find 13 again.
    for (int opening = 0; opening < 2; ++opening) {
        ASSERT_TRUE(driver.tap(rowCell(*page, 1)->locationBtn));
        driver.settle();
        auto map = std::dynamic_pointer_cast<CarStoreMapViewController>(stack->viewControllers().back());
        ASSERT_TRUE(map);
        EXPECT_EQ(map->title(), "地理位置");
        // The map page receives the service number, the second entry of the hotline list, not the
        // sales number from the row.
        EXPECT_EQ(map->phone, "0002-2222");
        auto mapView = map->mapView();
        ASSERT_TRUE(mapView);
        EXPECT_EQ(mapView->frame(), map->view()->bounds());
        ASSERT_EQ(mapView->annotations().size(), 1u);
        const auto& pin = mapView->annotations()[0];
        // The comparison is exact, hence the float literals: 31.23f widened to double does not
        // equal 31.23.
        EXPECT_EQ(pin->coordinate, (kits::Coordinate{31.23f, 121.52f}));
        EXPECT_EQ(pin->title, "上海浦东示范4S店");
        EXPECT_EQ(pin->subtitle, "上海市示范路1号");
        EXPECT_EQ(mapView->centerCoordinate(), pin->coordinate);
        EXPECT_EQ(mapView->zoomLevel(), 13);
        auto pinView = std::dynamic_pointer_cast<kits::PinAnnotationView>(mapView->viewForAnnotation(pin));
        ASSERT_TRUE(pinView);
        EXPECT_TRUE(mapView->pageGaveView(pin));
        EXPECT_EQ(pinView->reuseIdentifier(), "renameMark");
        EXPECT_EQ(pinView->image() ? pinView->image()->name() : "", "carstore_annotation.png");
        EXPECT_TRUE(pinView->animatesDrop());
        EXPECT_FALSE(pinView->isDraggable());
        mapView->setZoomLevel(5);  // the user zooms out before leaving
        // The picture is taken while the page is still open, because its map view is gone after
        // leaving.
        auto image = CarStoreMapViewController::getImageFromView(map->view());
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), map->view()->bounds().size);
        ASSERT_TRUE(driver.back());
        driver.settle();
        // The local pointer keeps the controller alive, so a null map view means the page gave it
        // up on leaving and not that the page was destroyed.
        EXPECT_FALSE(map->mapView());
    }
    // The button is recorded whether or not there is a position: once for the dealer without one
    // and twice for the openings.
    EXPECT_EQ(journalEvents(), (std::vector<std::string>{"yy05", "yy0504", "yy0504", "yy0504"}));
}

TEST_F(QueryPage, EveryWayInRunsTheSameSetUp) {
    // The menu's class name and the home tile's scene make the same page with its first load.
    auto byScene = ui::SceneRegistry::named("Main")->instantiateViewControllerWithIdentifier("4S店查询");
    auto byClass = ui::SceneRegistry::createPage("CarStoreQueryViewController");
    // Neither page is put on the stack by this test, yet both must already have the initial brand
    // and the filtered rows from the cache.
    for (const auto& made : {byScene, byClass}) {
        auto page = std::dynamic_pointer_cast<CarStoreQueryViewController>(made);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->lists.brand, "2");
        EXPECT_EQ(names(page->lists.tableArr), "上海示范4S店,上海浦东示范4S店,北京望京4S店,南京河西4S店");
    }
}

}  // namespace

namespace {

// The booking tab opens the page without a login: the directory answers a guest too.
TEST_F(QueryPageTest, AGuestWithoutASessionGetsTheDealersAndTheCities) {
    // Both the session object and the stored login flag are cleared before the page opens, so
    // neither can make the guest look logged in.
    VQSession::resetForTesting();
    fnd::defaults().remove(session::kLoggedInKey);
    auto page = open();
    EXPECT_TRUE(driver.alertLog().empty());
    // This fixture stores no cache, so the dealers have to come from the service, which answers
    // without a session.
    EXPECT_EQ(shownNames(*page), "上海示范4S店,上海浦东示范4S店,北京望京4S店,南京河西4S店");
    setDealerData("cities",
                  fnd::Value::array({{{"CITY_NAME", "北京"}, {"AREA_CODE", "010"}, {"HEAD_LETTER", "B"}}}));
    ASSERT_TRUE(driver.tap(page->cityButton));
    driver.settle();
    ASSERT_TRUE(driver.tap("北京"));
    driver.settle();
    EXPECT_EQ(pages().back(), "CarStoreQueryViewController");
    // Picking a city returns to the query page and loads at once. The heading takes the name
    // without its area code, and the rows keep brand "2", which hides the second Beijing dealer.
    EXPECT_EQ(page->cityNameLabel->text(), "北京4S店");
    EXPECT_EQ(shownNames(*page), "北京望京4S店");
    EXPECT_TRUE(driver.alertLog().empty());
}

}  // namespace
