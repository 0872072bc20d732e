/*
 * Converts between property lists and Value trees through the plist library, and reads and writes
 * them as files. When reading, parse screens binary lists, lets the library build its nodes, and
 * toValue copies them into a Value. When writing, serialize refuses text the library cannot carry,
 * removes nulls and builds nodes with toNode, and writeFile stores the bytes atomically. Dates
 * become plain numbers on reading, so writing such a value back gives a real, not a date.
 */
#include "foundation/Plist.h"

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include "foundation/Files.h"
#include "foundation/Text.h"

namespace fnd::plist {
namespace {

// Seconds between 1970-01-01 and 2001-01-01, the epoch of property-list dates.
constexpr double kPlistEpoch = 978307200.0;
// Deeper nesting than this is no property list of ours; refusing it keeps the stack safe.
constexpr int kMaxDepth = 256;

// Only a root belongs in a Node: plist_free releases the children with it, so a child held in one
// would be freed twice.
struct NodeDeleter {
    void operator()(void* node) const {
        if (node) plist_free(static_cast<plist_t>(node));
    }
};
using Node = std::unique_ptr<void, NodeDeleter>;

// Copies a node and all below it into out. On false, out may be half filled, and parse throws it
// away.
bool toValue(plist_t node, Value& out, int depth) {
    if (depth > kMaxDepth) return false;
    switch (plist_get_node_type(node)) {
        case PLIST_DICT: {
            out = Value::object();
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            if (!it) return false;
            bool ok = true;
            for (;;) {
                char* key = nullptr;
                plist_t item = nullptr;
                // The library allocates a new key for each entry, so every way out of the loop
                // body frees it. The item still belongs to the dictionary and is not freed. A null
                // item marks the end.
                plist_dict_next_item(node, it, &key, &item);
                if (!item) {
                    std::free(key);
                    break;
                }
                Value child;
                ok = key && toValue(item, child, depth + 1);
                if (ok) out[std::string(key)] = std::move(child);
                std::free(key);
                if (!ok) break;
            }
            // The iterator is allocated by the library but is the caller's to free, also after a
            // failed child.
            std::free(it);
            return ok;
        }
        case PLIST_ARRAY: {
            out = Value::array();
            uint32_t n = plist_array_get_size(node);
            for (uint32_t i = 0; i < n; ++i) {
                Value child;
                if (!toValue(plist_array_get_item(node, i), child, depth + 1)) return false;
                out.push_back(std::move(child));
            }
            return true;
        }
        case PLIST_STRING: {
            uint64_t len = 0;
            const char* p = plist_get_string_ptr(node, &len);
            out = p ? std::string(p, static_cast<size_t>(len)) : std::string();
            return true;
        }
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            out = b != 0;
            return true;
        }
        case PLIST_UINT: {
            // Stored as 64 bits; negative integers come back through the signed reading.
            uint64_t u = 0;
            plist_get_uint_val(node, &u);
            out = static_cast<int64_t>(u);
            return true;
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            out = d;
            return true;
        }
        case PLIST_DATE: {
            int32_t sec = 0, usec = 0;
            plist_get_date_val(node, &sec, &usec);
            // The library gives seconds since 2001; the sum is seconds since 1970. A date one day
            // after the epoch has sec 86400 and becomes 978393600.
            out = kPlistEpoch + sec + usec / 1e6;
            return true;
        }
        case PLIST_DATA: {
            uint64_t len = 0;
            const char* p = plist_get_data_ptr(node, &len);
            const auto* bytes = reinterpret_cast<const uint8_t*>(p);
            out = Value::binary(p ? std::vector<uint8_t>(bytes, bytes + len) : std::vector<uint8_t>());
            return true;
        }
        case PLIST_UID: {
            uint64_t u = 0;
            plist_get_uid_val(node, &u);
            out = u;
            return true;
        }
        // A node of another type makes the whole parse fail, not just this entry.
        default:
            return false;
    }
}

// Reads n bytes, highest first: 01 02 gives 258. The caller makes sure that at + n lies within b
// and that n is at most 8, the size of the result.
uint64_t bigEndian(std::string_view b, size_t at, size_t n) {
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v = (v << 8) | static_cast<uint8_t>(b[at + i]);
    return v;
}

// The library aborts when a dictionary key holds a NUL character, which only a binary list can
// express: such a list (any text object with a NUL) is refused before it is parsed. False also
// for a binary list whose tables do not fit its bytes.
bool binaryTextsWithoutNul(std::string_view b) {
    // The least a binary list needs: an 8-byte header and the 32-byte trailer that says where its
    // tables are.
    if (b.size() < 8 + 32) return false;
    const size_t trailer = b.size() - 32;
    const size_t offsetSize = static_cast<uint8_t>(b[trailer + 6]);
    const uint64_t count = bigEndian(b, trailer + 8, 8);
    const uint64_t table = bigEndian(b, trailer + 24, 8);
    // The count is compared by division, because count * offsetSize could overflow for a made-up
    // count and pass the test.
    if (offsetSize < 1 || offsetSize > 8 || table > trailer || count > (trailer - table) / offsetSize)
        return false;
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t at = bigEndian(b, static_cast<size_t>(table + i * offsetSize), offsetSize);
        if (at >= trailer) return false;
        const uint8_t marker = static_cast<uint8_t>(b[at]);
        // The high half of the marker is the object's type, the low half its length. A low half of
        // 15 means the length follows as an integer object: 5F 10 14 is a text of 20 bytes that
        // begins three bytes after the marker's position.
        const unsigned kind = marker >> 4;
        if (kind != 5 && kind != 6) continue;  // ASCII and UTF-16 texts
        uint64_t length = marker & 0x0F;
        size_t start = static_cast<size_t>(at) + 1;
        if (length == 0x0F) {
            if (start >= trailer || (static_cast<uint8_t>(b[start]) & 0xF0) != 0x10) return false;
            // The low half is a power of two: 0 means one byte, 3 means eight. More than eight
            // would not fit the 64-bit length.
            const size_t n = size_t{1} << (static_cast<uint8_t>(b[start]) & 0x0F);
            if (n > 8 || start + 1 + n > trailer) return false;
            length = bigEndian(b, start + 1, n);
            start += 1 + n;
        }
        // UTF-16 lengths count two-byte units, not bytes.
        const size_t unit = kind == 6 ? 2 : 1;
        if (length > (trailer - start) / unit) return false;
        for (size_t k = 0; k < length; ++k) {
            const size_t p = start + k * unit;
            // In UTF-16 only a unit with both bytes zero is a NUL; a single zero byte is normal,
            // as "A" is stored as 00 41.
            if (b[p] == 0 && (unit == 1 || b[p + 1] == 0)) return false;
        }
    }
    return true;
}

// Null must have been removed before (see withoutNulls).
plist_t toNode(const Value& v) {
    switch (v.type()) {
        case Value::value_t::object: {
            plist_t dict = plist_new_dict();
            // The dictionary takes ownership of each child node, as the array below does, so
            // freeing the root later frees them all.
            for (const auto& [key, child] : v.items()) plist_dict_set_item(dict, key.c_str(), toNode(child));
            return dict;
        }
        case Value::value_t::array: {
            plist_t array = plist_new_array();
            for (const auto& child : v) plist_array_append_item(array, toNode(child));
            return array;
        }
        case Value::value_t::string:
            return plist_new_string(v.get_ref<const std::string&>().c_str());
        case Value::value_t::boolean:
            return plist_new_bool(v.get<bool>() ? 1 : 0);
        case Value::value_t::number_integer:
            return plist_new_uint(static_cast<uint64_t>(v.get<int64_t>()));
        case Value::value_t::number_unsigned:
            return plist_new_uint(v.get<uint64_t>());
        case Value::value_t::number_float:
            return plist_new_real(v.get<double>());
        case Value::value_t::binary: {
            const auto& bin = v.get_binary();
            return plist_new_data(reinterpret_cast<const char*>(bin.data()), bin.size());
        }
        default:
            return plist_new_string("");
    }
}

}  // namespace

namespace {
bool unwritable(std::string_view text) {
    return text.find('\0') != std::string_view::npos || !isValidUtf8(text);
}
}  // namespace

// Checks dictionary keys as well as values, at every depth. Binary data is not checked, since it
// is passed on with its length and may hold any bytes.
bool holdsUnwritableText(const Value& v) {
    if (v.is_string()) return unwritable(v.get_ref<const std::string&>());
    if (v.is_object()) {
        for (const auto& [key, child] : v.items())
            if (unwritable(key) || holdsUnwritableText(child)) return true;
    }
    if (v.is_array()) {
        for (const auto& child : v)
            if (holdsUnwritableText(child)) return true;
    }
    return false;
}

// Property lists have no null. Dictionary entries that are null disappear, but array elements
// become empty texts so that later ones keep their index: [1, null, 3] turns into [1, "", 3].
Value withoutNulls(const Value& v) {
    if (v.is_object()) {
        Value out = Value::object();
        for (const auto& [key, child] : v.items())
            if (!child.is_null() && !child.is_discarded()) out[key] = withoutNulls(child);
        return out;
    }
    if (v.is_array()) {
        Value out = Value::array();
        for (const auto& child : v)
            out.push_back(child.is_null() || child.is_discarded() ? Value("") : withoutNulls(child));
        return out;
    }
    return v;
}

std::optional<Value> parse(std::string_view bytes) {
    // The library takes a 32-bit length, so a larger input would be cut by the cast below.
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max()) return std::nullopt;
    if (bytes.substr(0, 6) == "bplist" && !binaryTextsWithoutNul(bytes)) return std::nullopt;
    plist_t raw = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &raw);
    // Takes ownership at once, so each return below frees the tree. A failed parse shows as a null
    // root.
    Node root(raw);
    if (!root) return std::nullopt;
    Value out;
    if (!toValue(static_cast<plist_t>(root.get()), out, 0)) return std::nullopt;
    return out;
}

// Gives nothing both for a file that cannot be read and for one that does not parse; callers
// cannot tell the two apart.
std::optional<Value> readFile(const std::string& path) {
    auto bytes = files::read(path);
    if (!bytes) return std::nullopt;
    return parse(*bytes);
}

std::string serialize(const Value& v, Format format) {
    // Texts go to the library as C strings (one with a NUL would come back cut) and must be
    // UTF-8 (anything else makes a file that no longer reads, losing every value in it).
    if (v.is_null() || v.is_discarded() || holdsUnwritableText(v)) return "";
    Node root(toNode(withoutNulls(v)));
    char* buf = nullptr;
    uint32_t len = 0;
    std::string out;
    if (format == Format::Xml) {
        plist_to_xml(static_cast<plist_t>(root.get()), &buf, &len);
        if (buf) out.assign(buf, len);
        // The library allocated the buffer, so its own function frees it, once the bytes have been
        // copied.
        plist_to_xml_free(buf);
    } else {
        plist_to_bin(static_cast<plist_t>(root.get()), &buf, &len);
        if (buf) out.assign(buf, len);
        plist_to_bin_free(buf);
    }
    return out;
}

bool writeFile(const std::string& path, const Value& v, Format format, bool privateMode) {
    std::string bytes = serialize(v, format);
    // Stopping here leaves an existing file untouched when the value cannot be serialized, instead
    // of replacing it with an empty one.
    if (bytes.empty()) return false;
    return files::writeAtomic(path, bytes, privateMode ? files::Privacy::Private : files::Privacy::Normal);
}

}  // namespace fnd::plist
