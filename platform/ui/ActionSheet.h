#pragma once
// Action sheets: a title and a column of buttons over a view. Button order: the destructive
// button (if any), the other buttons in order, the cancel button last.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/AlertView.h"

namespace ui {

class ActionSheet;

class ActionSheetDelegate {
  public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheet(ActionSheet& actionSheet, int buttonIndex) = 0;
    virtual void willPresentActionSheet(ActionSheet& /*actionSheet*/) {}
    virtual void didDismissWithButtonIndex(ActionSheet& /*actionSheet*/, int /*buttonIndex*/) {}
};

class ActionSheet : public ModalPanel {
  public:
    ActionSheet() = default;
    static std::shared_ptr<ActionSheet> create(std::optional<std::string> title,
                                               std::shared_ptr<ActionSheetDelegate> delegate,
                                               std::optional<std::string> cancelButtonTitle,
                                               std::optional<std::string> destructiveButtonTitle,
                                               std::vector<std::string> otherButtonTitles = {});

    Kind kind() const override { return Kind::Sheet; }
    std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ActionSheetDelegate>& d) { delegate_ = d; }
    int destructiveButtonIndex() const { return destructiveIndex_; }
    // The view the sheet was shown in.
    ViewPtr shownInView() const { return inView_.lock(); }
    // A toolbar-like strip of views the sheet carries (e.g. buttons around flexible space).
    void addAccessoryView(const ViewPtr& v) { addSubview(v); }

    void showInView(const ViewPtr& view);

  protected:
    void notifyClicked(int index) override;
    void notifyDismissed(int index) override;
    void holdReceiver(bool hold) override;
    std::string receiverName() const override;

  private:
    std::weak_ptr<ActionSheetDelegate> delegate_;
    std::shared_ptr<ActionSheetDelegate> held_;
    std::weak_ptr<View> inView_;
    int destructiveIndex_ = -1;
};

using ActionSheetPtr = std::shared_ptr<ActionSheet>;

}  // namespace ui
