#pragma once
// Table views, plain and grouped. The table asks its data source for counts and its receiver
// for every height when it loads (to know its content size), but asks for cells only for the
// rows inside its viewport, as on the phone; a cell is laid out right after it is provided.
// Rows leaving the viewport go to the reuse pool of their identifier. Loading is lazy: a
// reload marks the table, and the next layout pass or any question (cellForRow, visibleCells,
// numberOfRows...) loads it.
//
// Header and footer heights when the receiver gives none: the table's sectionHeaderHeight /
// sectionFooterHeight when set; else plain 22 with a title and 0 without; grouped 38 with a
// title and 18 without.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ui/SceneRegistry.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"

namespace ui {

class TableView;

class TableViewDataSource {
  public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView&) { return 1; }
    virtual int numberOfRows(TableView&, int section) = 0;
    // A missing cell is logged and the row stays empty.
    virtual TableViewCellPtr cellForRow(TableView&, const IndexPath&) = 0;
    virtual std::optional<std::string> titleForHeader(TableView&, int /*section*/) { return std::nullopt; }
    virtual std::optional<std::string> titleForFooter(TableView&, int /*section*/) { return std::nullopt; }
    virtual std::vector<std::string> sectionIndexTitles(TableView&) { return {}; }
    virtual int sectionForSectionIndexTitle(TableView&, const std::string& /*title*/, int index) {
        return index;
    }
    virtual bool canEditRow(TableView&, const IndexPath&) { return true; }
    virtual void commitEditing(TableView&, CellEditingStyle, const IndexPath&) {}
};

// The receiver; it is the table's scroll receiver too.
class TableViewDelegate : public virtual ScrollViewDelegate {
  public:
    virtual std::optional<double> heightForRow(TableView&, const IndexPath&) { return std::nullopt; }
    virtual std::optional<double> heightForHeader(TableView&, int /*section*/) { return std::nullopt; }
    virtual std::optional<double> heightForFooter(TableView&, int /*section*/) { return std::nullopt; }
    virtual ViewPtr viewForHeader(TableView&, int /*section*/) { return nullptr; }
    virtual ViewPtr viewForFooter(TableView&, int /*section*/) { return nullptr; }
    virtual void willDisplayCell(TableView&, const TableViewCellPtr&, const IndexPath&) {}
    // The row to select instead, or nothing to refuse the tap.
    virtual std::optional<IndexPath> willSelectRow(TableView&, const IndexPath& ip) { return ip; }
    virtual void didSelectRow(TableView&, const IndexPath&) {}
    virtual void didDeselectRow(TableView&, const IndexPath&) {}
    virtual CellEditingStyle editingStyleForRow(TableView&, const IndexPath&) {
        return CellEditingStyle::Delete;
    }
};

enum class TableStyle { Plain, Grouped };
enum class RowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };
enum class ScrollPosition { None, Top, Middle, Bottom };
enum class SeparatorStyle { None, SingleLine };

// One change a page made to the table, in order.
struct TableChange {
    enum class Kind {
        Reload,
        ReloadRows,
        InsertRows,
        DeleteRows,
        ReloadSections,
        InsertSections,
        DeleteSections
    };
    Kind kind;
    std::vector<IndexPath> rows;
    std::vector<int> sections;
    RowAnimation animation = RowAnimation::None;
};

// A table's content built in code (static-form scenes): sections of cells the page made.
class StaticTableSource : public TableViewDataSource {
  public:
    struct Section {
        std::optional<std::string> header, footer;
        std::vector<TableViewCellPtr> cells;
        std::vector<double> heights;
    };
    int addSection(std::optional<std::string> header = std::nullopt,
                   std::optional<std::string> footer = std::nullopt);
    void addRow(int section, TableViewCellPtr cell, double height = TableViewCell::kDefaultHeight);
    TableViewCellPtr cellAt(const IndexPath& ip) const;
    std::optional<double> heightAt(const IndexPath& ip) const;
    const std::vector<Section>& sections() const { return sections_; }

    int numberOfSections(TableView&) override { return static_cast<int>(sections_.size()); }
    int numberOfRows(TableView&, int section) override;
    TableViewCellPtr cellForRow(TableView&, const IndexPath& ip) override { return cellAt(ip); }
    std::optional<std::string> titleForHeader(TableView&, int section) override;
    std::optional<std::string> titleForFooter(TableView&, int section) override;

  private:
    std::vector<Section> sections_;
};

class TableView : public ScrollView {
  public:
    using CellFactory = std::function<TableViewCellPtr(const std::string& identifier)>;

    explicit TableView(Rect frame = {}, TableStyle style = TableStyle::Plain);
    static std::shared_ptr<TableView> create(Rect frame = {}, TableStyle style = TableStyle::Plain) {
        return make<TableView>(frame, style);
    }

    TableStyle style() const { return style_; }

    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<TableViewDataSource>& ds);
    std::shared_ptr<TableViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<TableViewDelegate>& d);

    // ---- cells and reuse ----
    // A class registered under an identifier: made with the default style.
    void registerCell(const std::string& identifier, CellFactory factory);
    template <class T>
    void registerClass(const std::string& identifier) {
        registerCell(identifier, [](const std::string& id) { return make<T>(CellStyle::Default, id); });
    }
    // A prototype of the scene: made by the factory, then woken (awakeFromNib).
    void registerPrototype(const std::string& identifier, CellFactory factory);
    bool isRegistered(const std::string& identifier) const { return factories_.count(identifier) > 0; }
    // The prototype cells of a scene: identifiers registered on the table come first, then the
    // scene's prototypes (made and woken by the registry).
    void usePrototypesOf(SceneRegistryPtr registry, std::string sceneId) {
        prototypeRegistry_ = std::move(registry);
        prototypeScene_ = std::move(sceneId);
    }
    // A pooled cell (prepared for reuse), else a new one when the identifier is registered,
    // else nothing.
    TableViewCellPtr dequeueReusableCell(const std::string& identifier);
    size_t reusePoolSize(const std::string& identifier) const;

    // ---- data ----
    void reloadData();
    void reloadRows(const std::vector<IndexPath>& rows, RowAnimation animation);
    void insertRows(const std::vector<IndexPath>& rows, RowAnimation animation);
    void deleteRows(const std::vector<IndexPath>& rows, RowAnimation animation);
    void reloadSections(const std::vector<int>& sections, RowAnimation animation);
    void insertSections(const std::vector<int>& sections, RowAnimation animation);
    void deleteSections(const std::vector<int>& sections, RowAnimation animation);
    // Batching brackets; changes apply as they come.
    void beginUpdates() {}
    void endUpdates() {}
    const std::vector<TableChange>& changes() const { return changes_; }
    void clearChanges() { changes_.clear(); }
    int reloadCount() const { return reloadCount_; }

    int numberOfSections();
    int numberOfRows(int section);
    std::vector<std::string> sectionIndexTitles();

    // ---- geometry (content coordinates) ----
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double h);
    std::optional<double> sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(std::optional<double> h);
    std::optional<double> sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(std::optional<double> h);
    Rect rectForRow(const IndexPath& ip);
    Rect rectForHeader(int section);
    Rect rectForFooter(int section);
    Rect rectForSection(int section);
    std::optional<IndexPath> indexPathForRowAtPoint(Point p);

    // ---- visible rows ----
    std::vector<TableViewCellPtr> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    // The cell shown for the row; nothing when the row is not visible.
    TableViewCellPtr cellForRow(const IndexPath& ip);
    std::optional<IndexPath> indexPathForCell(const View& cell);
    // The header or footer view shown for a visible section (the receiver's, or a titled one).
    ViewPtr headerView(int section);
    ViewPtr footerView(int section);
    void scrollToRow(const IndexPath& ip, ScrollPosition position, bool animated);

    // ---- selection ----
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool a) { allowsSelection_ = a; }
    bool allowsMultipleSelection() const { return allowsMultiple_; }
    void setAllowsMultipleSelection(bool a) { allowsMultiple_ = a; }
    // In code: no receiver calls.
    void selectRow(const IndexPath& ip, bool animated, ScrollPosition position = ScrollPosition::None);
    void deselectRow(const IndexPath& ip, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const { return {selected_.begin(), selected_.end()}; }
    // A finger's tap on the row (it must be visible): will-select, the old row deselected,
    // did-select. False when selection is off or refused.
    bool selectRowByUser(const IndexPath& ip);

    // ---- editing ----
    bool isEditing() const { return editing_; }
    void setEditing(bool e, bool animated = false);
    // A swipe-and-confirm on the row: commits the receiver's editing style when the row can
    // be edited. False when it cannot.
    bool commitEditingByUser(const IndexPath& ip);

    // ---- look ----
    SeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(SeparatorStyle s) { separatorStyle_ = s; }
    std::optional<Color> separatorColor() const { return separatorColor_; }
    void setSeparatorColor(std::optional<Color> c) { separatorColor_ = c; }
    EdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(EdgeInsets i) { separatorInset_ = i; }
    const ViewPtr& backgroundView() const { return backgroundView_; }
    void setBackgroundView(ViewPtr v);
    const ViewPtr& tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(ViewPtr v);
    const ViewPtr& tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(ViewPtr v);

    void layoutSubviews() override;
    std::string describeExtra() const override;

  protected:
    void contentOffsetChanged() override;

  private:
    struct SectionGeometry {
        double top = 0, header = 0, footer = 0;
        std::vector<double> rowTops, rowHeights;
        double bottom = 0;
    };
    using Remap = std::function<std::optional<IndexPath>(const IndexPath&)>;

    void ensureLoaded();
    // New geometry without asking for cells again (table header or footer changed).
    void relayoutRows();
    void loadCounts();
    void computeGeometry();
    void tile();
    void recycle(const TableViewCellPtr& cell);
    void recycleAll();
    void dropSupplementaryViews();
    void remap(const Remap& f);
    void apply(TableChange change, bool countsMustMatch, const std::vector<int>& expectedDelta,
               const Remap& f);
    double headerHeightFor(int section);
    double footerHeightFor(int section);
    ViewPtr makeSupplementary(int section, bool header);
    bool validRow(const IndexPath& ip) const;

    TableStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> delegate_;
    std::map<std::string, CellFactory> factories_;
    SceneRegistryPtr prototypeRegistry_;
    std::string prototypeScene_;
    std::set<std::string> prototypes_;
    std::map<std::string, std::vector<TableViewCellPtr>> pool_;
    std::map<IndexPath, TableViewCellPtr> visible_;
    std::map<int, ViewPtr> headers_, footers_;
    std::set<IndexPath> selected_;
    std::vector<int> counts_;
    std::vector<SectionGeometry> geometry_;
    std::vector<TableChange> changes_;
    int reloadCount_ = 0;
    bool dirty_ = true, tiling_ = false;
    double rowHeight_ = TableViewCell::kDefaultHeight;
    std::optional<double> sectionHeaderHeight_, sectionFooterHeight_;
    bool allowsSelection_ = true, allowsMultiple_ = false, editing_ = false;
    SeparatorStyle separatorStyle_ = SeparatorStyle::SingleLine;
    std::optional<Color> separatorColor_;
    EdgeInsets separatorInset_{0, 15, 0, 0};
    ViewPtr backgroundView_, tableHeaderView_, tableFooterView_;
};

using TableViewPtr = std::shared_ptr<TableView>;

}  // namespace ui
