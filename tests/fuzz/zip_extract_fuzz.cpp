// libFuzzer target: zip extraction on arbitrary bytes, with small limits. Whatever the bytes,
// nothing lands outside the work folder, and a refused archive leaves the work folder empty.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/Zip.h"

namespace {

namespace fs = std::filesystem;

void require(bool ok) {
    if (!ok) std::abort();
}

const fs::path& workFolder() {
    static const fs::path dir = [] {
        std::string tmpl = (fs::temp_directory_path() / "zip-fuzz-XXXXXX").string();
        require(::mkdtemp(tmpl.data()) != nullptr);
        return fs::path(tmpl);
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& work = workFolder();
    const fs::path dest = work / "out";
    fnd::zip::Limits limits;
    limits.maxTotalBytes = 4 << 20;
    limits.maxEntries = 64;
    auto r = fnd::zip::extractBytes(std::string_view(reinterpret_cast<const char*>(data), size),
                                    dest.string(), limits);
    std::error_code ec;
    if (r) {
        for (const auto& f : r.files) {
            require(fnd::zip::isSafeEntryName(f));
            require(fs::is_regular_file(fs::symlink_status(dest / f, ec)));
        }
    } else {
        require(fs::is_empty(work, ec));
    }
    fs::remove_all(dest, ec);
    return 0;
}
