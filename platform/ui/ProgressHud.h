#pragma once
// The progress HUD: a box with a spinner and a text over a view. It can run a task on the
// background queue while it is shown and hide itself (on the main loop) when the task returns;
// after it has hidden (the fade, when animated, has ended) the receiver hears was-hidden.

#include <functional>
#include <memory>
#include <string>

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace ui {

class ProgressHud;

class ProgressHudDelegate {
  public:
    virtual ~ProgressHudDelegate() = default;
    virtual void hudWasHidden(ProgressHud&) {}
};

class ProgressHud : public View {
  public:
    enum class Mode { Indeterminate, Text };
    static constexpr double kFadeDuration = 0.3;

    using View::View;
    // Sized to the view's bounds; not added to it (the owner adds it).
    static std::shared_ptr<ProgressHud> create(const ViewPtr& over);
    // Made, added to the view and shown.
    static std::shared_ptr<ProgressHud> showOn(const ViewPtr& view, bool animated);
    void setUp() override;
    void layoutSubviews() override;

    const std::string& labelText() const { return label_->text(); }
    void setLabelText(std::string t) { label_->setText(std::move(t)); }
    const std::string& detailsText() const { return details_->text(); }
    void setDetailsText(std::string t) { details_->setText(std::move(t)); }
    Mode mode() const { return mode_; }
    void setMode(Mode m);
    bool removeFromSuperViewOnHide() const { return removeOnHide_; }
    void setRemoveFromSuperViewOnHide(bool r) { removeOnHide_ = r; }

    std::shared_ptr<ProgressHudDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ProgressHudDelegate>& d) { delegate_ = d; }
    void setWasHiddenCallback(std::function<void(ProgressHud&)> c) { wasHidden_ = std::move(c); }

    bool isShown() const { return shown_; }
    void show(bool animated);
    // Nothing when not shown.
    void hide(bool animated);
    void hide(bool animated, double afterDelay);
    // Shows, runs the task on the background queue, hides on the main loop when it returns.
    void showWhileExecuting(std::function<void()> task, bool animated);

    std::string displayText() const override { return labelText(); }
    std::string describeExtra() const override;

  private:
    void done();
    LabelPtr label_, details_;
    ActivityIndicatorPtr spinner_;
    Mode mode_ = Mode::Indeterminate;
    bool shown_ = false, removeOnHide_ = false;
    int generation_ = 0;
    std::weak_ptr<ProgressHudDelegate> delegate_;
    std::function<void(ProgressHud&)> wasHidden_;
};

using ProgressHudPtr = std::shared_ptr<ProgressHud>;

}  // namespace ui
