#pragma once
// One rescue number: a framed row with the call picture, a thin line and two labels, the name
// and the number. The page gives the two label texts through setDataDictionary.

#include <memory>

#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

class VQRescueCellView : public ui::TableViewCell {
  public:
    static constexpr const char* kReuseId = "VQRescueCellView";
    static constexpr const char* kCallImage = "电联";

    using ui::TableViewCell::TableViewCell;
    void setUp() override;
    void addSubviews();
    void defineLayout();
    // {"name", "phone"}: the two label texts, shown as given.
    void setDataDictionary(const fnd::Value& dataDictionary);

    fnd::Value dataDictionary;
    ui::LabelPtr name, phone;
    std::shared_ptr<ui::ImageView> call;
    ui::ViewPtr superView, partLine;
};
