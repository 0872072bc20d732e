/*
 * Builds a table cell's subviews once and places them by hand on each layout pass. Setup creates a
 * content view holding an image view, a title label and, for styles other than the default, a
 * detail label; layout and the text accessors use these without null checks, so setup must come
 * first. Layout first reserves room for the accessory at the right edge, then fits image and
 * labels into what remains according to the style. Accessory setters only store state and request
 * that pass, while selection state directly shows or hides the selected background.
 */
#include "ui/TableViewCell.h"

#include <algorithm>

#include "ui/Text.h"
#include "ui/VisibleCells.h"

namespace ui {

namespace {
constexpr double kMargin = 15;

const char* accessoryName(CellAccessory a) {
    switch (a) {
        case CellAccessory::None:
            return "none";
        case CellAccessory::DisclosureIndicator:
            return "disclosure";
        case CellAccessory::DetailDisclosureButton:
            return "detailDisclosure";
        case CellAccessory::Checkmark:
            return "checkmark";
        case CellAccessory::DetailButton:
            return "detail";
    }
    return "?";
}
}  // namespace

TableViewCell::TableViewCell(CellStyle style, std::string reuseIdentifier)
    : View(Rect{0, 0, 320, kDefaultHeight}), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {}

void TableViewCell::setUp() {
    View::setUp();
    setBackgroundColor(Color::whiteColor());
    contentView_ = View::create(bounds());
    contentView_->setName("contentView");
    addSubview(contentView_);
    imageView_ = ImageView::create();
    contentView_->addSubview(imageView_);
    textLabel_ = Label::create();
    textLabel_->setFont(Font::system(17));
    contentView_->addSubview(textLabel_);
    // The detail label stays null in the Default style; layout touches it only in the other
    // styles' cases.
    if (style_ != CellStyle::Default) {
        detailTextLabel_ = Label::create();
        switch (style_) {
            case CellStyle::Value1:
                detailTextLabel_->setFont(Font::system(17));
                detailTextLabel_->setTextColor(Color::rgb255(142, 142, 147));
                detailTextLabel_->setTextAlignment(TextAlignment::Right);
                break;
            case CellStyle::Value2:
                textLabel_->setFont(Font::boldSystem(12));
                textLabel_->setTextColor(Color::rgb255(0, 122, 255));
                textLabel_->setTextAlignment(TextAlignment::Right);
                detailTextLabel_->setFont(Font::system(14));
                break;
            // Subtitle lands here, since Default was excluded by the test above.
            default:
                detailTextLabel_->setFont(Font::system(12));
                break;
        }
        contentView_->addSubview(detailTextLabel_);
    }
}

// Width taken from the content view at the right edge. A custom view wins over the accessory type,
// which stays stored and counts again once the view is removed.
double TableViewCell::accessoryWidth() const {
    if (accessoryView_) return accessoryView_->frame().width() + kMargin;
    switch (accessoryType_) {
        case CellAccessory::None:
            return 0;
        case CellAccessory::DisclosureIndicator:
        case CellAccessory::Checkmark:
            return 35;
        case CellAccessory::DetailDisclosureButton:
            return 67;
        case CellAccessory::DetailButton:
            return 47;
    }
    return 0;
}

void TableViewCell::layoutSubviews() {
    Rect b = bounds();
    if (backgroundView_) backgroundView_->setFrame(b);
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
    double contentWidth = std::max(0.0, b.width() - accessoryWidth());
    contentView_->setFrame({0, 0, contentWidth, b.height()});
    // Only the position changes; the view keeps its own size. In a 320-wide cell a 40-wide view
    // leaves 265 for the content and spans 265 to 305, so the two just meet.
    if (accessoryView_) {
        Size s = accessoryView_->frame().size;
        accessoryView_->setFrame(
            {b.width() - kMargin - s.width, (b.height() - s.height) / 2, s.width, s.height});
    }

    double x = kMargin + indentation_ * 10;
    if (const auto& img = imageView_->image()) {
        Size s = img->size();
        // Images shrink to the row height but never grow, keeping their proportions: 100x88 in a
        // 44-high row becomes 50x44. The zero-height test below avoids dividing by zero.
        double h = std::min(s.height, b.height());
        double w = s.height > 0 ? s.width * h / s.height : s.width;
        imageView_->setFrame({x, (b.height() - h) / 2, w, h});
        x += w + kMargin;
    } else {
        imageView_->setFrame({x, 0, 0, 0});
    }
    // Labels share the span from x to right. With a disclosure indicator in a 320-wide cell,
    // contentWidth is 285, right is 270 and, without image or indentation, avail is 255.
    double right = contentWidth - kMargin;
    double avail = std::max(0.0, right - x);
    auto fitWidth = [&](const LabelPtr& l) { return std::min(avail, text::width(l->text(), l->font())); };
    switch (style_) {
        case CellStyle::Default:
            textLabel_->setFrame({x, 0, avail, b.height()});
            break;
        // The title takes its width first; the detail gets what is left after a gap of 6, down to
        // zero, and ends at the right margin.
        case CellStyle::Value1: {
            double tw = fitWidth(textLabel_);
            textLabel_->setFrame({x, 0, tw, b.height()});
            double dw = std::min(fitWidth(detailTextLabel_), std::max(0.0, avail - tw - 6));
            detailTextLabel_->setFrame({right - dw, 0, dw, b.height()});
            break;
        }
        case CellStyle::Value2: {
            double tw = std::min(avail, 67.0);
            textLabel_->setFrame({x, 0, tw, b.height()});
            detailTextLabel_->setFrame({x + tw + 6, 0, std::max(0.0, avail - tw - 6), b.height()});
            break;
        }
        // An empty detail counts as zero height, so the title is then centred alone.
        case CellStyle::Subtitle: {
            double th = text::lineHeight(textLabel_->font());
            double dh = detailTextLabel_->text().empty() ? 0 : text::lineHeight(detailTextLabel_->font());
            double top = (b.height() - th - dh) / 2;
            textLabel_->setFrame({x, top, avail, th});
            detailTextLabel_->setFrame({x, top + th, avail, dh});
            break;
        }
    }
    View::layoutSubviews();
}

// Clears only selection and highlight. Text, image and accessory survive from the previous row, so
// whoever supplies the cell must set them again.
void TableViewCell::prepareForReuse() {
    selected_ = false;
    highlighted_ = false;
    if (selectedBackgroundView_) selectedBackgroundView_->setHidden(true);
}

// With selection style None the cell still records being selected, but its selected background
// stays hidden.
void TableViewCell::setSelected(bool selected, bool /*animated*/) {
    selected_ = selected;
    if (selectedBackgroundView_)
        selectedBackgroundView_->setHidden(!selected || selectionStyle_ == CellSelectionStyle::None);
}

void TableViewCell::setHighlighted(bool highlighted, bool /*animated*/) {
    highlighted_ = highlighted;
    textLabel_->setNeedsDisplay();
}

void TableViewCell::setAccessoryType(CellAccessory a) {
    accessoryType_ = a;
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(ViewPtr v) {
    if (accessoryView_ == v) return;
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(v);
    if (accessoryView_) addSubview(accessoryView_);
    setNeedsLayout();
}

void TableViewCell::setBackgroundView(ViewPtr v) {
    cells::replaceBackground(*this, backgroundView_, std::move(v));
}

void TableViewCell::setSelectedBackgroundView(ViewPtr v) {
    cells::replaceSelectedBackground(*this, backgroundView_, selectedBackgroundView_, std::move(v),
                                     selected_);
}

std::string TableViewCell::displayText() const {
    return textLabel_->text();
}

std::string TableViewCell::describeExtra() const {
    std::string out = "id \"" + reuseIdentifier_ + "\"";
    if (accessoryView_)
        out += " accessory view";
    else if (accessoryType_ != CellAccessory::None)
        out += std::string(" accessory ") + accessoryName(accessoryType_);
    if (selected_) out += " selected";
    if (selectionStyle_ == CellSelectionStyle::None) out += " no-selection-style";
    return out;
}

std::string TableViewCell::describe() const {
    return selected_ ? "selected" : "";
}

}  // namespace ui
