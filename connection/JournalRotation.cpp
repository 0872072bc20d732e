/*
 * Ends the current journal file by removing its defaults key, and lists the other journal files
 * sorted by the time in their names.
 */
#include "connection/JournalRotation.h"

#include <algorithm>

#include "connection/writeJournal.h"
#include "foundation/Files.h"
#include "foundation/UserDefaults.h"

namespace JournalRotation {
namespace {

// "<VIN>_<yyyyMMddHHmmss>.txt": the 14 digits before the extension.
std::string timeOf(const std::string& name) {
    // Needs at least 18 characters. "ABC_20240131120000.txt" has 22, so end is 18 and the digits
    // start at 4.
    const size_t end = name.size() - 4;
    return name.substr(end - 14, 14);
}

}  // namespace

std::optional<std::string> rotate() {
    auto& store = fnd::defaults();
    // Taken before the key is removed, because the caller gets the name of the file being closed.
    auto current = writeJournal::currentJournalName();
    if (!store.has(writeJournal::kUploadFileTimeKey)) return std::nullopt;
    store.remove(writeJournal::kUploadFileTimeKey);
    store.synchronize();
    return current;
}

std::vector<std::string> closedFiles() {
    const auto current = writeJournal::currentJournalName();
    std::vector<std::string> names;
    for (auto& name : fnd::files::list(fnd::documentsDirectory())) {
        if (!writeJournal::isJournalFileName(name) || name == current) continue;
        auto path = writeJournal::journalPath(name);
        if (path && !fnd::files::isDirectory(*path)) names.push_back(std::move(name));
    }
    // Fixed-width digits sort as text in time order.
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return timeOf(a) < timeOf(b); });
    return names;
}

}  // namespace JournalRotation
