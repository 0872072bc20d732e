// The older booking list's box without views: the values beside the captions, the cancel button,
// the measured remark and the frames that grow with it.
#include <gtest/gtest.h>

#include "dealer/MyBookingRows.h"
#include "dealer/OlderBookingBox.h"

namespace {

using olderbookings::valueText;

// Each case holds one key at most, so the other fields of the booking are missing. hasCancel is
// checked on all of them, which shows that a booking without a state gets no cancel button.
TEST(OlderBookingBox, ValuesAndTheCancelButton) {
    struct Case {
        fnd::Value booking;
        int index;
        const char* shown;
        bool cancel;
    };
    // Codes count the same as strings and as numbers. Just type 2 is a repair; 1, empty and 3 fall
    // back to maintenance. A hot line is cut at the slash. State 0 alone brings the cancel button,
    // and an unknown or missing state shows an empty text. A value of the wrong form, such as an
    // array for a name, is empty too.
    const Case cases[] = {
        {{{"BOOKING_TYPE", "2"}}, 1, "维修", false},
        {{{"BOOKING_TYPE", 2}}, 1, "维修", false},
        {{{"BOOKING_TYPE", "1"}}, 1, "保养", false},
        {{{"BOOKING_TYPE", ""}}, 1, "保养", false},
        {{{"BOOKING_TYPE", "3"}}, 1, "保养", false},
        {{{"SE_HOT_LINE", "021-61234567/021-61234568"}}, 4, "021-61234567", false},
        {{{"SE_HOT_LINE", 2161234567}}, 4, "2161234567", false},
        {{{"CONFIRM_STATUE", "0"}}, 5, "未确认", true},
        {{{"CONFIRM_STATUE", 0}}, 5, "未确认", true},
        {{{"CONFIRM_STATUE", "1"}}, 5, "已确认", false},
        {{{"CONFIRM_STATUE", "2"}}, 5, "已作废", false},
        {{{"CONFIRM_STATUE", "9"}}, 5, "", false},
        {fnd::Value::object(), 5, "", false},
        {{{"RESERVE_ORDER_CODE", 20261217001}}, 6, "20261217001", false},
        {{{"FAULT_DESC", "空调出风口有异响"}}, 7, "空调出风口有异响", false},
        {{{"PRE_COME_DATE", "2026-12-18 08:30:00"}}, 8, "2026-12-18 08:30:00", false},
        {{{"RESERVE_MAN", fnd::Value::array()}}, 0, "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(valueText(c.booking, c.index), c.shown) << c.booking.dump();
        EXPECT_EQ(olderbookings::hasCancel(c.booking), c.cancel) << c.booking.dump();
    }
}

// The remark's height, held to 300, is added to the fixed positions: container 227, time 177,
// pictures 206, button 204, row 240. A remark of 40 gives 267, 217, 246, 244 and 280. At 420 the
// numbers are those of 300, so the box stops at 527.
TEST(OlderBookingBox, TheBoxGrowsWithTheRemarkUpTo300) {
    struct Case {
        double remark;
        double container, timeY, picturesY, cancelY, row;
    };
    const Case cases[] = {
        {0, 227, 177, 206, 204, 240},   {20, 247, 197, 226, 224, 260},  {40, 267, 217, 246, 244, 280},
        {300, 527, 477, 506, 504, 540}, {420, 527, 477, 506, 504, 540},
    };
    for (const auto& c : cases) {
        const auto f = olderbookings::boxFrames({175, c.remark});
        EXPECT_EQ(f.container, ui::Rect(15, 5, 290, c.container)) << c.remark;
        EXPECT_EQ(f.timeCaption, ui::Rect(0, c.timeY, 110, 25)) << c.remark;
        EXPECT_EQ(f.timeValue, ui::Rect(115, c.timeY, 175, 25)) << c.remark;
        EXPECT_EQ(f.leftPicture, ui::Rect(85, c.picturesY, 16, 16)) << c.remark;
        EXPECT_EQ(f.rightPicture, ui::Rect(189, c.picturesY, 16, 16)) << c.remark;
        EXPECT_EQ(f.cancelButton, ui::Rect(108, c.cancelY, 74, 20)) << c.remark;
        EXPECT_EQ(f.rowHeight, c.row) << c.remark;
        // The remark's own frame has the same limit as the shift, so the time row, at 477 for a
        // remark of 300, begins right where the remark ends.
        EXPECT_EQ(f.remark, ui::Rect(115, 177, 175, std::min(c.remark, 300.0))) << c.remark;
    }
    // The captions and values above the remark keep their rows.
    EXPECT_EQ(olderbookings::captionFrame(7, 40), ui::Rect(0, 175, 110, 25));
    // Both positions are the index times 25: 7 * 25 = 175 and 6 * 25 = 150. The remark's 40 adds
    // nothing to them.
    EXPECT_EQ(olderbookings::valueFrame(6, 40), ui::Rect(115, 150, 175, 25));
}

TEST(OlderBookingBox, TheRemarkIsMeasuredAtCharacterWrapsWithin175By300) {
    // 16-point lines are 20 high; ten ideographs (160 points) fit a line of 175.
    auto ideographs = [](int n) {
        // The character takes several bytes, so it is appended as a string; n counts characters,
        // not bytes.
        std::string s;
        for (int i = 0; i < n; ++i) s += "异";
        return s;
    };
    struct Case {
        std::string remark;
        ui::Size size;
    };
    // The width is that of the widest line, not the 175 allowed: an eleventh ideograph starts a
    // second line and leaves 160. For the letters, 21 * 8 = 168 fits and a 22nd would make 176.
    // The 400 ideographs need 40 lines, 800 points, and are cut to 300.
    const Case cases[] = {
        {"", {0, 0}},
        {ideographs(10), {160, 20}},
        {ideographs(11), {160, 40}},
        // A long word breaks inside it: 21 letters of 8 points take two lines.
        {std::string(22, 'a'), {168, 40}},
        {ideographs(400), {160, 300}},
    };
    for (const auto& c : cases) {
        const auto size = olderbookings::remarkSize(c.remark);
        EXPECT_EQ(size.height, c.size.height) << c.remark;
        EXPECT_EQ(size.width, c.size.width) << c.remark;
    }
}

// The picture moves 9.5 points for each character: 12 * 9.5 = 114 and 2 * 9.5 = 19. Characters are
// counted, not bytes, or the two ideographs would push it much further. An empty number leaves it
// at 0.
TEST(OlderBookingBox, ThePhonePictureSitsAfterTheShownCharacters) {
    EXPECT_EQ(olderbookings::phonePictureFrame("021-61234567"), ui::Rect(114, 6, 9, 12));
    EXPECT_EQ(olderbookings::phonePictureFrame("客服"), ui::Rect(19, 6, 9, 12));
    EXPECT_EQ(olderbookings::phonePictureFrame(""), ui::Rect(0, 6, 9, 12));
}

// The older list keeps a row that is no object among all rows: the paging key after it is "",
// and a tab switch picks the other kind from all rows.
TEST(OlderBookingBox, OddRowsAndTheTabSwitch) {
    mybookings::Lists lists;
    // Set before the first page is taken, since the choice to keep odd rows applies while the
    // reply is read.
    lists.keepOddRows = true;
    fnd::Value reply{{"result", fnd::Value::array({{{"REPAIR_BOOKING_ID", "9"}, {"BOOKING_TYPE", "1"}},
                                                   {{"REPAIR_BOOKING_ID", "8"}, {"BOOKING_TYPE", "2"}},
                                                   "x"})}};
    mybookings::takeFirstPage(lists, reply, "1");
    EXPECT_EQ(lists.allTableArr.size(), 3u);
    EXPECT_EQ(lists.tableArr.size(), 1u);
    // The key comes from the last of all rows, here the text "x", which has no id. The object
    // before it, 8, is not used in its place.
    EXPECT_EQ(mybookings::lastId(lists), "");
    // The shown rows are chosen afresh from allTableArr and not from the rows now shown. That is
    // why the switch back to "1" finds booking 9 again without a download.
    mybookings::chooseKind(lists, "2");
    ASSERT_EQ(lists.tableArr.size(), 1u);
    EXPECT_EQ(fnd::stringMember(lists.tableArr[0], "REPAIR_BOOKING_ID"), "8");
    mybookings::chooseKind(lists, "1");
    EXPECT_EQ(fnd::stringMember(lists.tableArr[0], "REPAIR_BOOKING_ID"), "9");
}

}  // namespace
