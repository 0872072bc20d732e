/*
 * Locks each field once and keeps its text beside it, so that finding the gaps works on plain
 * strings and marking them uses the same positions.
 */
#include "account/RequiredFields.h"

#include "widgets/Forms.h"

namespace accountforms {

std::vector<size_t> missingFields(const std::vector<std::optional<std::string>>& texts) {
    std::vector<size_t> missing;
    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i] && texts[i]->empty()) missing.push_back(i);
    return missing;
}

bool markMissing(std::span<const Required> required) {
    std::vector<std::shared_ptr<ui::TextField>> fields;
    std::vector<std::optional<std::string>> texts;
    for (const auto& r : required) {
        fields.push_back(r.field.lock());
        texts.push_back(fields.back() ? std::optional<std::string>(fields.back()->text()) : std::nullopt);
    }
    const auto missing = missingFields(texts);
    // Index i fits fields and required alike, and fields[i] is not null here: a field that is gone
    // has no text and is not reported.
    for (size_t i : missing) widgets::markEmpty(fields[i], required[i].emptyText);
    return !missing.empty();
}

}  // namespace accountforms
