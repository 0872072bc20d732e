#pragma once
// The account forms' required fields: on submit every field that is there and empty shows its
// own red prompt, all at once, and the submit stops if any did.

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui/TextField.h"

namespace accountforms {

struct Required {
    std::weak_ptr<ui::TextField> field;
    const char* emptyText;  // the prompt the empty field shows
};

// The positions of the texts that are empty, in order; a field that is gone (no text) is never
// missing.
std::vector<size_t> missingFields(const std::vector<std::optional<std::string>>& texts);

// Marks every empty field of `required` with its prompt; true when one was empty.
bool markMissing(std::span<const Required> required);

}  // namespace accountforms
