#include "ui/ListPopover.h"

#include <algorithm>

namespace ui {

namespace {
constexpr double kIndicatorWidth = 3;
constexpr double kIndicatorInset = 2;  // from the box's right edge and the list's ends
constexpr double kIndicatorMinHeight = 12;
}  // namespace

// Answers the inner table for the popover's data source and receiver.
class ListPopover::Adapter : public TableViewDataSource, public TableViewDelegate {
  public:
    explicit Adapter(std::weak_ptr<ListPopover> owner) : owner_(std::move(owner)) {}

    int numberOfRows(TableView&, int) override {
        auto p = owner_.lock();
        // The rows are being counted anew: the bar follows once they are measured.
        if (p) p->setNeedsLayout();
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
    void scrollViewDidScroll(ScrollView&) override {
        if (auto p = owner_.lock()) p->setNeedsLayout();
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
    adapter_ = std::make_shared<Adapter>(self<ListPopover>());
    table_->setDataSource(adapter_);
    table_->setDelegate(adapter_);
    // Above the rows, outside the list so it stays put while they move; touches pass through.
    indicator_ = View::create();
    indicator_->setBackgroundColor(Color::blackColor().withAlpha(0.35));
    indicator_->layer()->setCornerRadius(kIndicatorWidth / 2);
    indicator_->setUserInteractionEnabled(false);
    indicator_->setHidden(true);
    addSubview(indicator_);
}

void ListPopover::layoutSubviews() {
    Rect b = bounds();
    titleLabel_->setFrame({0, 0, b.width(), kTitleHeight});
    table_->setFrame({0, kTitleHeight, b.width(), std::max(0.0, b.height() - kTitleHeight)});
    View::layoutSubviews();
    placeIndicator();
}

void ListPopover::placeIndicator() {
    table_->numberOfSections();  // measures the rows when a reload is pending
    const Rect list = table_->frame();
    const double shown = list.height(), content = table_->contentSize().height;
    const double minY = table_->minimumContentOffset().y, range = table_->maximumContentOffset().y - minY;
    if (range < 0.5 || shown <= 0) {
        indicator_->setHidden(true);
        return;
    }
    // As long as the part of the list in view, as far down as the list is scrolled.
    const double track = shown - 2 * kIndicatorInset;
    const double height = std::clamp(track * shown / std::max(content, shown), kIndicatorMinHeight, track);
    const double along = std::clamp((table_->contentOffset().y - minY) / range, 0.0, 1.0);
    indicator_->setFrame({list.maxX() - kIndicatorInset - kIndicatorWidth,
                          list.minY() + kIndicatorInset + (track - height) * along, kIndicatorWidth, height});
    indicator_->setHidden(false);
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
