#pragma once
// Property lists (XML and binary) through libplist, mapped onto Value: dict -> object,
// array -> array, string -> text, integer -> integer, real -> float, bool -> bool,
// data -> binary, date -> number (seconds since 1970). Null cannot be written (see UserDefaults),
// nor a text with a NUL character in it or one that is no UTF-8.

#include <optional>
#include <string>
#include <string_view>

#include "foundation/Value.h"

namespace fnd::plist {

enum class Format { Xml, Binary };

// Parses XML or binary; nothing when the bytes are no property list.
std::optional<Value> parse(std::string_view bytes);
std::optional<Value> readFile(const std::string& path);
// "" when the value cannot be written: null, or a text or key that holds a NUL character or is
// no UTF-8 (it would not read back the same, or the file would not read at all).
std::string serialize(const Value& v, Format format = Format::Xml);
// Atomic write (temp + fsync + rename).
bool writeFile(const std::string& path, const Value& v, Format format = Format::Xml,
               bool privateMode = false);
// True when a text or a key inside the value holds a NUL character or is no UTF-8.
bool holdsUnwritableText(const Value& v);
// The value with nulls dropped from dictionaries and replaced by "" in arrays.
Value withoutNulls(const Value& v);

}  // namespace fnd::plist
