#include "app/TSTabBar.h"

#include "ui/ImageCodec.h"
#include "ui/Screen.h"

void TSTabBar::setImage(ui::TabBarItem& item, const ui::ImagePtr& image,
                        const ui::ImagePtr& /*highlightedImage*/) {
    item.setImage(reSizeImage(image, {kIconSize, kIconSize}), ui::ImageRenderingMode::AlwaysOriginal);
    item.setSelectedImage(reSizeImage(image, {kSelectedIconSize, kSelectedIconSize}),
                          ui::ImageRenderingMode::AlwaysOriginal);
}

ui::ImagePtr TSTabBar::reSizeImage(const ui::ImagePtr& image, ui::Size size) {
    const double scale = ui::screen::scale() == 2.0 ? 2.0 : 1.0;
    // The picture is redrawn at the icon size; an image that does not decode stays a named record.
    if (image)
        if (auto redrawn = ui::images::resized(image, size, scale)) return redrawn;
    return ui::Image::make(image ? image->name() : std::string(), size, scale);
}
