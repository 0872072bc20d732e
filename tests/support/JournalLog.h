#pragma once
// The usage-journal events written so far in the current journal file, first numbers in order.
// Header only (the journal lives in connection/, which test_support does not link).

#include <algorithm>
#include <string>
#include <vector>

#include "connection/writeJournal.h"
#include "foundation/Files.h"

namespace vtest {

// The fields of each event line "<userId>;;;;<firstNo>;<secondNo>;;<time>;2", in order.
inline std::vector<std::vector<std::string>> journalLines() {
    std::vector<std::vector<std::string>> out;
    auto name = writeJournal::currentJournalName();
    if (!name) return out;
    const std::string text = fnd::files::read(*writeJournal::journalPath(*name)).value_or("");
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        std::vector<std::string> fields;
        const std::string line = text.substr(start, end - start);
        for (size_t at = 0; at <= line.size();) {
            const size_t stop = std::min(line.find(';', at), line.size());
            fields.push_back(line.substr(at, stop - at));
            at = stop + 1;
        }
        out.push_back(std::move(fields));
        start = end + 2;
    }
    return out;
}

// The events' first numbers, in order.
inline std::vector<std::string> journalFirstNumbers() {
    std::vector<std::string> out;
    for (const auto& fields : journalLines())
        if (fields.size() > 5) out.push_back(fields[4]);
    return out;
}

// The events as "first;second", in order.
inline std::vector<std::string> journalNumberPairs() {
    std::vector<std::string> out;
    for (const auto& fields : journalLines())
        if (fields.size() > 5) out.push_back(fields[4] + ";" + fields[5]);
    return out;
}

}  // namespace vtest
