#pragma once
// A row of the dealer query page: name with the quick-claim badge, address, phone line and a bar
// with "查看位置" and "联系电话". The cell only lays out; the page fills it and hangs its own
// taps on the two buttons.

#include <memory>
#include <string>

#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

class VQ4SShopCell : public ui::TableViewCell {
  public:
    static constexpr const char* kLocationTitle = "查看位置";
    static constexpr const char* kCallTitle = "联系电话";
    static constexpr const char* kBadgeImage = "quickly_insure.png";

    using ui::TableViewCell::TableViewCell;
    static std::shared_ptr<VQ4SShopCell> create(const std::string& reuseIdentifier) {
        return ui::make<VQ4SShopCell>(ui::CellStyle::Default, reuseIdentifier);
    }
    void setUp() override;
    // Draws nothing of its own.
    void drawRect(ui::GraphicsContext&, const ui::Rect&) override {}

    // Shows "name", "address" and "phone" of the dictionary.
    void setDataDictionary(fnd::Value dictionary);
    const fnd::Value& dataDictionary() const { return dataDictionary_; }

    ui::LabelPtr shopNameLab, shopAddressLab, shopPhoneLab;
    ui::ImageViewPtr imgView;
    ui::ViewPtr bottomView;
    ui::ButtonPtr locationBtn, callBtn;

  private:
    void addSubviews();
    void defineLayout();
    fnd::Value dataDictionary_ = fnd::Value::object();
};
