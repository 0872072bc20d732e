#pragma once
// UITabBarItem(TSTabBar): tab icons redrawn at a fixed size that keep their own colours; the
// selected icon is drawn larger than the normal one.

#include "ui/Geometry.h"
#include "ui/Image.h"
#include "ui/Page.h"

struct TSTabBar {
    static constexpr double kIconSize = 30;
    static constexpr double kSelectedIconSize = 35;

    // Image at 30 × 30 pt, selected image at 35 × 35 pt, both from `image`, never tinted. The
    // highlighted image takes no part.
    static void setImage(ui::TabBarItem& item, const ui::ImagePtr& image,
                         const ui::ImagePtr& highlightedImage);
    // The whole image scaled into a new bitmap of exactly `size` points: at scale 2.0 when the
    // screen's scale is exactly 2.0, else at 1.0. No image gives a transparent bitmap.
    static ui::ImagePtr reSizeImage(const ui::ImagePtr& image, ui::Size size);
};
