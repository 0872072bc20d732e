#pragma once
// A bottom sheet with a title bar (取消, the title, 确定) over a panel that shows the two
// parking-remark photos (Documents/1.data and 2.data). Empty buttons only make the sheet tall
// enough and are hidden before it shows; both bar buttons just close it.

#include <memory>
#include <string>

#include "ui/ActionSheet.h"
#include "ui/Gestures.h"
#include "ui/ImageView.h"
#include "ui/NavigationStack.h"

class MYActionSheet : public ui::ActionSheet, public ui::ActionSheetDelegate {
  public:
    static std::shared_ptr<MYActionSheet> initWithHeight(double height, const std::string& sheetTitle);

    void willPresentActionSheet(ui::ActionSheet& sheet) override;
    void actionSheet(ui::ActionSheet& /*sheet*/, int /*buttonIndex*/) override {}
    // Closes the sheet as if button 0 was chosen.
    void cancle();
    // Taps on the photos do nothing.
    void touchImage(ui::GestureRecognizer& /*recognizer*/) {}

    std::shared_ptr<ui::Toolbar> toolbar() const { return toolbar_.lock(); }
    ui::ImageViewPtr leftImage() const { return left_.lock(); }
    ui::ImageViewPtr rightImage() const { return right_.lock(); }

  private:
    std::weak_ptr<ui::Toolbar> toolbar_;
    std::weak_ptr<ui::ImageView> left_, right_;
};
