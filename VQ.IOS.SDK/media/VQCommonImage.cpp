/*
 * Scales an image's pixels to its size in whole points and then turns them grey; a side of 0.9
 * points is cut to 0 and gives nothing.
 */
#include "VQ.IOS.SDK/media/VQCommonImage.h"

#include "ui/ImageCodec.h"

ui::ImagePtr VQCommonImage::getGrayImage(const ui::ImagePtr& image) {
    if (!image) return nullptr;
    const int width = static_cast<int>(image->size().width);
    const int height = static_cast<int>(image->size().height);
    if (width <= 0 || height <= 0) return nullptr;
    auto pixels = ui::images::pixelsOf(image);
    if (!pixels || pixels->empty()) return nullptr;
    return ui::images::imageWithPixels(ui::images::grey(ui::images::scaled(*pixels, width, height)), 1,
                                       image->name());
}
