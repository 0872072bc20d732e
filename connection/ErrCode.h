#pragma once
// The "errCode" every reply body carries, read the one way every page reads it.

#include <optional>
#include <string>

#include "foundation/Value.h"

// "errCode" of a reply body as text; "" when the body is no JSON object or has none.
std::string errCodeOf(const std::optional<fnd::Value>& reply);
