#pragma once
// The list popover: a titled 200 × 200 box of rows shown over a view. Its data source gives
// the row count and a cell per row (dequeued by identifier from the popover's own table); its
// receiver hears select and deselect. Showing adds it centred over the view, above the view's
// other subviews, as a bordered card with a shadow; dismissing removes it. While its rows run
// past the box, a thin bar at the right edge shows that the list scrolls and where it stands.

#include <memory>
#include <string>

#include "ui/Label.h"
#include "ui/TableView.h"

namespace ui {

class ListPopover;

class ListPopoverDataSource {
  public:
    virtual ~ListPopoverDataSource() = default;
    virtual int numberOfRows(ListPopover&) = 0;
    virtual TableViewCellPtr cellForRow(ListPopover&, const IndexPath&) = 0;
    virtual std::optional<double> heightForRow(ListPopover&, const IndexPath&) { return std::nullopt; }
};

class ListPopoverDelegate {
  public:
    virtual ~ListPopoverDelegate() = default;
    virtual void didSelectRow(ListPopover&, const IndexPath&) {}
    virtual void didDeselectRow(ListPopover&, const IndexPath&) {}
};

class ListPopover : public View {
  public:
    static constexpr double kSide = 200;
    static constexpr double kTitleHeight = 32;
    static constexpr double kZPosition = 1000;

    explicit ListPopover(std::string title = {});
    static std::shared_ptr<ListPopover> create(std::string title = {}) {
        return make<ListPopover>(std::move(title));
    }
    void setUp() override;
    void layoutSubviews() override;

    const std::string& title() const { return titleLabel_->text(); }
    void setTitle(std::string t) { titleLabel_->setText(std::move(t)); }
    const LabelPtr& titleLabel() const { return titleLabel_; }
    const TableViewPtr& tableView() const { return table_; }

    std::shared_ptr<ListPopoverDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<ListPopoverDataSource>& ds);
    std::shared_ptr<ListPopoverDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ListPopoverDelegate>& d) { delegate_ = d; }

    // A pooled cell, else a new one in the given style with the identifier.
    TableViewCellPtr dequeueReusableCell(const std::string& identifier, CellStyle style = CellStyle::Default);
    TableViewCellPtr cellForRow(const IndexPath& ip) { return table_->cellForRow(ip); }
    void reloadData() { table_->reloadData(); }

    // Adds the popover centred over the view.
    void show(const ViewPtr& over);
    void dismiss();
    bool isShown() const { return superview() != nullptr; }
    // A finger's tap on a row.
    bool selectRowByUser(int row);

    std::string describeExtra() const override;
    std::string describe() const override;

  private:
    class Adapter;
    void placeIndicator();
    LabelPtr titleLabel_;
    TableViewPtr table_;
    ViewPtr indicator_;  // the scroll bar, hidden while every row fits
    std::shared_ptr<Adapter> adapter_;
    std::weak_ptr<ListPopoverDataSource> dataSource_;
    std::weak_ptr<ListPopoverDelegate> delegate_;
};

using ListPopoverPtr = std::shared_ptr<ListPopover>;

}  // namespace ui
