#pragma once
// UIImage(imageFileNamed): an image read straight from a file of the app bundle's resource
// folder, every time, without the named-image lookup and its cache.

#include <string>

#include "ui/Image.h"

struct UIImageImageFileNamed {
    // `name` is the file's whole name ("servicebtn_us@2x.png"). Nothing when the file is missing or
    // is not an image; there is no fallback to the named lookup.
    static ui::ImagePtr imageFileNamed(const std::string& name);
};
