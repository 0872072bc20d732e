#pragma once
// A table of named keys against the texts stored and deployment files rely on, typed apart from
// the headers that name them: a slip on either side, or one text named twice, fails.

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <utility>

namespace vtest {

using KeyPin = std::pair<const char*, const char*>;

inline void expectPinned(std::initializer_list<KeyPin> pins) {
    std::set<std::string> seen;
    for (const auto& [constant, expected] : pins) {
        EXPECT_STREQ(constant, expected);
        EXPECT_TRUE(seen.insert(constant).second) << "named twice: " << constant;
    }
}

}  // namespace vtest
