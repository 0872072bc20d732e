#include "ui/ListPopover.h"

namespace ui {

// Answers the inner table for the popover's data source and receiver.
class ListPopover::Adapter : public TableViewDataSource, public TableViewDelegate {
  public:
    explicit Adapter(std::weak_ptr<ListPopover> owner) : owner_(std::move(owner)) {}

    int numberOfRows(TableView&, int) override {
        auto p = owner_.lock();
        auto ds = p ? p->dataSource() : nullptr;
        return ds ? ds->numberOfRows(*p) : 0;
    }
    TableViewCellPtr cellForRow(TableView&, const IndexPath& ip) override {
        auto p = owner_.lock();
        auto ds = p ? p->dataSource() : nullptr;
        return ds ? ds->cellForRow(*p, ip) : nullptr;
    }
    std::optional<double> heightForRow(TableView&, const IndexPath& ip) override {
        auto p = owner_.lock();
        auto ds = p ? p->dataSource() : nullptr;
        return ds ? ds->heightForRow(*p, ip) : std::nullopt;
    }
    void didSelectRow(TableView&, const IndexPath& ip) override {
        auto p = owner_.lock();
        if (auto d = p ? p->delegate() : nullptr) d->didSelectRow(*p, ip);
    }
    void didDeselectRow(TableView&, const IndexPath& ip) override {
        auto p = owner_.lock();
        if (auto d = p ? p->delegate() : nullptr) d->didDeselectRow(*p, ip);
    }

  private:
    std::weak_ptr<ListPopover> owner_;
};

ListPopover::ListPopover(std::string title) : View(Rect{0, 0, kSide, kSide}) {
    titleLabel_ = Label::create();
    titleLabel_->setText(std::move(title));
}

void ListPopover::setUp() {
    View::setUp();
    setBackgroundColor(Color::whiteColor());
    // A card lifted off the page: a hairline border and a soft shadow.
    layer()->setCornerRadius(4);
    layer()->setBorderWidth(0.5);
    layer()->setBorderColor(Color::rgb255(160, 160, 168));
    layer()->setShadowColor(Color::blackColor());
    layer()->setShadowOpacity(0.4);
    layer()->setShadowOffset({0, 3});
    layer()->setShadowRadius(8);
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setFont(Font::boldSystem(16));
    addSubview(titleLabel_);
    table_ = TableView::create(Rect{0, kTitleHeight, kSide, kSide - kTitleHeight});
    addSubview(table_);
    adapter_ = std::make_shared<Adapter>(std::static_pointer_cast<ListPopover>(shared_from_this()));
    table_->setDataSource(adapter_);
    table_->setDelegate(adapter_);
}

void ListPopover::layoutSubviews() {
    Rect b = bounds();
    titleLabel_->setFrame({0, 0, b.width(), kTitleHeight});
    table_->setFrame({0, kTitleHeight, b.width(), std::max(0.0, b.height() - kTitleHeight)});
    View::layoutSubviews();
}

void ListPopover::setDataSource(const std::shared_ptr<ListPopoverDataSource>& ds) {
    dataSource_ = ds;
    table_->reloadData();
}

TableViewCellPtr ListPopover::dequeueReusableCell(const std::string& identifier, CellStyle style) {
    if (auto cell = table_->dequeueReusableCell(identifier)) return cell;
    return TableViewCell::create(style, identifier);
}

void ListPopover::show(const ViewPtr& over) {
    if (!over) return;
    Rect b = over->bounds();
    setFrame({b.midX() - kSide / 2, b.midY() - kSide / 2, kSide, kSide});
    // Above whatever the view adds later, such as a table's rows coming into view.
    layer()->setZPosition(kZPosition);
    over->addSubview(shared_from_this());
    table_->reloadData();
}

void ListPopover::dismiss() {
    removeFromSuperview();
}

bool ListPopover::selectRowByUser(int row) {
    IndexPath ip{0, row};
    table_->scrollToRow(ip, ScrollPosition::None, false);
    return table_->selectRowByUser(ip);
}

std::string ListPopover::describeExtra() const {
    return "title \"" + title() + "\"";
}

std::string ListPopover::describe() const {
    return "list " + ui::quoted(title());
}

}  // namespace ui
