/*
 * Shows a wheel of one or more components, keeping views only for the rows near each selection and
 * recycling those that leave. Setters and reloadAllComponents only mark the content stale; the
 * next query or layout pass goes through ensureLoaded, which asks the data source again while
 * keeping old selections and spare views. showRows then places the rows of one component around
 * its selected row. Queries that index a component load first and check the index afterwards,
 * because loading can change how many components there are.
 */
#include "ui/Picker.h"

#include <algorithm>
#include <cmath>

#include "ui/Label.h"

namespace ui {

WheelPicker::WheelPicker(Rect frame)
    : View(frame.isEmpty() ? Rect{frame.origin, {320, kDefaultHeight}} : frame) {}

void WheelPicker::setDataSource(const std::shared_ptr<WheelPickerDataSource>& ds) {
    dataSource_ = ds;
    reloadAllComponents();
}

void WheelPicker::setDelegate(const std::shared_ptr<WheelPickerDelegate>& d) {
    delegate_ = d;
    reloadAllComponents();
}

void WheelPicker::reloadAllComponents() {
    dirty_ = true;
    setNeedsLayout();
}

void WheelPicker::ensureLoaded() {
    if (!dirty_) return;
    // The flag is cleared before the data source is asked, so a query the source makes back into
    // the wheel returns here instead of starting a second load.
    dirty_ = false;
    auto ds = dataSource();
    int n = ds ? std::max(0, ds->numberOfComponents(*this)) : 0;
    // The old components are set aside so that a reload keeps what still applies: going from three
    // components to two, the first two keep their selected row and their spare views.
    std::vector<Component> old = std::move(components_);
    components_.clear();
    components_.resize(n);
    for (int c = 0; c < n; ++c) {
        if (c < static_cast<int>(old.size())) {
            components_[c].selected = old[c].selected;
            components_[c].pool = std::move(old[c].pool);
            // Views on show go to the pool rather than to the new `shown` map, since a row may
            // mean something else after the reload and has to be asked for again.
            for (auto& [row, v] : old[c].shown) {
                v->removeFromSuperview();
                components_[c].pool.push_back(v);
            }
        }
        loadComponent(c);
    }
    // Components past the new count disappear with `old`, so their views must be taken out of the
    // view tree here.
    for (size_t c = n; c < old.size(); ++c)
        for (auto& [row, v] : old[c].shown) v->removeFromSuperview();
}

void WheelPicker::loadComponent(int c) {
    auto ds = dataSource();
    auto& comp = components_[c];
    comp.rows = ds ? std::max(0, ds->numberOfRows(*this, c)) : 0;
    // Zero rows are handled apart because std::clamp needs its lower bound not to exceed its upper
    // one, and here that would be -1. A selection of 7 in a component that shrank to 5 rows
    // becomes 4.
    comp.selected = comp.rows == 0 ? 0 : std::clamp(comp.selected, 0, comp.rows - 1);
    // Only a direct reloadComponent finds views here; after ensureLoaded the map is still empty.
    for (auto& [row, v] : comp.shown) {
        v->removeFromSuperview();
        comp.pool.push_back(v);
    }
    comp.shown.clear();
    showRows(c);
}

void WheelPicker::reloadComponent(int component) {
    ensureLoaded();
    if (component < 0 || component >= static_cast<int>(components_.size())) return;
    loadComponent(component);
}

int WheelPicker::numberOfComponents() {
    ensureLoaded();
    return static_cast<int>(components_.size());
}

int WheelPicker::numberOfRows(int component) {
    ensureLoaded();
    if (component < 0 || component >= static_cast<int>(components_.size())) return 0;
    return components_[component].rows;
}

double WheelPicker::rowHeight(int component) {
    if (auto d = delegate())
        if (auto h = d->rowHeight(*this, component)) return *h;
    return kDefaultRowHeight;
}

void WheelPicker::showRows(int c) {
    auto& comp = components_[c];
    double h = rowHeight(c);
    int n = static_cast<int>(components_.size());
    double width = bounds().width() / std::max(1, n);
    if (auto d = delegate())
        if (auto w = d->widthForComponent(*this, c)) width = *w;
    // The left edge is the sum of the widths of the components before this one, each the
    // delegate's width or an equal share of the bounds.
    double x = 0;
    for (int i = 0; i < c; ++i) {
        double w = bounds().width() / std::max(1, n);
        if (auto d = delegate())
            if (auto cw = d->widthForComponent(*this, i)) w = *cw;
        x += w;
    }
    // Rows needed on each side of the selected one: a height of 216 with rows of 32 gives
    // ceil(3.375) = 4, so at most nine rows. A row height of zero or less leaves only the selected
    // row, and no rows at all make `last` -1, so nothing is placed.
    int half = h > 0 ? static_cast<int>(std::ceil(bounds().height() / h / 2)) : 0;
    int first = std::max(0, comp.selected - half), last = std::min(comp.rows - 1, comp.selected + half);
    // Rows out of range leave before new ones are made, so the loop below finds their views in the
    // pool.
    for (auto it = comp.shown.begin(); it != comp.shown.end();) {
        if (it->first < first || it->first > last) {
            it->second->removeFromSuperview();
            comp.pool.push_back(it->second);
            it = comp.shown.erase(it);
        } else {
            ++it;
        }
    }
    auto d = delegate();
    // The selected row is centred: with 216 and 32 it starts at 92 and the next row at 124.
    double mid = (bounds().height() - h) / 2;
    for (int row = first; row <= last; ++row) {
        Rect frame{x, mid + (row - comp.selected) * h, width, h};
        auto found = comp.shown.find(row);
        if (found != comp.shown.end()) {
            found->second->setFrame(frame);
            continue;
        }
        ViewPtr reusing;
        if (!comp.pool.empty()) {
            reusing = comp.pool.back();
            comp.pool.pop_back();
        }
        ViewPtr v = d ? d->viewForRow(*this, row, c, reusing) : nullptr;
        // Without a delegate view the row becomes a centred label, reusing the pooled view only
        // when that is a Label.
        if (!v) {
            auto label = std::dynamic_pointer_cast<Label>(reusing);
            if (!label) label = Label::create();
            label->setTextAlignment(TextAlignment::Center);
            label->setText(d ? d->titleForRow(*this, row, c).value_or("") : "");
            v = label;
        }
        v->setFrame(frame);
        addSubview(v);
        comp.shown[row] = v;
    }
}

void WheelPicker::selectRow(int row, int component, bool /*animated*/) {
    ensureLoaded();
    if (component < 0 || component >= static_cast<int>(components_.size())) return;
    auto& comp = components_[component];
    if (comp.rows == 0) return;
    comp.selected = std::clamp(row, 0, comp.rows - 1);
    showRows(component);
}

int WheelPicker::selectedRow(int component) {
    ensureLoaded();
    if (component < 0 || component >= static_cast<int>(components_.size())) return -1;
    return components_[component].rows == 0 ? -1 : components_[component].selected;
}

std::string WheelPicker::titleForRow(int row, int component) {
    if (auto d = delegate())
        if (auto t = d->titleForRow(*this, row, component)) return *t;
    // The text fallback works only for rows on the wheel; a row further away without a delegate
    // title gives an empty string.
    auto v = viewForRow(row, component);
    if (!v) return {};
    if (auto t = v->displayText(); !t.empty()) return t;
    auto labels = v->findAll([](const View& x) { return !x.displayText().empty(); });
    return labels.empty() ? std::string{} : labels.front()->displayText();
}

ViewPtr WheelPicker::viewForRow(int row, int component) {
    ensureLoaded();
    if (component < 0 || component >= static_cast<int>(components_.size())) return nullptr;
    auto& shown = components_[component].shown;
    auto it = shown.find(row);
    return it == shown.end() ? nullptr : it->second;
}

bool WheelPicker::pickRowByUser(int row, int component) {
    ensureLoaded();
    if (component < 0 || component >= static_cast<int>(components_.size()) ||
        components_[component].rows == 0)
        return false;
    selectRow(row, component);
    // Holds the wheel through the callback, in which the receiver may drop its last reference.
    auto self = shared_from_this();
    // Reports the clamped selection: a pick of row 99 among 5 rows is heard as row 4.
    if (auto d = delegate()) d->didSelectRow(*this, components_[component].selected, component);
    return true;
}

void WheelPicker::layoutSubviews() {
    View::layoutSubviews();
    ensureLoaded();
    // Rows are placed again even when nothing was reloaded, since the bounds may have changed.
    for (int c = 0; c < static_cast<int>(components_.size()); ++c) showRows(c);
}

std::string WheelPicker::describeExtra() const {
    std::string out = "components " + std::to_string(components_.size());
    for (const auto& c : components_)
        out += " [" + std::to_string(c.selected) + "/" + std::to_string(c.rows) + "]";
    return out;
}

std::string WheelPicker::describe() const {
    // The row each wheel shows, by its title when it has one.
    auto& self = const_cast<WheelPicker&>(*this);
    std::string out;
    // titleForRow may reload a stale wheel halfway through, so the size is read afresh on each
    // turn.
    for (size_t c = 0; c < components_.size(); ++c) {
        int row = components_[c].selected;
        std::string title = components_[c].rows > 0 ? self.titleForRow(row, static_cast<int>(c)) : "";
        addWord(out, "[" + std::to_string(row) + (title.empty() ? "" : " " + ui::quoted(title)) + "]");
    }
    return out;
}

}  // namespace ui
