#pragma once
// A row of the booking forms: the title on the left and the row's text in a borderless field
// that is disabled, so nothing on a form row can be typed into. The forms fill it with a row
// item {"appointName", "appointContent"}.

#include <memory>
#include <string>

#include "foundation/Value.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"

class VQAppointCell : public ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "VQAppointCell";

    using ui::TableViewCell::TableViewCell;
    static std::shared_ptr<VQAppointCell> create() {
        return ui::make<VQAppointCell>(ui::CellStyle::Default, kReuseIdentifier);
    }
    void setUp() override;

    // Shows the item's "appointName" in the label and its "appointContent" in the field.
    void setDataDictionary(fnd::Value item);
    const fnd::Value& dataDictionary() const { return dataDictionary_; }

    ui::LabelPtr appointNameLab;
    std::shared_ptr<ui::TextField> appointField;

  private:
    void addSubviews();
    void defineLayout();
    fnd::Value dataDictionary_ = fnd::Value::object();
};
