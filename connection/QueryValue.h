#pragma once
// A value put into a URL query: the query rule of the text helpers, plus the characters that
// would end the value or start another parameter ("&", "=", "+", ";"), so what the user typed
// or a profile holds can never add or change a parameter.

#include <string>
#include <string_view>

std::string escapeQueryValue(std::string_view value);
