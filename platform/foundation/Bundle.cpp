/*
 * Serves one resource folder. The constructor reads two property lists once and keeps them as
 * dictionaries, so later lookups of info values and localized text work from memory. Resource
 * paths, templates and images are looked up on disk at each call; images go through findImage,
 * which picks a file and takes its size from imagePixelSize. The list of missing names is the only
 * state that changes after construction, and missingMutex_ guards it.
 */
#include "foundation/Bundle.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "foundation/Files.h"
#include "foundation/Plist.h"
#include "foundation/Runtime.h"

namespace fnd {
namespace {

// Localized strings are kept as an XML property-list dictionary under this name.
constexpr const char* kStringsFile = "Localizable.strings";

// A file that parses to something other than a dictionary counts as unreadable, so callers can
// look up keys without checking the kind first.
std::optional<Value> readDictionary(const std::string& path) {
    auto v = plist::readFile(path);
    if (!v || !v->is_object()) return std::nullopt;
    return v;
}

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// The casts matter because plain char may be signed, and a byte such as 0xFF would spread its sign
// over the result. Bytes 0x01 0x90 give 400. The caller must have checked that i + 1 is inside b.
unsigned be16(std::string_view b, size_t i) {
    return (static_cast<unsigned char>(b[i]) << 8) | static_cast<unsigned char>(b[i + 1]);
}
unsigned le16(std::string_view b, size_t i) {
    return static_cast<unsigned char>(b[i]) | (static_cast<unsigned char>(b[i + 1]) << 8);
}
uint32_t be32(std::string_view b, size_t i) {
    return (uint32_t(be16(b, i)) << 16) | be16(b, i + 2);
}

// Walks the segments after the two-byte start marker until a frame header gives the size. Each
// round must begin on a 0xFF byte.
std::optional<std::pair<int, int>> jpegSize(std::string_view b) {
    size_t i = 2;
    while (i + 1 < b.size()) {
        if (static_cast<unsigned char>(b[i]) != 0xFF) return std::nullopt;
        while (i < b.size() && static_cast<unsigned char>(b[i]) == 0xFF) ++i;  // fill bytes
        if (i >= b.size()) return std::nullopt;
        unsigned marker = static_cast<unsigned char>(b[i]);
        ++i;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;           // end, or scan data
        if (i + 2 > b.size()) return std::nullopt;
        unsigned len = be16(b, i);
        if (len < 2) return std::nullopt;
        // C4, C8 and CC lie in the range of the frame markers but do not start a frame, so their
        // segments are skipped like the others.
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // From i come two length bytes, one precision byte, two of height and two of width,
            // seven in all. Height is stored first, while the result puts width first.
            if (i + 7 > b.size()) return std::nullopt;
            int h = static_cast<int>(be16(b, i + 3)), w = static_cast<int>(be16(b, i + 5));
            if (w == 0 || h == 0) return std::nullopt;
            return std::make_pair(w, h);
        }
        // The length counts its own two bytes, so this lands on the next marker: with i = 4 and
        // len = 16 the next round starts at 20. A length past the end just ends the loop.
        i += len;
    }
    return std::nullopt;
}

bool isImageType(std::string_view ext) {
    return ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "gif";
}

// The image file for a name, tried as given, with ".png" and as "@2x".
std::optional<ImageInfo> findImage(const std::string& root, std::string_view name) {
    if (name.empty()) return std::nullopt;
    std::string given(name);
    std::string ext = pathExtension(given);
    if (!isImageType(ext)) ext.clear();
    // The extra 1 drops the dot: "icon.png" gives "icon". An extension that is no image type stays
    // part of the stem.
    std::string stem = ext.empty() ? given : given.substr(0, given.size() - ext.size() - 1);
    struct Candidate {
        std::string file;
        double scale;
    };
    std::vector<Candidate> candidates{{given, endsWith(stem, "@2x") ? 2.0 : 1.0}};
    if (ext.empty()) candidates.push_back({stem + ".png", candidates[0].scale});
    if (!endsWith(stem, "@2x")) candidates.push_back({stem + "@2x." + (ext.empty() ? "png" : ext), 2.0});
    for (const auto& c : candidates) {
        std::string path = pathJoin(root, c.file);
        if (!files::exists(path) || files::isDirectory(path)) continue;
        ImageInfo info;
        info.name = given;
        info.path = path;
        info.scale = c.scale;
        // A file that cannot be read or measured is still returned as found, with width and height
        // 0. Otherwise pixels become points: 88 pixels at scale 2 are 44 points.
        if (auto bytes = files::read(path)) {
            if (auto px = imagePixelSize(*bytes)) {
                info.width = px->first / info.scale;
                info.height = px->second / info.scale;
            }
        }
        return info;
    }
    return std::nullopt;
}

}  // namespace

Bundle::Bundle(std::string root) : root_(std::move(root)) {
    info_ = readDictionary(pathJoin(root_, "Info.plist")).value_or(Value::object());
    strings_ = readDictionary(pathJoin(root_, kStringsFile)).value_or(Value::object());
}

std::optional<std::string> Bundle::pathForResource(std::string_view name, std::string_view type) const {
    if (name.empty()) return std::nullopt;
    std::string file(name);
    // "a" and "a.plist" with type "plist" both give "a.plist", while "a.b" becomes "a.b.plist".
    if (!type.empty() && pathExtension(file) != type) file += "." + std::string(type);
    std::string path = pathJoin(root_, file);
    if (!files::exists(path)) return std::nullopt;
    return path;
}

Value Bundle::infoValue(const std::string& key) const {
    return member(info_, key);
}
std::string Bundle::buildVersion() const {
    return stringMember(info_, "CFBundleVersion");
}
std::string Bundle::shortVersion() const {
    return stringMember(info_, "CFBundleShortVersionString");
}
std::string Bundle::displayName() const {
    return stringMember(info_, "CFBundleDisplayName");
}

std::optional<Value> Bundle::plistTemplate(std::string_view name) const {
    auto path = pathForResource(name, "plist");
    if (!path) return std::nullopt;
    return readDictionary(*path);
}

std::string Bundle::localizedString(const std::string& key) const {
    const Value& v = member(strings_, key);
    // An entry that is not a string is treated like an unknown key.
    return v.is_string() ? v.get<std::string>() : key;
}

ImageInfo Bundle::image(std::string_view name) const {
    if (auto found = findImage(root_, name)) return *found;
    {
        // The search and the append share one lock, so two threads missing the same image cannot
        // both add its name.
        std::lock_guard lock(missingMutex_);
        if (std::find(missing_.begin(), missing_.end(), name) == missing_.end()) missing_.emplace_back(name);
    }
    ImageInfo placeholder;
    placeholder.name = std::string(name);
    placeholder.placeholder = true;
    return placeholder;
}

// Unlike image, a miss here is not recorded in missing_.
std::optional<ImageInfo> Bundle::imageFile(std::string_view name) const {
    return findImage(root_, name);
}

std::vector<std::string> Bundle::missingImages() const {
    std::lock_guard lock(missingMutex_);
    return missing_;
}

Bundle& mainBundle() {
    return Runtime::current().bundle();
}

std::optional<std::pair<int, int>> imagePixelSize(std::string_view b) {
    static constexpr std::string_view kPng("\x89PNG\r\n\x1a\n", 8);
    // The width follows the 8-byte signature, a 4-byte chunk length and "IHDR", hence offset 16,
    // with the height at 20 and 24 bytes needed.
    if (b.size() >= 24 && b.substr(0, 8) == kPng && b.substr(12, 4) == "IHDR") {
        uint32_t w = be32(b, 16), h = be32(b, 20);
        // The fields are unsigned 32-bit but the result holds int, so larger values are refused
        // before the cast.
        if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return std::nullopt;
        return std::make_pair(static_cast<int>(w), static_cast<int>(h));
    }
    // GIF stores its sizes low byte first, unlike PNG and JPEG.
    if (b.size() >= 10 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a")) {
        int w = static_cast<int>(le16(b, 6)), h = static_cast<int>(le16(b, 8));
        if (w == 0 || h == 0) return std::nullopt;
        return std::make_pair(w, h);
    }
    if (b.size() >= 4 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8)
        return jpegSize(b);
    return std::nullopt;
}

}  // namespace fnd
