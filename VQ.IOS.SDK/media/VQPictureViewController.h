#pragma once
// A picture viewer for host apps: bundle images as full-screen pages the user swipes through,
// each zoomable from half to two and a half times its size (a zoom below 1 springs back), a
// single tap hides and shows the navigation and status bars, and the title reads
// "page/pages". Every page, the pager and the page's view are 320 × 480 points.
//
// Create with VQPictureViewController::create(), then call getPicturesWithNameArray once.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/ImageView.h"
#include "ui/Page.h"
#include "ui/ScrollView.h"

class VQPictureViewController : public ui::Page, public ui::ScrollViewDelegate {
  public:
    static constexpr double kPageWidth = 320;
    static constexpr double kPageHeight = 480;
    static constexpr double kMinimumZoom = 0.5;
    static constexpr double kMaximumZoom = 2.5;

    static std::shared_ptr<VQPictureViewController> create() {
        return std::make_shared<VQPictureViewController>();
    }

    ui::ScrollViewPtr myScrollView;
    std::vector<std::string> imageNameArray;
    bool isHidden = false;
    int32_t numberOfImages = 0;
    int32_t currentPhotoIndex = 0;

    void loadView() override;

    // A start index outside the names is logged and the current index kept.
    void getPicturesWithNameArray(const std::vector<std::string>& names, int32_t startIndex);
    void tapOnce();

    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    ui::ViewPtr viewForZooming(ui::ScrollView& scrollView) override;
    void scrollViewDidEndZooming(ui::ScrollView& scrollView, ui::View* view, double scale) override;
    void scrollViewDidZoom(ui::ScrollView& scrollView) override;

    // The zoom view of a page and its image view (nothing outside the pages).
    ui::ScrollViewPtr zoomViewAt(int32_t index) const;
    std::shared_ptr<ui::ImageView> imageViewAt(int32_t index) const;

  private:
    void showTitle();
    int32_t pageOf(const ui::ScrollView& zoomView) const;

    std::vector<ui::ScrollViewPtr> zoomViews_;
    std::vector<std::shared_ptr<ui::ImageView>> imageViews_;
};
