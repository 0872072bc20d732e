/*
 * Computes the texts and frames of one booking's box without making views. Rows above the remark
 * sit at a fixed pitch, while the remark's measured height pushes down the time row, the cancel
 * button and the bottom edge. Callers measure the remark first and pass the size or height on, so
 * that all the frames agree.
 */
#include "dealer/OlderBookingBox.h"

#include <algorithm>

#include "dealer/MyBookingRows.h"
#include "ui/Font.h"
#include "ui/Text.h"

namespace olderbookings {

namespace {

constexpr double kRowPitch = 25, kLabelHeight = 25;
constexpr double kCaptionWidth = 110, kValueX = 115, kValueWidth = 175;
constexpr double kRemarkY = 177;  // the order number's bottom edge, 175, plus 2

// Negative heights become 0. Capping an already capped height changes nothing, so the functions
// below can each apply it.
double capped(double remarkHeight) {
    return std::clamp(remarkHeight, 0.0, kRemarkMaxHeight);
}

}  // namespace

std::string valueText(const fnd::Value& booking, int index) {
    auto text = [&](const char* key) { return fnd::stringMember(booking, key); };
    switch (index) {
        case 0:
            return text("RESERVE_MAN");
        case 1:
            // Only "2" reads as repair; a missing or unknown type shows the maintenance word.
            return text("BOOKING_TYPE") == "2" ? "维修" : "保养";
        case 2:
            return text("CAR_NO");
        case 3:
            return text("DLR_NAME");
        case kPhoneIndex:
            return mybookings::shownValue(booking, mybookings::kPhoneRow);
        case 5: {
            const std::string state = text("CONFIRM_STATUE");
            if (state == "0") return "未确认";
            if (state == "1") return "已确认";
            if (state == "2") return "已作废";
            // An unknown state is blank here, whereas mybookings::shownValue returns it unchanged.
            return "";
        }
        case 6:
            return text("RESERVE_ORDER_CODE");
        case kRemarkIndex:
            return text("FAULT_DESC");
        case kTimeIndex:
            return text("PRE_COME_DATE");
        default:
            return "";
    }
}

bool hasCancel(const fnd::Value& booking) {
    // The button needs an explicit "0", so a missing state gives none, unlike
    // mybookings::cancelActive.
    return fnd::stringMember(booking, "CONFIRM_STATUE") == "0";
}

ui::Size remarkSize(const std::string& remark) {
    const ui::Size measured = ui::text::measure(remark, ui::Font::system(kFontSize),
                                                {kRemarkMaxWidth, kRemarkMaxHeight}, ui::LineBreak::CharWrap);
    return {std::min(measured.width, kRemarkMaxWidth), capped(measured.height)};
}

ui::Rect captionFrame(int index, double remarkHeight) {
    // Index 2 lies at 50 whatever the remark; with a remark 40 high the time row lies at 177 + 40
    // = 217.
    const double y = index == kTimeIndex ? kRemarkY + capped(remarkHeight) : kRowPitch * index;
    return {0, y, kCaptionWidth, kLabelHeight};
}

ui::Rect valueFrame(int index, double remarkHeight) {
    return {kValueX, captionFrame(index, remarkHeight).y(), kValueWidth, kLabelHeight};
}

BoxFrames boxFrames(ui::Size remark) {
    const double h = capped(remark.height);
    BoxFrames f;
    f.remark = {kValueX, kRemarkY, std::min(remark.width, kRemarkMaxWidth), h};
    f.timeCaption = captionFrame(kTimeIndex, h);
    f.timeValue = valueFrame(kTimeIndex, h);
    // The time row and a row's worth below it for the cancel button.
    f.container = {15, 5, 290, f.timeValue.maxY() + kRowPitch};
    // With a remark 40 high the time row spans 217 to 242, the button 244 to 264 and the pictures
    // 246 to 262, centred on the button's height. The container is 267 high, so the button stays
    // inside it.
    const double pictureY = f.timeValue.y() + 29;
    f.leftPicture = {85, pictureY, 16, 16};
    f.rightPicture = {189, pictureY, 16, 16};
    f.cancelButton = {108, f.timeValue.y() + 27, 74, 20};
    // The container ends at 5 + 227 + h, which leaves 8 points below it; changing the container's
    // height means changing this sum too.
    f.rowHeight = 240 + h;
    return f;
}

ui::Rect phonePictureFrame(const std::string& shownNumber) {
    // Counts decoded characters, not bytes, so a multi-byte character moves the picture by one
    // pitch. The number must be the shortened one on display, or the picture lands too far right.
    const double characters = static_cast<double>(ui::text::decode(shownNumber).size());
    return {characters * kPhonePitch, 6, 9, 12};
}

}  // namespace olderbookings
