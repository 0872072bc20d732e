#pragma once
// Table rows. A cell has a content view (pages add their views there), a text label, a detail
// label (not in the default style), an image view, an accessory, a selection style and a reuse
// identifier. The standard styles place the labels as the phone does; custom cells lay out
// their own content in layoutSubviews after calling the base.

#include <memory>
#include <string>

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace ui {

struct IndexPath {
    int section = 0;
    int row = 0;  // the item, in collection views
    auto operator<=>(const IndexPath&) const = default;
    std::string describe() const { return std::to_string(section) + "-" + std::to_string(row); }
};

enum class CellStyle { Default, Value1, Value2, Subtitle };
enum class CellAccessory { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };
enum class CellSelectionStyle { None, Blue, Gray, Default };
enum class CellEditingStyle { None, Delete, Insert };

class TableViewCell : public View {
  public:
    static constexpr double kDefaultHeight = 44;

    explicit TableViewCell(CellStyle style = CellStyle::Default, std::string reuseIdentifier = {});
    static std::shared_ptr<TableViewCell> create(CellStyle style = CellStyle::Default,
                                                 std::string reuseIdentifier = {}) {
        return make<TableViewCell>(style, std::move(reuseIdentifier));
    }

    void setUp() override;
    void layoutSubviews() override;

    // Called when the table hands the cell out again from its reuse pool; the base clears the
    // selection and highlight only (pages reset their own marks).
    virtual void prepareForReuse();
    virtual void setSelected(bool selected, bool animated = false);
    virtual void setHighlighted(bool highlighted, bool animated = false);

    CellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    const ViewPtr& contentView() const { return contentView_; }
    const LabelPtr& textLabel() const { return textLabel_; }
    // Nothing in the default style.
    const LabelPtr& detailTextLabel() const { return detailTextLabel_; }
    const ImageViewPtr& imageView() const { return imageView_; }

    CellAccessory accessoryType() const { return accessoryType_; }
    void setAccessoryType(CellAccessory a);
    const ViewPtr& accessoryView() const { return accessoryView_; }
    // Replaces the accessory type's mark while set.
    void setAccessoryView(ViewPtr v);
    CellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(CellSelectionStyle s) { selectionStyle_ = s; }
    bool isSelected() const { return selected_; }
    bool isHighlighted() const { return highlighted_; }
    const ViewPtr& backgroundView() const { return backgroundView_; }
    void setBackgroundView(ViewPtr v);
    const ViewPtr& selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(ViewPtr v);
    double indentationLevel() const { return indentation_; }
    void setIndentationLevel(double l) { indentation_ = l; }
    bool isEditing() const { return editing_; }
    void setEditing(bool e) { editing_ = e; }

    // The width the accessory takes at the right edge.
    double accessoryWidth() const;
    std::string displayText() const override;
    std::string describeExtra() const override;
    std::string describe() const override;

  private:
    CellStyle style_;
    std::string reuseIdentifier_;
    ViewPtr contentView_;
    LabelPtr textLabel_, detailTextLabel_;
    ImageViewPtr imageView_;
    CellAccessory accessoryType_ = CellAccessory::None;
    ViewPtr accessoryView_;
    CellSelectionStyle selectionStyle_ = CellSelectionStyle::Default;
    bool selected_ = false, highlighted_ = false, editing_ = false;
    ViewPtr backgroundView_, selectedBackgroundView_;
    double indentation_ = 0;
};

using TableViewCellPtr = std::shared_ptr<TableViewCell>;

}  // namespace ui
