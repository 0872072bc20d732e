/*
 * Packs images under keys into one byte string and reads them back, with file helpers on top.
 * Encoding turns each image into PNG through pngData, and decoding walks the bytes with a Reader
 * whose ok flag stays false after the first short read. Both directions are all or nothing: one
 * bad entry voids the whole result.
 */
#include "ui/ImageArchive.h"

#include <cmath>

#include "foundation/Files.h"
#include "ui/ImageCodec.h"

namespace ui::images {

namespace {
constexpr std::string_view kMagic = "VKIA";
constexpr uint8_t kVersion = 1;

// Lowest byte first: putU(out, 258, 2) appends 02 01, which Reader::u(2) turns back into 258.
void putU(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

struct Reader {
    std::string_view in;
    size_t pos = 0;
    bool ok = true;
    uint32_t u(int bytes) {
        // pos never passes in.size(), so the subtraction can't wrap. A failed read leaves pos
        // where it was.
        if (in.size() - pos < static_cast<size_t>(bytes)) {
            ok = false;
            return 0;
        }
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<uint32_t>(static_cast<uint8_t>(in[pos + i])) << (8 * i);
        pos += bytes;
        return v;
    }
    std::string_view take(size_t n) {
        if (in.size() - pos < n) {
            ok = false;
            return {};
        }
        auto s = in.substr(pos, n);
        pos += n;
        return s;
    }
};
}  // namespace

std::optional<std::string> encodeArchive(const std::map<std::string, ImagePtr>& entries) {
    std::string out(kMagic);
    out.push_back(static_cast<char>(kVersion));
    putU(out, static_cast<uint32_t>(entries.size()), 4);
    for (const auto& [key, image] : entries) {
        // The key length is stored in two bytes, so 65535 is the longest key that fits.
        if (key.size() > 0xFFFF || !image) return std::nullopt;
        auto png = pngData(image);
        if (!png || png->size() > 0xFFFFFFFFu) return std::nullopt;
        putU(out, static_cast<uint32_t>(key.size()), 2);
        out += key;
        // Keeps three decimals: 2.5 is stored as 2500.
        putU(out, static_cast<uint32_t>(std::lround(image->scale() * 1000)), 4);
        putU(out, static_cast<uint32_t>(png->size()), 4);
        out += *png;
    }
    return out;
}

std::optional<std::map<std::string, ImagePtr>> decodeArchive(std::string_view bytes) {
    Reader r{bytes};
    if (r.take(kMagic.size()) != kMagic || r.u(1) != kVersion) return std::nullopt;
    uint32_t count = r.u(4);
    std::map<std::string, ImagePtr> out;
    // count reserves no memory, so an inflated one just ends at the first short read.
    for (uint32_t i = 0; i < count && r.ok; ++i) {
        std::string key(r.take(r.u(2)));
        double scale = r.u(4) / 1000.0;
        auto png = r.take(r.u(4));
        if (!r.ok) break;
        if (sniff(png) != Format::Png) return std::nullopt;
        auto image = imageWithData(png, scale > 0 ? scale : 1, key);
        if (!image) return std::nullopt;
        out[key] = image;
    }
    // Leftover bytes after the last entry also make the archive invalid.
    if (!r.ok || r.pos != bytes.size()) return std::nullopt;
    return out;
}

bool archiveImage(const ImagePtr& image, const std::string& path, const std::string& key) {
    auto bytes = encodeArchive({{key, image}});
    return bytes && fnd::files::writeAtomic(path, *bytes);
}

ImagePtr unarchiveImage(const std::string& path, const std::string& key) {
    auto bytes = fnd::files::read(path);
    if (!bytes) return nullptr;
    auto entries = decodeArchive(*bytes);
    if (!entries) return nullptr;
    auto it = entries->find(key);
    return it == entries->end() ? nullptr : it->second;
}

}  // namespace ui::images
