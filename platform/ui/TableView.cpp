/*
 * Shows sections of rows in a scrolling view, with cells only for rows in view. Data runs one way:
 * loadCounts asks the data source, computeGeometry turns counts into tops and heights, and tile
 * places, makes or recycles views from those. dirty_ says the first two steps are out of date, and
 * tiling_ stops tile from being entered twice. Row and section edits go through apply, which
 * compares the data source's new counts with the edit and renumbers what is on screen, so the data
 * must change before the edit is announced.
 */
#include "ui/TableView.h"

#include <algorithm>

#include "foundation/Log.h"
#include "ui/Label.h"
#include "ui/VisibleCells.h"

namespace ui {

// ---- static content ----

int StaticTableSource::addSection(std::optional<std::string> header, std::optional<std::string> footer) {
    // The returned index is what addRow expects as its section.
    sections_.push_back({std::move(header), std::move(footer), {}, {}});
    return static_cast<int>(sections_.size()) - 1;
}

void StaticTableSource::addRow(int section, TableViewCellPtr cell, double height) {
    if (section < 0 || section >= static_cast<int>(sections_.size())) return;
    // The two lists grow together, so a row number valid for cells is valid for heights as well.
    sections_[section].cells.push_back(std::move(cell));
    sections_[section].heights.push_back(height);
}

TableViewCellPtr StaticTableSource::cellAt(const IndexPath& ip) const {
    if (ip.section < 0 || ip.section >= static_cast<int>(sections_.size())) return nullptr;
    const auto& cells = sections_[ip.section].cells;
    if (ip.row < 0 || ip.row >= static_cast<int>(cells.size())) return nullptr;
    return cells[ip.row];
}

// A row stored with a null cell has no height here either; the table then falls back to its own
// row height.
std::optional<double> StaticTableSource::heightAt(const IndexPath& ip) const {
    if (!cellAt(ip)) return std::nullopt;
    return sections_[ip.section].heights[ip.row];
}

int StaticTableSource::numberOfRows(TableView&, int section) {
    if (section < 0 || section >= static_cast<int>(sections_.size())) return 0;
    return static_cast<int>(sections_[section].cells.size());
}

std::optional<std::string> StaticTableSource::titleForHeader(TableView&, int section) {
    if (section < 0 || section >= static_cast<int>(sections_.size())) return std::nullopt;
    return sections_[section].header;
}

std::optional<std::string> StaticTableSource::titleForFooter(TableView&, int section) {
    if (section < 0 || section >= static_cast<int>(sections_.size())) return std::nullopt;
    return sections_[section].footer;
}

// ---- table ----

TableView::TableView(Rect frame, TableStyle style) : ScrollView(frame), style_(style) {
    if (style_ == TableStyle::Grouped) setBackgroundColor(Color::groupTableBackgroundColor());
    setAlwaysBounceVertical(true);
}

void TableView::setDataSource(const std::shared_ptr<TableViewDataSource>& ds) {
    dataSource_ = ds;
    dirty_ = true;
    setNeedsLayout();
}

void TableView::setDelegate(const std::shared_ptr<TableViewDelegate>& d) {
    delegate_ = d;
    // The scroll view needs the same object for its scrolling callbacks. The table is marked dirty
    // because the delegate can supply heights and header views.
    ScrollView::setDelegate(d);
    dirty_ = true;
    setNeedsLayout();
}

void TableView::registerCell(const std::string& identifier, CellFactory factory) {
    factories_[identifier] = std::move(factory);
    // An identifier registered earlier as a prototype must lose that mark, or its new cells would
    // get awakeFromNib.
    prototypes_.erase(identifier);
}

void TableView::registerPrototype(const std::string& identifier, CellFactory factory) {
    factories_[identifier] = std::move(factory);
    prototypes_.insert(identifier);
}

// Tries the pool first, then the registered factory, then the prototype registry, and returns null
// when none can supply a cell. A pooled cell gets prepareForReuse before it is handed out, while
// awakeFromNib is sent once, when a registered prototype is built.
TableViewCellPtr TableView::dequeueReusableCell(const std::string& identifier) {
    auto& pool = pool_[identifier];
    if (!pool.empty()) {
        auto cell = pool.back();
        pool.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    auto it = factories_.find(identifier);
    if (it == factories_.end()) {
        if (!prototypeRegistry_) return nullptr;
        // A registry object that is not a table cell becomes null in this cast.
        return std::dynamic_pointer_cast<TableViewCell>(
            prototypeRegistry_->makeCell(prototypeScene_, identifier));
    }
    auto cell = it->second(identifier);
    if (cell && prototypes_.count(identifier)) cell->awakeFromNib();
    return cell;
}

size_t TableView::reusePoolSize(const std::string& identifier) const {
    auto it = pool_.find(identifier);
    return it == pool_.end() ? 0 : it->second.size();
}

// ---- loading ----

void TableView::reloadData() {
    // Nothing is loaded yet: several calls before the next layout or query cost one load, though
    // each is recorded and counted.
    changes_.push_back({TableChange::Kind::Reload, {}, {}, RowAnimation::None});
    ++reloadCount_;
    dirty_ = true;
    setNeedsLayout();
}

// Brings the table up to date if it is dirty. The flag is cleared first, so a data source or
// delegate that queries the table during the load does not start another one. While tile runs the
// load is put off, because tile is walking the geometry that would be replaced. selected_ is left
// alone, so the same paths come back selected.
void TableView::ensureLoaded() {
    if (!dirty_ || tiling_) return;
    dirty_ = false;
    recycleAll();
    dropSupplementaryViews();
    loadCounts();
    computeGeometry();
    tile();
}

// Without a data source the table has no sections; negative counts are taken as 0.
void TableView::loadCounts() {
    counts_.clear();
    auto ds = dataSource();
    if (!ds) return;
    int sections = std::max(0, ds->numberOfSections(*this));
    for (int s = 0; s < sections; ++s) counts_.push_back(std::max(0, ds->numberOfRows(*this, s)));
}

// The delegate's height comes first, then the table's fixed one, then a default by style. A plain
// section without a title gets no header, while a grouped one still gets a gap of 18.
double TableView::headerHeightFor(int section) {
    if (auto d = delegate())
        if (auto h = d->heightForHeader(*this, section)) return std::max(0.0, *h);
    if (sectionHeaderHeight_) return *sectionHeaderHeight_;
    auto ds = dataSource();
    bool titled = ds && ds->titleForHeader(*this, section).has_value();
    if (style_ == TableStyle::Plain) return titled ? 22 : 0;
    return titled ? 38 : 18;
}

// Same order of choice as for headers. By default, two untitled grouped sections therefore have 18
// + 18 = 36 between their rows.
double TableView::footerHeightFor(int section) {
    if (auto d = delegate())
        if (auto h = d->heightForFooter(*this, section)) return std::max(0.0, *h);
    if (sectionFooterHeight_) return *sectionFooterHeight_;
    auto ds = dataSource();
    bool titled = ds && ds->titleForFooter(*this, section).has_value();
    if (style_ == TableStyle::Plain) return titled ? 22 : 0;
    return titled ? 38 : 18;
}

// Stacks everything from the top in one running y. With a table header of 100 and a plain section
// with a titled header, no footer title and two rows of 44, the section's top is 100, its rows
// start at 122 and 166, and its bottom is 210.
void TableView::computeGeometry() {
    geometry_.clear();
    auto d = delegate();
    auto statics = std::dynamic_pointer_cast<StaticTableSource>(dataSource());
    double y = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    for (int s = 0; s < static_cast<int>(counts_.size()); ++s) {
        SectionGeometry g;
        g.top = y;
        g.header = headerHeightFor(s);
        y += g.header;
        for (int r = 0; r < counts_[s]; ++r) {
            IndexPath ip{s, r};
            std::optional<double> h = d ? d->heightForRow(*this, ip) : std::nullopt;
            // Static content carries a height per row, used when the delegate gives none;
            // rowHeight_ is the last resort.
            if (!h && statics) h = statics->heightAt(ip);
            double height = std::max(0.0, h.value_or(rowHeight_));
            g.rowTops.push_back(y);
            g.rowHeights.push_back(height);
            y += height;
        }
        g.footer = footerHeightFor(s);
        y += g.footer;
        g.bottom = y;
        geometry_.push_back(std::move(g));
    }
    // The footer view can be placed only now that the end of the last section is known. Both outer
    // views keep their height and are stretched to the table's width.
    if (tableFooterView_) {
        Rect f = tableFooterView_->frame();
        tableFooterView_->setFrame({0, y, bounds().width(), f.height()});
        y += f.height();
    }
    if (tableHeaderView_) {
        Rect f = tableHeaderView_->frame();
        tableHeaderView_->setFrame({0, 0, bounds().width(), f.height()});
    }
    setContentSizeQuietly({bounds().width(), y});
}

bool TableView::validRow(const IndexPath& ip) const {
    return ip.section >= 0 && ip.section < static_cast<int>(counts_.size()) && ip.row >= 0 &&
           ip.row < counts_[ip.section];
}

void TableView::recycle(const TableViewCellPtr& cell) {
    cell->removeFromSuperview();
    // Filed under the cell's own identifier, so a later dequeue finds it only by asking for that
    // same identifier.
    pool_[cell->reuseIdentifier()].push_back(cell);
}

void TableView::recycleAll() {
    // Moved out first, so code that runs during the removals sees an empty map rather than a
    // half-recycled one. The clear is needed because a moved-from map has unspecified content.
    auto cells = std::move(visible_);
    visible_.clear();
    for (auto& [ip, cell] : cells) recycle(cell);
}

void TableView::dropSupplementaryViews() {
    for (auto* m : {&headers_, &footers_}) {
        for (auto& [s, v] : *m) v->removeFromSuperview();
        m->clear();
    }
}

// The delegate's own view wins; otherwise a title is wrapped in a label. Null when there is
// neither, and the section's height then stays as blank space.
ViewPtr TableView::makeSupplementary(int section, bool header) {
    auto d = delegate();
    ViewPtr v = d ? (header ? d->viewForHeader(*this, section) : d->viewForFooter(*this, section)) : nullptr;
    if (v) return v;
    auto ds = dataSource();
    auto title = ds ? (header ? ds->titleForHeader(*this, section) : ds->titleForFooter(*this, section))
                    : std::nullopt;
    if (!title) return nullptr;
    auto box = View::create();
    if (style_ == TableStyle::Plain) box->setBackgroundColor(Color::rgb255(247, 247, 247));
    auto label = Label::create();
    label->setText(*title);
    label->setFont(Font::system(style_ == TableStyle::Plain ? 14 : 13));
    if (style_ == TableStyle::Grouped) label->setTextColor(Color::rgb255(109, 109, 114));
    // Lets the label follow its box when tile sets the box's frame.
    label->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    box->addSubview(label);
    box->setName(header ? "sectionHeader" : "sectionFooter");
    return box;
}

// Makes the subviews match the visible part of the geometry. The flag turns away nested calls,
// since adding views and calling the data source or delegate can lead back here while the maps are
// being changed.
void TableView::tile() {
    if (tiling_) return;
    tiling_ = true;
    double width = bounds().width();
    double top = contentOffset().y, bottom = top + bounds().height();
    // With top at 100, a row from 56 to 100 is out and one from 60 to 104 is in. A row of no
    // height counts when its position is inside, though it covers nothing. A table without height
    // shows nothing.
    auto inView = [&](double y, double h) {
        if (bounds().height() <= 0) return false;
        return y < bottom && (y + h > top || (h == 0 && y >= top));
    };
    if (backgroundView_) {
        backgroundView_->setFrame(bounds());
        sendSubviewToBack(backgroundView_);
    }

    // Filled by section and then by row, which gives the sorted order that binary_search below
    // depends on.
    std::vector<IndexPath> wanted;
    for (int s = 0; s < static_cast<int>(geometry_.size()); ++s) {
        const auto& g = geometry_[s];
        // Skips a whole section at once. Sections that just touch an edge stay in, as a row of no
        // height may sit exactly at the top.
        if (g.bottom < top || g.top > bottom) continue;
        for (int r = 0; r < static_cast<int>(g.rowTops.size()); ++r)
            if (inView(g.rowTops[r], g.rowHeights[r])) wanted.push_back({s, r});
    }
    // Departing cells go to the pool before new ones are asked for, so cellForRow can reuse them
    // in this same pass.
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (!std::binary_search(wanted.begin(), wanted.end(), it->first)) {
            recycle(it->second);
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
    auto ds = dataSource();
    auto d = delegate();
    for (const auto& ip : wanted) {
        const auto& g = geometry_[ip.section];
        Rect frame{0, g.rowTops[ip.row], width, g.rowHeights[ip.row]};
        auto found = visible_.find(ip);
        if (found != visible_.end()) {
            // An unchanged frame is not set again, which spares the cell needless work during
            // scrolling.
            if (found->second->frame() != frame) found->second->setFrame(frame);
            continue;
        }
        if (!ds) break;
        auto cell = ds->cellForRow(*this, ip);
        // The row stays blank and is not entered in visible_, so the next pass asks for it again.
        if (!cell) {
            fnd::log("TableView: no cell for row " + ip.describe());
            continue;
        }
        // Laid out before it joins the table, so its own layout runs alone.
        cell->setFrame(frame);
        // A reused cell may still carry the selection or editing state of its former row, so both
        // are set from the table.
        cell->setSelected(selected_.count(ip) > 0, false);
        cell->setEditing(editing_);
        cell->setNeedsLayout();
        cell->layoutIfNeeded();
        addSubview(cell);
        visible_[ip] = cell;
        // Sent once per placement, after the cell is in visible_, so the delegate can already find
        // it through cellForRow.
        if (d) d->willDisplayCell(*this, cell, ip);
    }

    for (int s = 0; s < static_cast<int>(geometry_.size()); ++s) {
        for (bool header : {true, false}) {
            auto& views = header ? headers_ : footers_;
            // These functions call ensureLoaded, which returns at once while tiling_ is set, so
            // the geometry stays put under this loop.
            Rect r = header ? rectForHeader(s) : rectForFooter(s);
            auto it = views.find(s);
            // A header or footer without height gets no view, and one that scrolls out is dropped
            // rather than pooled.
            if (r.height() <= 0 || !inView(r.y(), r.height())) {
                if (it != views.end()) {
                    it->second->removeFromSuperview();
                    views.erase(it);
                }
                continue;
            }
            if (it == views.end()) {
                auto v = makeSupplementary(s, header);
                if (!v) continue;
                it = views.emplace(s, v).first;
                addSubview(v);
            }
            if (it->second->frame() != r) it->second->setFrame(r);
        }
    }
    tiling_ = false;
}

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    ensureLoaded();
    // Needed when nothing was dirty, as ensureLoaded then does no tiling. After a fresh load this
    // second pass finds the cells in place.
    tile();
}

void TableView::contentOffsetChanged() {
    // A load ends with its own tile, so one of the two branches is enough.
    if (dirty_)
        ensureLoaded();
    else
        tile();
}

// ---- changes ----

void TableView::remap(const Remap& f) {
    // f gives the new path of an old one, or nothing when the row is gone. The map is built afresh
    // because paths shift onto each other: moving row 1 to 2 in place would overwrite the cell
    // still stored at 2. The selection is renumbered the same way, so it stays with its rows.
    auto cells = std::move(visible_);
    visible_.clear();
    for (auto& [ip, cell] : cells) {
        if (auto n = f(ip))
            visible_[*n] = cell;
        else
            recycle(cell);
    }
    std::set<IndexPath> selected;
    for (const auto& ip : selected_)
        if (auto n = f(ip)) selected.insert(*n);
    selected_ = std::move(selected);
}

// The shared path of all edits. expectedDelta holds the change in the number of sections as its
// single entry when sectionsChange is set, and otherwise one change in row count per section. f
// tells remap where old paths go.
void TableView::apply(TableChange change, bool sectionsChange, const std::vector<int>& expectedDelta,
                      const Remap& f) {
    changes_.push_back(change);
    // The stored counts are already out of date, so there is nothing to compare with; the coming
    // load takes in this edit too.
    if (dirty_) {
        setNeedsLayout();
        return;
    }
    auto old = counts_;
    loadCounts();
    bool ok;
    if (sectionsChange) {
        // Only the number of sections is compared here, so row counts may change in the same step.
        ok = static_cast<int>(counts_.size()) == static_cast<int>(old.size()) + expectedDelta.front();
    } else {
        // From counts {3, 2}, one row inserted in section 0 must give {4, 2}.
        ok = counts_.size() == old.size();
        for (size_t s = 0; ok && s < counts_.size(); ++s) ok = counts_[s] == old[s] + expectedDelta[s];
        // Inserted paths are in the new numbering and are checked against the new counts. Deleted
        // and reloaded paths are in the old numbering, so they are checked against the old ones.
        for (const auto& ip : change.rows)
            ok = ok && (change.kind == TableChange::Kind::InsertRows
                            ? validRow(ip)
                            : ip.section >= 0 && ip.section < static_cast<int>(old.size()) && ip.row >= 0 &&
                                  ip.row < old[ip.section]);
    }
    // On a mismatch the renumbering cannot be relied on, so everything is loaded again from the
    // data source.
    if (!ok) {
        fnd::log("TableView: the data source's counts do not match the change; reloading");
        dirty_ = true;
        ensureLoaded();
        return;
    }
    // These views are keyed by section number, which may now mean another section. Row edits keep
    // them, and tile just moves them.
    if (sectionsChange) dropSupplementaryViews();
    // Must come before tile, which reads the keys of visible_ as paths in the new numbering.
    remap(f);
    computeGeometry();
    tile();
}

// Sends the given rows to nothing and leaves the others in place: their cells are recycled, their
// selection is lost, and tile asks the data source for them again.
void TableView::reloadRows(const std::vector<IndexPath>& rows, RowAnimation animation) {
    std::set<IndexPath> set(rows.begin(), rows.end());
    apply({TableChange::Kind::ReloadRows, rows, {}, animation}, false, std::vector<int>(counts_.size(), 0),
          [set](const IndexPath& ip) -> std::optional<IndexPath> {
              if (set.count(ip)) return std::nullopt;
              return ip;
          });
}

void TableView::insertRows(const std::vector<IndexPath>& rows, RowAnimation animation) {
    std::vector<int> delta(counts_.size(), 0);
    for (const auto& ip : rows)
        if (ip.section >= 0 && ip.section < static_cast<int>(delta.size())) ++delta[ip.section];
    std::vector<IndexPath> sorted(rows.begin(), rows.end());
    std::sort(sorted.begin(), sorted.end());
    apply({TableChange::Kind::InsertRows, rows, {}, animation}, false, delta,
          [sorted](const IndexPath& ip) -> std::optional<IndexPath> {
              int r = ip.row;
              // Inserted paths count in the final numbering, so they are applied in ascending
              // order to the row as moved so far. Inserting at 1 and 3 sends old row 1 to 2, and
              // old row 2 first to 3 and then to 4.
              for (const auto& in : sorted)
                  if (in.section == ip.section && in.row <= r) ++r;
              return IndexPath{ip.section, r};
          });
}

void TableView::deleteRows(const std::vector<IndexPath>& rows, RowAnimation animation) {
    std::vector<int> delta(counts_.size(), 0);
    // The set makes a path given twice count as one deletion.
    std::set<IndexPath> set(rows.begin(), rows.end());
    for (const auto& ip : set)
        if (ip.section >= 0 && ip.section < static_cast<int>(delta.size())) --delta[ip.section];
    apply({TableChange::Kind::DeleteRows, rows, {}, animation}, false, delta,
          [set](const IndexPath& ip) -> std::optional<IndexPath> {
              if (set.count(ip)) return std::nullopt;
              int r = ip.row;
              // Deleted paths are in the old numbering, so they are compared with the unshifted
              // row. Deleting 1 and 3 turns old row 4 into 2.
              for (const auto& del : set)
                  if (del.section == ip.section && del.row < ip.row) --r;
              return IndexPath{ip.section, r};
          });
}

void TableView::reloadSections(const std::vector<int>& sections, RowAnimation animation) {
    std::set<int> set(sections.begin(), sections.end());
    // The expected change is 0 sections, but a reloaded section may come back with another number
    // of rows.
    apply({TableChange::Kind::ReloadSections, {}, sections, animation}, true, {0},
          [set](const IndexPath& ip) -> std::optional<IndexPath> {
              if (set.count(ip.section)) return std::nullopt;
              return ip;
          });
}

void TableView::insertSections(const std::vector<int>& sections, RowAnimation animation) {
    std::vector<int> sorted(sections.begin(), sections.end());
    std::sort(sorted.begin(), sorted.end());
    // A section given twice counts once, both in the expected total and in the shifting below.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    apply({TableChange::Kind::InsertSections, {}, sections, animation}, true,
          {static_cast<int>(sorted.size())}, [sorted](const IndexPath& ip) -> std::optional<IndexPath> {
              int s = ip.section;
              // Same ascending walk as for inserted rows: inserting sections 0 and 2 sends old
              // section 1 to 2 and then to 3.
              for (int in : sorted)
                  if (in <= s) ++s;
              return IndexPath{s, ip.row};
          });
}

void TableView::deleteSections(const std::vector<int>& sections, RowAnimation animation) {
    std::set<int> set(sections.begin(), sections.end());
    apply({TableChange::Kind::DeleteSections, {}, sections, animation}, true, {-static_cast<int>(set.size())},
          [set](const IndexPath& ip) -> std::optional<IndexPath> {
              if (set.count(ip.section)) return std::nullopt;
              int s = ip.section;
              // Compared in the old numbering: deleting sections 0 and 2 turns old section 3 into
              // 1.
              for (int del : set)
                  if (del < ip.section) --s;
              return IndexPath{s, ip.row};
          });
}

// Like the other queries that load first, this gives the new count right after reloadData, without
// waiting for a layout pass.
int TableView::numberOfSections() {
    ensureLoaded();
    return static_cast<int>(counts_.size());
}

int TableView::numberOfRows(int section) {
    ensureLoaded();
    return section >= 0 && section < static_cast<int>(counts_.size()) ? counts_[section] : 0;
}

std::vector<std::string> TableView::sectionIndexTitles() {
    auto ds = dataSource();
    return ds ? ds->sectionIndexTitles(*this) : std::vector<std::string>{};
}

// ---- geometry ----

void TableView::setRowHeight(double h) {
    // The fallback for rows whose height neither the delegate nor static content supplies.
    rowHeight_ = h;
    dirty_ = true;
    setNeedsLayout();
}

void TableView::setSectionHeaderHeight(std::optional<double> h) {
    // An empty value brings back the default by style and title.
    sectionHeaderHeight_ = h;
    dirty_ = true;
    setNeedsLayout();
}

void TableView::setSectionFooterHeight(std::optional<double> h) {
    sectionFooterHeight_ = h;
    dirty_ = true;
    setNeedsLayout();
}

Rect TableView::rectForRow(const IndexPath& ip) {
    ensureLoaded();
    if (!validRow(ip)) return {};
    const auto& g = geometry_[ip.section];
    return {0, g.rowTops[ip.row], bounds().width(), g.rowHeights[ip.row]};
}

Rect TableView::rectForHeader(int section) {
    ensureLoaded();
    if (section < 0 || section >= static_cast<int>(geometry_.size())) return {};
    const auto& g = geometry_[section];
    return {0, g.top, bounds().width(), g.header};
}

Rect TableView::rectForFooter(int section) {
    ensureLoaded();
    if (section < 0 || section >= static_cast<int>(geometry_.size())) return {};
    const auto& g = geometry_[section];
    // Measured back from the section's end: a bottom of 300 and a footer of 18 give 282.
    return {0, g.bottom - g.footer, bounds().width(), g.footer};
}

Rect TableView::rectForSection(int section) {
    ensureLoaded();
    if (section < 0 || section >= static_cast<int>(geometry_.size())) return {};
    const auto& g = geometry_[section];
    return {0, g.top, bounds().width(), g.bottom - g.top};
}

// Only y matters. The lower edge is excluded, so a point on the line between two rows belongs to
// the lower one. Points on headers, footers or outer views give nothing, and a row of no height
// can never match.
std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) {
    ensureLoaded();
    for (int s = 0; s < static_cast<int>(geometry_.size()); ++s) {
        const auto& g = geometry_[s];
        for (int r = 0; r < static_cast<int>(g.rowTops.size()); ++r)
            if (p.y >= g.rowTops[r] && p.y < g.rowTops[r] + g.rowHeights[r]) return IndexPath{s, r};
    }
    return std::nullopt;
}

// ---- visible rows ----

std::vector<TableViewCellPtr> TableView::visibleCells() {
    ensureLoaded();
    return cells::cellsOf(visible_);
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    ensureLoaded();
    return cells::pathsOf(visible_);
}

TableViewCellPtr TableView::cellForRow(const IndexPath& ip) {
    ensureLoaded();
    // Looks among the placed cells only; the data source is not asked to make one.
    return cells::cellAt(visible_, ip);
}

std::optional<IndexPath> TableView::indexPathForCell(const View& cell) {
    ensureLoaded();
    return cells::pathOf(visible_, cell);
}

ViewPtr TableView::headerView(int section) {
    ensureLoaded();
    auto it = headers_.find(section);
    return it == headers_.end() ? nullptr : it->second;
}

ViewPtr TableView::footerView(int section) {
    ensureLoaded();
    auto it = footers_.find(section);
    return it == footers_.end() ? nullptr : it->second;
}

void TableView::scrollToRow(const IndexPath& ip, ScrollPosition position, bool animated) {
    // Comes before the check because it loads the counts that validRow reads.
    Rect r = rectForRow(ip);
    if (!validRow(ip)) return;
    double h = bounds().height();
    double y;
    // For a row at 440 that is 44 high in a table 400 high, Top gives 440, Middle 462 - 200 = 262
    // and Bottom 484 - 400 = 84. None moves through scrollRectToVisible instead.
    switch (position) {
        case ScrollPosition::Top:
            y = r.y();
            break;
        case ScrollPosition::Middle:
            y = r.midY() - h / 2;
            break;
        case ScrollPosition::Bottom:
            y = r.maxY() - h;
            break;
        case ScrollPosition::None:
        default:
            scrollRectToVisible(r, animated);
            return;
    }
    // Rows near either end cannot reach the asked position, so the offset stops at the scroll
    // limits.
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({contentOffset().x, y}, animated);
}

// ---- selection ----

void TableView::selectRow(const IndexPath& ip, bool animated, ScrollPosition position) {
    // The selection made in code: unlike selectRowByUser, it asks and tells the delegate nothing
    // about selection.
    ensureLoaded();
    if (!validRow(ip)) return;
    if (!allowsMultiple_) {
        // A copy, because deselectRow erases from selected_ while the loop runs.
        auto old = selected_;
        for (const auto& o : old)
            if (o != ip) deselectRow(o, false);
    }
    selected_.insert(ip);
    if (auto cell = cellForRow(ip)) cell->setSelected(true, animated);
    if (position != ScrollPosition::None) scrollToRow(ip, position, animated);
}

// Works for rows out of view as well: the path is forgotten, and a cell is touched only if one is
// placed.
void TableView::deselectRow(const IndexPath& ip, bool animated) {
    selected_.erase(ip);
    auto it = visible_.find(ip);
    if (it != visible_.end()) it->second->setSelected(false, animated);
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    if (selected_.empty()) return std::nullopt;
    // The set is ordered, so with several rows selected this is the lowest path, not the latest
    // choice.
    return *selected_.begin();
}

bool TableView::selectRowByUser(const IndexPath& ip) {
    ensureLoaded();
    if (!allowsSelection_ || !validRow(ip)) return false;
    // Keeps the table alive should a delegate call below release it.
    auto self = shared_from_this();
    auto d = delegate();
    // The delegate may approve the row, name another one or refuse with an empty value. The answer
    // is checked again because it can be a different path and the counts may have changed during
    // the call.
    std::optional<IndexPath> target = d ? d->willSelectRow(*this, ip) : ip;
    if (!target || !validRow(*target)) return false;
    // With multiple selection a second tap takes the row out again; that still counts as handled.
    if (allowsMultiple_ && selected_.count(*target)) {
        deselectRow(*target, false);
        if (d) d->didDeselectRow(*this, *target);
        return true;
    }
    if (!allowsMultiple_) {
        // Copied because the loop erases from selected_ and also runs delegate code. A tap on the
        // row already selected leaves it selected and reports it once more.
        auto old = selected_;
        for (const auto& o : old) {
            if (o == *target) continue;
            deselectRow(o, false);
            if (d) d->didDeselectRow(*this, o);
        }
    }
    // Recorded before the cell is looked up: if that lookup triggers a load, tile builds the cell
    // selected from this set.
    selected_.insert(*target);
    if (auto cell = cellForRow(*target)) cell->setSelected(true, false);
    if (d) d->didSelectRow(*this, *target);
    return true;
}

// ---- editing ----

void TableView::setEditing(bool e, bool /*animated*/) {
    editing_ = e;
    // Covers the cells on screen; those placed later take editing_ in tile.
    for (auto& [ip, cell] : visible_) cell->setEditing(e);
}

// Without a delegate the style is Delete. The table removes no row itself: true means the data
// source was asked to commit, and the matching row edit is up to it.
bool TableView::commitEditingByUser(const IndexPath& ip) {
    ensureLoaded();
    auto ds = dataSource();
    if (!ds || !validRow(ip) || !ds->canEditRow(*this, ip)) return false;
    auto d = delegate();
    CellEditingStyle style = d ? d->editingStyleForRow(*this, ip) : CellEditingStyle::Delete;
    if (style == CellEditingStyle::None) return false;
    auto self = shared_from_this();
    ds->commitEditing(*this, style, ip);
    return true;
}

// ---- look ----

void TableView::setBackgroundView(ViewPtr v) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(v);
    if (backgroundView_) insertSubview(backgroundView_, 0);
    // The next layout reaches tile, which gives the view its frame.
    setNeedsLayout();
}

void TableView::setTableHeaderView(ViewPtr v) {
    if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(v);
    if (tableHeaderView_) addSubview(tableHeaderView_);
    // The header's height shifts every row below it, so the geometry has to be computed again.
    relayoutRows();
}

void TableView::setTableFooterView(ViewPtr v) {
    if (tableFooterView_) tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(v);
    if (tableFooterView_) addSubview(tableFooterView_);
    relayoutRows();
}

// Recomputes positions from the counts already held, without asking for them again, and keeps the
// cells still in view. A dirty table waits, as its coming load computes the geometry anyway.
void TableView::relayoutRows() {
    if (dirty_) {
        setNeedsLayout();
        return;
    }
    computeGeometry();
    tile();
}

std::string TableView::describeExtra() const {
    int rows = 0;
    // Sums the counts from the last load and does not start one, so a table not yet loaded reports
    // 0 rows.
    for (int c : counts_) rows += c;
    std::string out = std::string(style_ == TableStyle::Grouped ? "grouped" : "plain") + " sections " +
                      std::to_string(counts_.size()) + " rows " + std::to_string(rows);
    if (separatorStyle_ == SeparatorStyle::None) out += " no-separators";
    return out + " " + ScrollView::describeExtra();
}

}  // namespace ui
