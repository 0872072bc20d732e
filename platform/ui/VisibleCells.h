#pragma once
// What the table and the collection share about the cells on screen (kept by index path) and
// the background views behind a cell, so the two lists answer the same questions the same way.

#include <map>
#include <optional>
#include <vector>

#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace ui::cells {

template <typename CellPtr>
std::vector<CellPtr> cellsOf(const std::map<IndexPath, CellPtr>& visible) {
    std::vector<CellPtr> out;
    for (auto& [ip, cell] : visible) out.push_back(cell);
    return out;
}

template <typename CellPtr>
std::vector<IndexPath> pathsOf(const std::map<IndexPath, CellPtr>& visible) {
    std::vector<IndexPath> out;
    for (auto& [ip, cell] : visible) out.push_back(ip);
    return out;
}

template <typename CellPtr>
CellPtr cellAt(const std::map<IndexPath, CellPtr>& visible, const IndexPath& ip) {
    auto it = visible.find(ip);
    return it == visible.end() ? nullptr : it->second;
}

template <typename CellPtr>
std::optional<IndexPath> pathOf(const std::map<IndexPath, CellPtr>& visible, const View& cell) {
    for (auto& [ip, c] : visible)
        if (c.get() == &cell) return ip;
    return std::nullopt;
}

// The background goes to the back; the selected background just above it, shown while selected.
void replaceBackground(View& cell, ViewPtr& slot, ViewPtr view);
void replaceSelectedBackground(View& cell, const ViewPtr& background, ViewPtr& slot, ViewPtr view,
                               bool selected);

}  // namespace ui::cells
