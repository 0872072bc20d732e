// The parking-remarks page: the floor choice, recording, and photos that the find-car page
// shows afterwards.

#include <gtest/gtest.h>

#include "FindCarFixture.h"
#include "foundation/Files.h"
#include "kits/Camera.h"
#include "kits/ImagePicker.h"
#include "ui/ImageCodec.h"
#include "ui/Screen.h"
#include "vehicle/ParkingRemarks.h"

namespace {

using vehicletest::FindCarTest;

// Drives the parking-remarks page through taps, alerts and a simulated camera, then checks the
// stored defaults, the photo files and the page stack. openRemarks() goes through the find-car
// page, so two pages lie above the root while a test runs. A chosen floor and a picked photo are
// stored at once, whereas the recorded flag waits for rememberBT. Tests that open the page
// repeatedly must get back to the root and remove that flag between passes.
class RemarksPageTest : public FindCarTest {
  protected:
    // The remarks page as the find-car page opens it, above the find-car page.
    std::shared_ptr<remaksViewController> openRemarks() {
        openFindCar();
        // These checks are EXPECT because an ASSERT returns without a value and cannot be used in
        // a function that returns the page. If another page is on top, the cast below yields null
        // and the caller receives it.
        EXPECT_TRUE(driver.tap("remaskButton"));
        driver.settle();
        rt.advance(0.5);
        driver.settle();
        auto page = std::dynamic_pointer_cast<remaksViewController>(stack->topViewController());
        EXPECT_TRUE(page);
        return page;
    }
    void tapPhoto(const std::shared_ptr<ui::ImageView>& view) {
        // The tap goes straight to the view's first gesture recognizer, bypassing the driver's
        // lookup by name, so the view must have at least one.
        view->gestureRecognizers().front()->feed(ui::GestureRecognizer::State::Ended, {5, 5});
        driver.settle();
    }
};

TEST_F(RemarksPageTest, TheFloorChoiceStoresTheFloorAndCancelChangesNothing) {
    auto page = openRemarks();
    EXPECT_EQ(page->views().myTextField.lock()->text(), "请输入备注信息");
    ASSERT_TRUE(driver.tap("remarksButton"));
    const auto alert = driver.alertLog().back();
    EXPECT_EQ(alert.title, std::nullopt);
    EXPECT_EQ(alert.buttons, (std::vector<std::string>{"取消", "地下二层", "地下一层", "地面", "地面一层",
                                                       "地面二层", "其他"}));
    // Index 0 is 取消. Neither the stored floor nor the button's title may change.
    ASSERT_TRUE(driver.answerAlert(0));
    EXPECT_FALSE(fnd::defaults().has(parkingremarks::kChosenFloor));
    EXPECT_EQ(page->views().remarksButton.lock()->currentTitle(), "选择楼层");

    ASSERT_TRUE(driver.tap("remarksButton"));
    // Indexes count from 取消 at 0, so 3 is 地面. The choice is in the defaults as soon as the alert
    // is answered, before anything is recorded.
    ASSERT_TRUE(driver.answerAlert(3));
    EXPECT_EQ(fnd::defaults().stringForKey(parkingremarks::kChosenFloor), "地面");
    EXPECT_EQ(page->views().remarksButton.lock()->currentTitle(), "地面");
    // Leaving without recording keeps the choice and records nothing.
    ASSERT_TRUE(driver.back());
    driver.settle();
    rt.advance(0.5);
    EXPECT_FALSE(fnd::defaults().has(parkingremarks::kIsLocation));
    EXPECT_EQ(fnd::defaults().stringForKey(parkingremarks::kChosenFloor), "地面");
}

TEST_F(RemarksPageTest, RecordingStoresTheNoteAndTheButtonsTitleAndReturnsToTheRoot) {
    struct Case {
        const char* note;  // nullptr: not edited
        // This is the index of an alert button. 0 can stand for no choice because that index is
        // the cancel button.
        int floor;         // 0: none chosen
        const char* storedNote;
        // The button's title is what gets stored as the parking floor, so without a choice its
        // prompt 选择楼层 is stored. Floor 2 in the second case stores 地下一层.
        const char* storedFloor;
    };
    const Case cases[] = {
        {nullptr, 0, "", "选择楼层"},
        {"B2 靠近电梯", 2, "B2 靠近电梯", "地下一层"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.storedFloor);
        // The previous pass left this flag at "1". Removing it makes the check further down prove
        // that this pass recorded.
        fnd::defaults().remove(parkingremarks::kIsLocation);
        auto page = openRemarks();
        if (c.note) {
            ASSERT_TRUE(driver.type("myTextField", c.note));
        }
        if (c.floor) {
            ASSERT_TRUE(driver.tap("remarksButton"));
            ASSERT_TRUE(driver.answerAlert(c.floor));
        }
        ASSERT_TRUE(driver.tap("rememberBT"));
        const auto alert = driver.alertLog().back();
        EXPECT_EQ(alert.title, "记录成功");
        EXPECT_EQ(alert.tag, 100);
        EXPECT_EQ(fnd::defaults().stringForKey(parkingremarks::kIsLocation), "1");
        EXPECT_EQ(fnd::defaults().stringForKey(parkingremarks::kNote), c.storedNote);
        EXPECT_EQ(fnd::defaults().stringForKey(parkingremarks::kParking), c.storedFloor);
        ASSERT_TRUE(driver.answerAlert("确定"));
        driver.settle();
        // Confirming removes the remarks page and the find-car page together, which lets the next
        // pass start from the root again.
        EXPECT_EQ(stack->viewControllers().size(), 1u);
        EXPECT_EQ(journalEvents().back(), "ac050301");
    }
}

TEST_F(RemarksPageTest, APhotoIsKeptAtOnceAndShownByTheFindCarPage) {
    auto page = openRemarks();
    auto right = page->views().rightImage.lock();
    // The view's tag picks the photo's file: tag 2 goes with photoPath(2), and photoPath(1) must
    // stay absent.
    ASSERT_EQ(right->tag(), 2);
    tapPhoto(right);
    auto picker = kits::imagePickerStandIn().presentedPicker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType(), kits::ImageSource::Camera);
    auto photo = ui::images::imageWithPixels(ui::Pixels::filled(4, 3, {10, 20, 30, 255}));
    ASSERT_TRUE(kits::imagePickerStandIn().pick(photo));
    driver.settle();
    EXPECT_FALSE(picker->isPresented());
    EXPECT_EQ(right->image(), photo);
    // The file is checked before rememberBT is tapped, so a photo does not depend on recording.
    // Mode 0600 lets just the owner read and write it.
    ASSERT_TRUE(fnd::files::exists(parkingremarks::photoPath(2)));
    EXPECT_EQ(fnd::files::mode(parkingremarks::photoPath(2)), 0600u);
    EXPECT_FALSE(fnd::files::exists(parkingremarks::photoPath(1)));

    ASSERT_TRUE(driver.tap("rememberBT"));
    ASSERT_TRUE(driver.answerAlert("确定"));
    driver.settle();
    auto findCar = openFindCar();
    auto shown = findCar->views().rightImage.lock()->image();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->size(), (ui::Size{4, 3}));
    ASSERT_TRUE(shown->pixels());
    // Comparing raw pixel data requires storage without loss; a lossy format could alter the
    // colours. The 4 by 3 size would also reveal swapped sides.
    EXPECT_EQ(shown->pixels()->data, photo->pixels()->data);
    EXPECT_FALSE(findCar->views().leftImage.lock()->image());
}

// The two cases differ in the picker. Without a camera there is just the alert; with access denied
// the picker is presented and the alert appears as well.
TEST_F(RemarksPageTest, NoCameraOrNoCameraAccessIsSaid) {
    auto page = openRemarks();
    kits::cameraStandIn().hasCamera = false;
    tapPhoto(page->views().leftImage.lock());
    EXPECT_EQ(alerts().back(), "相机不可用|");
    EXPECT_FALSE(kits::imagePickerStandIn().presentedPicker());
    ASSERT_TRUE(driver.answerAlert(0));

    kits::cameraStandIn().hasCamera = true;
    kits::cameraStandIn().status = kits::CameraAuthorization::Denied;
    tapPhoto(page->views().leftImage.lock());
    EXPECT_TRUE(kits::imagePickerStandIn().presentedPicker());
    EXPECT_EQ(alerts().back(), "请到设置－隐私中打开相机访问权限|");
}

TEST_F(RemarksPageTest, OnAShortScreenTheNoteLiftsThePage) {
    for (double height : {480.0, 568.0}) {
        SCOPED_TRACE(height);
        // The size is set before the page is opened, so the page is built for the height under
        // test.
        ui::screen::set(320, height);
        fnd::defaults().remove(parkingremarks::kIsLocation);
        auto page = openRemarks();
        const double y = page->view()->center().y;
        auto note = page->views().myTextField.lock();
        ASSERT_TRUE(note->becomeFirstResponder());
        rt.advance(0.2);
        // At 480 points the centre moves up by 70 while the note has the focus; at 568, the first
        // height that needs no lift here, it stays. Losing the focus must bring back exactly the
        // starting y.
        EXPECT_EQ(page->view()->center().y, height < 568 ? y - 70 : y);
        EXPECT_EQ(note->text(), "");
        note->resignFirstResponder();
        rt.advance(0.2);
        EXPECT_EQ(page->view()->center().y, y);
        stack->popToRootViewControllerAnimated(false);
        driver.settle();
    }
    // The screen size is global state, so the loop's last value is set explicitly for whatever
    // runs next.
    ui::screen::set(320, 568);
}

}  // namespace
