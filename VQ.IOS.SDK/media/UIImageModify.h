#pragma once
// Image utilities for host apps: save an image to the photo album, save image data to a file,
// and cut a rectangle out of an image file as PNG or JPEG data. A cut is taken in the image's
// own pixels (origin top left) and stops at the image's edges; it never scales. The cutting
// operations return data only and write no file. Main thread.

#include <optional>
#include <string>

#include "ui/Image.h"

class UIImage_Modify {
  public:
    static void saveToAlbum(const ui::ImagePtr& image);
    // Replaces any file at the path.
    static void saveToPath(const std::string& path, const std::string& data);

    // The rectangle at 0, 0.
    static std::optional<std::string> modifyImageToPNGWithWidth(float width, float height,
                                                                const std::string& path);
    // Quality 0 (smallest) to 1 (best).
    static std::optional<std::string> modifyImageToJPGWithWidth(double width, double height,
                                                                const std::string& path, double quality);
    // Type "PNG"/"png" or "JPG"/"jpg"; anything else gives nothing. The quality is for JPEG.
    static std::optional<std::string> modifyImageWithOriginX(double originX, double originY, double width,
                                                             double height, const std::string& path,
                                                             const std::string& PNGOrJPG, double quality);
};
