#pragma once
// What a log line may tell about a reply or push body, which can carry phone numbers, e-mail
// addresses or message texts: its size, its "errCode" and the names of its top-level keys.

#include <string>
#include <string_view>

#include "foundation/Value.h"

// "<n> bytes, errCode <code>, keys <a>, <b>"; "<n> bytes, not JSON" for other text.
std::string bodySummary(std::string_view body);
// The same for a body already parsed (its size as compact JSON).
std::string parsedBodySummary(const fnd::Value& body);
