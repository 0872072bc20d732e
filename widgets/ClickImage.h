#pragma once
// An image view the user taps to see its picture at the full width of the screen over a dimmed
// background; a tap on the background shrinks it back into place. In the second mode (a page
// set with setClickToViewController) the tap grows a picture of that page to the whole screen
// and then presents the page; dismissClickView runs the way back.
//
// One enlargement at a time: the background covers the whole window until it is tapped.

#include <memory>

#include "ui/Gestures.h"
#include "ui/ImageView.h"
#include "ui/Page.h"
#include "ui/Window.h"

class ClickImage : public ui::ImageView {
  public:
    static constexpr int kEnlargedTag = 1;

    explicit ClickImage(ui::Rect frame = {}) : ui::ImageView(frame) {}
    static std::shared_ptr<ClickImage> create(ui::Rect frame = {}) { return ui::make<ClickImage>(frame); }

    // YES: 0.3 s animations, touches on and a tap recogniser (each call adds one). NO: nothing.
    void canClickIt(bool can);
    float duration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    void setClickToViewController(ui::PagePtr page) { clickViewController_ = std::move(page); }
    const ui::PagePtr& clickViewController() const { return clickViewController_; }
    void setSnapView(ui::ViewPtr v) { snapView_ = std::move(v); }
    const ui::ImagePtr& fakeImage() const { return fakeImage_; }
    ui::Rect defaultRect() const { return defaultRect_; }

    void tapIt(ui::GestureRecognizer& recognizer);
    void showImage(const ui::ViewPtr& tapped);
    void hideImage(ui::GestureRecognizer& recognizer);
    // Ends the second mode: dismisses the page and shrinks the picture back into place.
    static void dismissClickView();

    // A parking-remark photo, Documents/<number>.data, kept in the keyed image archive under
    // "image"; nothing when the file is missing, broken or holds no image.
    static ui::ImagePtr parkingPhoto(int number);

    // The dimming background on screen now, if any (tests).
    static ui::ViewPtr background();
    // Where a picture lands when enlarged: full screen width, aspect kept, centred vertically.
    static ui::Rect enlargedFrame(ui::Size image);

  private:
    void openPage(const ui::ViewPtr& tapped, const ui::ImageViewPtr& enlarged);

    float duration_ = 0;
    ui::Rect defaultRect_;
    // The key window holds this view; a strong hold back would keep both forever.
    std::weak_ptr<ui::Window> window_;
    ui::PagePtr clickViewController_;
    ui::ViewPtr snapView_;
    ui::ImagePtr fakeImage_;
};
