/*
 * Lays items out in wrapped lines, section by section, and keeps cells just for the items that
 * meet the visible bounds, recycling the rest through pools keyed by reuse identifier. Setters and
 * reloadData mark the data dirty; ensureLoaded later rereads the counts, drops selections that no
 * longer exist, computes the frames and calls tile, which scrolling runs by itself. The queries
 * for counts, frames and cells call ensureLoaded first, so they answer from fresh data before a
 * layout pass. The tiling_ flag stops callbacks from starting either step again while cells are
 * being placed.
 */
#include "ui/CollectionView.h"

#include <algorithm>

#include "foundation/Log.h"
#include "ui/VisibleCells.h"

namespace ui {

// ---- cells ----

CollectionViewCell::CollectionViewCell(std::string reuseIdentifier, Rect frame)
    : View(frame), reuseIdentifier_(std::move(reuseIdentifier)) {}

void CollectionViewCell::setUp() {
    View::setUp();
    contentView_ = View::create(bounds());
    contentView_->setName("contentView");
    addSubview(contentView_);
}

void CollectionViewCell::layoutSubviews() {
    contentView_->setFrame(bounds());
    if (backgroundView_) backgroundView_->setFrame(bounds());
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(bounds());
    View::layoutSubviews();
}

// A recycled cell keeps its old contents here; selection and highlight alone are cleared, so the
// data source must fill in the rest.
void CollectionViewCell::prepareForReuse() {
    setSelected(false);
    highlighted_ = false;
}

void CollectionViewCell::setSelected(bool s) {
    selected_ = s;
    if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!s);
}

void CollectionViewCell::setBackgroundView(ViewPtr v) {
    cells::replaceBackground(*this, backgroundView_, std::move(v));
}

void CollectionViewCell::setSelectedBackgroundView(ViewPtr v) {
    cells::replaceSelectedBackground(*this, backgroundView_, selectedBackgroundView_, std::move(v),
                                     selected_);
}

std::string CollectionViewCell::describeExtra() const {
    return "id \"" + reuseIdentifier_ + "\"" + (selected_ ? " selected" : "");
}

// ---- collection ----

CollectionView::CollectionView(Rect frame, FlowLayout layout) : ScrollView(frame), layout_(layout) {}

void CollectionView::setLayout(FlowLayout l) {
    layout_ = l;
    dirty_ = true;
    setNeedsLayout();
}

void CollectionView::setDataSource(const std::shared_ptr<CollectionViewDataSource>& ds) {
    dataSource_ = ds;
    dirty_ = true;
    setNeedsLayout();
}

void CollectionView::setDelegate(const std::shared_ptr<CollectionViewDelegate>& d) {
    delegate_ = d;
    ScrollView::setDelegate(d);
    dirty_ = true;
    setNeedsLayout();
}

void CollectionView::registerCell(const std::string& identifier, CellFactory factory) {
    factories_[identifier] = std::move(factory);
}

CollectionViewCellPtr CollectionView::dequeueReusableCell(const std::string& identifier, const IndexPath&) {
    // Tries a pooled cell, then the registered factory, then the prototype registry; the result is
    // null when none yields a collection cell. prepareForReuse runs for pooled cells alone.
    auto& pool = pool_[identifier];
    if (!pool.empty()) {
        auto cell = pool.back();
        pool.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    auto it = factories_.find(identifier);
    if (it != factories_.end()) return it->second(identifier);
    if (!prototypeRegistry_) return nullptr;
    return std::dynamic_pointer_cast<CollectionViewCell>(
        prototypeRegistry_->makeCell(prototypeScene_, identifier));
}

void CollectionView::reloadData() {
    ++reloadCount_;
    dirty_ = true;
    setNeedsLayout();
}

void CollectionView::ensureLoaded() {
    // A reload asked for from a callback during tile stays dirty and is done at a later call.
    if (!dirty_ || tiling_) return;
    // Cleared before the data source is called, so a query made from its callbacks returns instead
    // of recursing.
    dirty_ = false;
    for (auto& [ip, cell] : visible_) {
        cell->removeFromSuperview();
        pool_[cell->reuseIdentifier()].push_back(cell);
    }
    visible_.clear();
    counts_.clear();
    if (auto ds = dataSource()) {
        int sections = std::max(0, ds->numberOfSections(*this));
        for (int s = 0; s < sections; ++s) counts_.push_back(std::max(0, ds->numberOfItems(*this, s)));
    }
    std::set<IndexPath> kept;
    // Selection is kept by position, not by item: {0, 5} survives a reload if section 0 still has
    // 6 items or more.
    for (const auto& ip : selected_)
        if (valid(ip)) kept.insert(ip);
    selected_ = std::move(kept);
    computeFrames();
    tile();
}

bool CollectionView::valid(const IndexPath& ip) const {
    return ip.section >= 0 && ip.section < static_cast<int>(counts_.size()) && ip.row >= 0 &&
           ip.row < counts_[ip.section];
}

void CollectionView::computeFrames() {
    frames_.clear();
    auto d = delegate();
    double width = bounds().width();
    double y = 0;
    for (int s = 0; s < static_cast<int>(counts_.size()); ++s) {
        EdgeInsets inset = layout_.sectionInset;
        if (d)
            if (auto i = d->insetForSection(*this, s)) inset = *i;
        y += inset.top;
        double left = inset.left, right = width - inset.right;
        struct Item {
            IndexPath ip;
            Size size;
        };
        std::vector<Item> line;
        // Places the collected line. Full lines stretch their gaps to reach the right edge, the
        // last keeps the minimum: in a width of 300, items of 90 with spacing 10 go three to a
        // line at 0, 105 and 210, since (300 - 270) / 2 is 15, and a fourth sits alone at 0.
        auto flush = [&](bool last) {
            if (line.empty()) return;
            double used = 0, height = 0;
            for (auto& it : line) {
                used += it.size.width;
                height = std::max(height, it.size.height);
            }
            double gap = layout_.minimumInteritemSpacing;
            if (!last && line.size() > 1)
                gap = std::max(gap, (right - left - used) / static_cast<double>(line.size() - 1));
            double x = left;
            for (auto& it : line) {
                frames_[it.ip] = Rect{x, y + (height - it.size.height) / 2, it.size.width, it.size.height};
                x += it.size.width + gap;
            }
            y += height;
            line.clear();
        };
        double x = left;
        for (int i = 0; i < counts_[s]; ++i) {
            IndexPath ip{s, i};
            Size size = layout_.itemSize;
            if (d)
                if (auto sz = d->sizeForItem(*this, ip)) size = *sz;
            // An item wider than the section still gets a line of its own, because an empty line
            // does not wrap. The small tolerance keeps rounding in the sums from pushing out an
            // item that just fits.
            if (!line.empty() && x + size.width > right + 1e-9) {
                flush(false);
                y += layout_.minimumLineSpacing;
                x = left;
            }
            line.push_back({ip, size});
            x += size.width + layout_.minimumInteritemSpacing;
        }
        // Does nothing for an empty section, whose insets still add height.
        flush(true);
        y += inset.bottom;
    }
    setContentSizeQuietly({width, y});
}

void CollectionView::tile() {
    if (tiling_) return;
    tiling_ = true;
    Rect view = bounds();
    std::vector<IndexPath> wanted;
    // binary_search below needs wanted in ascending order, so frames_ must iterate by index path.
    if (view.height() > 0)
        for (auto& [ip, f] : frames_)
            if (f.intersects(view)) wanted.push_back(ip);
    // Cells that left the view go to the pool before new ones are requested, so the same pass can
    // reuse them.
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (!std::binary_search(wanted.begin(), wanted.end(), it->first)) {
            it->second->removeFromSuperview();
            pool_[it->second->reuseIdentifier()].push_back(it->second);
            it = visible_.erase(it);
        } else {
            if (it->second->frame() != frames_[it->first]) it->second->setFrame(frames_[it->first]);
            ++it;
        }
    }
    auto ds = dataSource();
    auto d = delegate();
    for (const auto& ip : wanted) {
        if (visible_.count(ip) || !ds) continue;
        auto cell = ds->cellForItem(*this, ip);
        // An item without a cell stays out of visible_, so the next tile asks again.
        if (!cell) {
            fnd::log("CollectionView: no cell for item " + ip.describe());
            continue;
        }
        cell->setFrame(frames_[ip]);
        cell->setSelected(selected_.count(ip) > 0);
        cell->setNeedsLayout();
        cell->layoutIfNeeded();
        addSubview(cell);
        visible_[ip] = cell;
        // Called once the cell is in visible_, so the delegate can find it through cellForItem.
        if (d) d->willDisplayCell(*this, cell, ip);
    }
    tiling_ = false;
}

void CollectionView::layoutSubviews() {
    ScrollView::layoutSubviews();
    ensureLoaded();
    tile();
}

void CollectionView::contentOffsetChanged() {
    if (dirty_)
        ensureLoaded();
    else
        tile();
}

int CollectionView::numberOfSections() {
    ensureLoaded();
    return static_cast<int>(counts_.size());
}

int CollectionView::numberOfItems(int section) {
    ensureLoaded();
    return section >= 0 && section < static_cast<int>(counts_.size()) ? counts_[section] : 0;
}

Rect CollectionView::frameForItem(const IndexPath& ip) {
    ensureLoaded();
    auto it = frames_.find(ip);
    return it == frames_.end() ? Rect{} : it->second;
}

std::vector<CollectionViewCellPtr> CollectionView::visibleCells() {
    ensureLoaded();
    return cells::cellsOf(visible_);
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() {
    ensureLoaded();
    return cells::pathsOf(visible_);
}

CollectionViewCellPtr CollectionView::cellForItem(const IndexPath& ip) {
    ensureLoaded();
    return cells::cellAt(visible_, ip);
}

std::optional<IndexPath> CollectionView::indexPathForCell(const View& cell) {
    ensureLoaded();
    return cells::pathOf(visible_, cell);
}

// Selection by code: it makes no delegate calls and does not check allowsSelection_.
void CollectionView::selectItem(const IndexPath& ip, bool /*animated*/) {
    ensureLoaded();
    if (!valid(ip)) return;
    if (!allowsMultiple_) {
        // A copy, since deselectItem erases from selected_ during the loop.
        auto old = selected_;
        for (const auto& o : old)
            if (o != ip) deselectItem(o, false);
    }
    selected_.insert(ip);
    if (auto c = cellForItem(ip)) c->setSelected(true);
}

void CollectionView::deselectItem(const IndexPath& ip, bool /*animated*/) {
    selected_.erase(ip);
    auto it = visible_.find(ip);
    if (it != visible_.end()) it->second->setSelected(false);
}

// A tap by the user, with delegate calls. In multiple mode a tap on a selected item deselects it;
// in single mode it stays selected and didSelectItem is sent again. False means selection is off,
// the path is unknown or the delegate refused.
bool CollectionView::selectItemByUser(const IndexPath& ip) {
    ensureLoaded();
    if (!allowsSelection_ || !valid(ip)) return false;
    auto self = shared_from_this();
    auto d = delegate();
    if (allowsMultiple_ && selected_.count(ip)) {
        deselectItem(ip, false);
        if (d) d->didDeselectItem(*this, ip);
        return true;
    }
    // Asked before the old selection is touched, so a refusal leaves it as it was.
    if (d && !d->shouldSelectItem(*this, ip)) return false;
    if (!allowsMultiple_) {
        auto old = selected_;
        for (const auto& o : old) {
            if (o == ip) continue;
            deselectItem(o, false);
            if (d) d->didDeselectItem(*this, o);
        }
    }
    selected_.insert(ip);
    if (auto c = cellForItem(ip)) c->setSelected(true);
    if (d) d->didSelectItem(*this, ip);
    return true;
}

// Counts what was last loaded, without loading.
std::string CollectionView::describeExtra() const {
    int items = 0;
    for (int c : counts_) items += c;
    return "items " + std::to_string(items) + " " + ScrollView::describeExtra();
}

}  // namespace ui
