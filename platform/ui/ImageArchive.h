#pragma once
// The keyed image archive: a small file that keeps images under keys (the pages keep one under
// "image"). Our own format, both ends ours:
//   "VKIA" · version 1 (u8) · entry count (u32 LE) · per entry: key length (u16 LE), key bytes,
//   scale × 1000 (u32 LE), PNG length (u32 LE), PNG bytes.
// A broken or foreign file reads as nothing; writing replaces the file atomically.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "ui/Image.h"

namespace ui::images {

inline constexpr const char* kArchiveImageKey = "image";

// Encodes the images; nothing when an image has no pixels to encode.
std::optional<std::string> encodeArchive(const std::map<std::string, ImagePtr>& entries);
// Nothing for data that is not a whole archive.
std::optional<std::map<std::string, ImagePtr>> decodeArchive(std::string_view bytes);

// One image under a key in a file (the pages use kArchiveImageKey). False when nothing was
// written.
bool archiveImage(const ImagePtr& image, const std::string& path, const std::string& key = kArchiveImageKey);
// The image under the key; nothing when the file is missing, broken or has no such key.
ImagePtr unarchiveImage(const std::string& path, const std::string& key = kArchiveImageKey);

}  // namespace ui::images
