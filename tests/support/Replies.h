#pragma once
// A service reply's text with its "error" member from the code catalogue, so tests name the code
// instead of writing it: replyText(msg::kHttpSuccess, R"("result":[])") is
// {"error":"20010000","result":[]}.

#include <string>
#include <string_view>

namespace vtest {

inline std::string replyText(std::string_view code, std::string_view members = {}) {
    std::string out = "{\"error\":\"" + std::string(code) + "\"";
    if (!members.empty()) out += "," + std::string(members);
    return out + "}";
}

}  // namespace vtest
