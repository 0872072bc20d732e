// libFuzzer target: the web views' page reader (HTML bytes to a title, lines and links), with and
// without a base address and in a declared charset, as a loaded page is read.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzRuntime.h"
#include "kits/WebPages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Home::get();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const char* base : {"http://127.0.0.1:5500/html/msglist?type=1", ""}) {
        auto page = kits::readWebPage(bytes, base);
        fuzz::require(page.lines.size() <= 2000);
        for (const auto& line : page.lines)
            for (const auto& run : line.runs)
                if (!run.href.empty()) {
                    std::string scheme = run.href.substr(0, run.href.find(':'));
                    for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                    fuzz::require(scheme == "http" || scheme == "https" || scheme == "tel" ||
                                  scheme == "mailto");
                }
    }
    (void)kits::readWebPage(bytes, "http://127.0.0.1/", "GBK");
    fuzz::endInput();
    return 0;
}
