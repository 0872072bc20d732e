#pragma once
// The app bundle is the resources folder: Info.plist, property-list templates, localized
// strings (Localizable.strings as a plist dictionary), images and the settings bundle.

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Value.h"

namespace fnd {

// An image known by name and pixel size. A file that is missing gives a named placeholder.
struct ImageInfo {
    std::string name;
    std::string path;              // empty for a placeholder
    double width = 0, height = 0;  // points
    double scale = 1;
    bool placeholder = false;
};

class Bundle {
  public:
    explicit Bundle(std::string root);
    const std::string& resourcePath() const { return root_; }
    // "<root>/<name>.<type>" (type may be empty or already in name); nothing when missing.
    std::optional<std::string> pathForResource(std::string_view name, std::string_view type) const;
    // Info.plist values; null when missing.
    Value infoValue(const std::string& key) const;
    std::string buildVersion() const;  // CFBundleVersion
    std::string shortVersion() const;  // CFBundleShortVersionString
    std::string displayName() const;   // CFBundleDisplayName
    // "<name>.plist" read as a (mutable copy) dictionary; nothing when missing or unreadable.
    std::optional<Value> plistTemplate(std::string_view name) const;
    // Localized text for a key; the key itself when unknown.
    std::string localizedString(const std::string& key) const;
    // Image by name, with or without ".png"; "@2x" files count at scale 2.
    ImageInfo image(std::string_view name) const;
    // Uncached load straight from the resource folder: nothing when the file is missing.
    std::optional<ImageInfo> imageFile(std::string_view name) const;
    // The names `image` was asked for and found no file for, each once, in the order asked:
    // what the screen would show as a hole.
    std::vector<std::string> missingImages() const;

  private:
    std::string root_;
    mutable std::mutex missingMutex_;
    mutable std::vector<std::string> missing_;
    Value info_;
    Value strings_;
};

Bundle& mainBundle();
// Pixel size of a PNG, GIF or JPEG held in memory; nothing when unknown.
std::optional<std::pair<int, int>> imagePixelSize(std::string_view bytes);

}  // namespace fnd
