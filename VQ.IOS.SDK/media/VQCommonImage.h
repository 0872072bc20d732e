#pragma once
// The image service of the library's small services: it draws pixels, so it lives with the
// media part and not with the headless core.

#include "ui/Image.h"

class VQCommonImage {
  public:
    // The image redrawn as 8-bit grey without alpha at its size in points (cut to whole
    // numbers); nothing for a missing or empty image.
    static ui::ImagePtr getGrayImage(const ui::ImagePtr& image);
};
