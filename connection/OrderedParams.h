#pragma once
// An HTTP parameter dictionary built from key and value pairs in a fixed order: the first
// missing value ends it, so that key and every key after it are not sent. An empty text is a
// value; a null counts as missing, like a key the source dictionary does not have.

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "foundation/Value.h"

struct OrderedParam {
    std::string key;
    std::optional<fnd::Value> value;  // nothing or null: missing
};

fnd::Value orderedParams(std::initializer_list<OrderedParam> pairs);
