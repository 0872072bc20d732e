/*
 * Builds a horizontal pager of nested scroll views and follows the user's gestures on it.
 * getPicturesWithNameArray makes one zooming scroll view per name, puts an image view inside, and
 * stores the two at the same index of zoomViews_ and imageViews_. The controller is the delegate
 * of the pager and of the zoom views alike, so the callbacks tell them apart by address.
 * currentPhotoIndex ties the pager's offset to the title and to the page whose zoom is reset.
 */
#include "VQ.IOS.SDK/media/VQPictureViewController.h"

#include "foundation/Format.h"
#include "foundation/Log.h"
#include "foundation/Value.h"
#include "ui/Application.h"
#include "ui/Gestures.h"
#include "ui/NavigationStack.h"

namespace {

constexpr const char* kClass = "VQPictureViewController";

void say(std::string_view op, std::string_view text) {
    fnd::sdkLog(kClass, op, std::string("提示：").append(text));
}

}  // namespace

void VQPictureViewController::loadView() {
    Page::loadView();
    view()->setFrame({0, 0, kPageWidth, kPageHeight});
}

void VQPictureViewController::getPicturesWithNameArray(const std::vector<std::string>& names,
                                                       int32_t startIndex) {
    constexpr const char* op = "getPicturesWithNameArray";
    // The sign is tested before the cast, since a negative index would turn into a huge size_t.
    // Three names accept 0 to 2; an empty list accepts no index.
    if (startIndex < 0 || static_cast<size_t>(startIndex) >= names.size())
        say(op, "startIndex over size!");
    else
        currentPhotoIndex = startIndex;

    imageNameArray = names;
    numberOfImages = static_cast<int32_t>(names.size());
    fnd::Value nameList = fnd::Value::array();
    for (const auto& n : names) nameList.push_back(n);
    say(op, fnd::format("imageNameArray = %@", nameList));
    say(op, fnd::format("numberOfImages = %d", numberOfImages));

    auto self = this->self<VQPictureViewController>();
    // The pages fill the whole screen: an inset for the bars would shift every page off its frame.
    setAutomaticallyAdjustsScrollViewInsets(false);
    myScrollView = ui::ScrollView::create({0, 0, kPageWidth, kPageHeight});
    myScrollView->setName("myScrollView");
    myScrollView->setPagingEnabled(true);
    myScrollView->setShowsHorizontalScrollIndicator(false);
    myScrollView->setShowsVerticalScrollIndicator(false);
    myScrollView->setBounces(false);
    // Three images give 960 × 480; the height equals the pager's own, so it scrolls sideways only.
    myScrollView->setContentSize({numberOfImages * kPageWidth, kPageHeight});
    view()->addSubview(myScrollView);

    // Both lists start over together, because pageOf searches one and its result indexes the
    // other.
    zoomViews_.clear();
    imageViews_.clear();
    for (int32_t i = 0; i < numberOfImages; ++i) {
        // A name with no bundle image leaves its page empty; it still counts.
        auto imageView = ui::ImageView::create({0, 0, kPageWidth, kPageHeight});
        imageView->setImage(ui::Image::named(names[static_cast<size_t>(i)]));
        // Page 2 starts at x = 640 in the pager, while its image view sits at 0, 0 inside the zoom
        // view.
        auto zoomView = ui::ScrollView::create({i * kPageWidth, 0, kPageWidth, kPageHeight});
        zoomView->setShowsHorizontalScrollIndicator(false);
        zoomView->setShowsVerticalScrollIndicator(false);
        zoomView->setBounces(false);
        zoomView->setMinimumZoomScale(kMinimumZoom);
        zoomView->setMaximumZoomScale(kMaximumZoom);
        zoomView->setDelegate(self);
        zoomView->addSubview(imageView);
        myScrollView->addSubview(zoomView);
        zoomViews_.push_back(zoomView);
        imageViews_.push_back(imageView);
    }
    myScrollView->setDelegate(self);

    // With no pages zoomViewAt gives null and the pager stays where it is. The jump is not
    // animated, and the title is set directly below instead of waiting for a swipe to end.
    if (auto start = zoomViewAt(currentPhotoIndex)) myScrollView->scrollRectToVisible(start->frame(), false);

    auto tap = ui::TapGestureRecognizer::create();
    tap->addTarget(self, "tapOnce",
                   [](VQPictureViewController& page, ui::GestureRecognizer&) { page.tapOnce(); });
    myScrollView->addGestureRecognizer(tap);

    showTitle();
}

// The flag flips first and both bars then take its value, so they stay in step; without a
// navigation stack only the status bar changes.
void VQPictureViewController::tapOnce() {
    isHidden = !isHidden;
    if (auto nav = navigationController()) nav->setNavigationBarHidden(isHidden, true);
    ui::Application::shared().setStatusBarHidden(isHidden, true);
}

// Zoom views report here too, but only the pager's offset names a page. An offset of 640 gives 640
// / 320 = 2, and the cast drops any fraction. A swipe that falls back to the same page leaves that
// page's zoom alone.
void VQPictureViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    if (&scrollView != myScrollView.get()) return;
    int32_t previous = currentPhotoIndex;
    currentPhotoIndex = static_cast<int32_t>(scrollView.contentOffset().x / kPageWidth);
    showTitle();
    if (currentPhotoIndex != previous)
        if (auto left = zoomViewAt(previous)) left->setZoomScale(1.0, true);
}

// For the pager pageOf gives -1, which imageViewAt turns into null, so the pager itself has
// nothing to zoom.
ui::ViewPtr VQPictureViewController::viewForZooming(ui::ScrollView& scrollView) {
    return imageViewAt(pageOf(scrollView));
}

// A zoom ending at 0.7 is animated back to 1, one ending at 1.8 stays.
void VQPictureViewController::scrollViewDidEndZooming(ui::ScrollView& scrollView, ui::View*, double scale) {
    if (scale < 1.0) scrollView.setZoomScale(1.0, true);
}

void VQPictureViewController::scrollViewDidZoom(ui::ScrollView& scrollView) {
    auto imageView = imageViewAt(pageOf(scrollView));
    if (!imageView) return;
    ui::Rect bounds = scrollView.bounds();
    ui::Size content = scrollView.contentSize();
    // Content smaller than the page is centred by half the gap on each axis. Content of 160 × 240
    // in 320 × 480 gets insets 80 and 120, so the centre is 160, 240; content of 640 × 960 gets no
    // inset and its centre is 320, 480.
    double insetX = bounds.width() > content.width ? (bounds.width() - content.width) / 2 : 0;
    double insetY = bounds.height() > content.height ? (bounds.height() - content.height) / 2 : 0;
    imageView->setCenter({content.width / 2 + insetX, content.height / 2 + insetY});
}

ui::ScrollViewPtr VQPictureViewController::zoomViewAt(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= zoomViews_.size()) return nullptr;
    return zoomViews_[static_cast<size_t>(index)];
}

std::shared_ptr<ui::ImageView> VQPictureViewController::imageViewAt(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= imageViews_.size()) return nullptr;
    return imageViews_[static_cast<size_t>(index)];
}

void VQPictureViewController::showTitle() {
    setTitle(fnd::format("%d/%d", currentPhotoIndex + 1, numberOfImages));
}

// Compares addresses, so it works only for the very objects stored by getPicturesWithNameArray.
int32_t VQPictureViewController::pageOf(const ui::ScrollView& zoomView) const {
    for (size_t i = 0; i < zoomViews_.size(); ++i)
        if (zoomViews_[i].get() == &zoomView) return static_cast<int32_t>(i);
    return -1;
}
