#pragma once
// Pull-to-refresh, in two forms.
//
// RefreshControl: the scroll view's own control. Beginning in code only shows it refreshing
// (no action); a user's pull (the driver) starts it and sends value-changed to its targets.
//
// PullRefreshView: a header (pull down) or footer (pull up) on a scroll view, with states
// normal → pulling → refreshing and no-more-data, a status text and an arrow image. Beginning
// to refresh, in code or by a pull, fires the begin callback with the control: at once when the
// scroll view is on a window, else on the next main-loop turn (the page is shown by then).

#include <functional>
#include <memory>
#include <string>

#include "ui/Control.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

namespace ui {

class RefreshControl : public Control {
  public:
    static constexpr double kHeight = 60;
    RefreshControl();
    static std::shared_ptr<RefreshControl> create() { return make<RefreshControl>(); }
    // Adds the control on top of the scroll view's content.
    void attachTo(const ScrollViewPtr& scrollView);

    bool isRefreshing() const { return refreshing_; }
    void beginRefreshing();
    void endRefreshing();
    const std::string& title() const { return title_; }
    void setTitle(std::string t) { title_ = std::move(t); }
    // A user's pull: refreshing, then value-changed. False while already refreshing.
    bool pullByUser();
    std::string describeExtra() const override;

  private:
    bool refreshing_ = false;
    std::string title_;
};

using RefreshControlPtr = std::shared_ptr<RefreshControl>;

class PullRefreshView : public View {
  public:
    enum class Position { Header, Footer };
    enum class State { Normal, Pulling, Refreshing, NoMoreData };
    using Callback = std::function<void(PullRefreshView&)>;
    using StateCallback = std::function<void(PullRefreshView&, State)>;
    static constexpr double kHeight = 60;

    explicit PullRefreshView(Position position);
    static std::shared_ptr<PullRefreshView> attachHeader(const ScrollViewPtr& scrollView,
                                                         Callback begin = {});
    static std::shared_ptr<PullRefreshView> attachFooter(const ScrollViewPtr& scrollView,
                                                         Callback begin = {});
    void setUp() override;
    void layoutSubviews() override;
    // Leaves the scroll view; no callback fires afterwards.
    void detach();

    Position position() const { return position_; }
    ScrollViewPtr scrollView() const { return std::dynamic_pointer_cast<ScrollView>(superview()); }
    State state() const { return state_; }
    // Moves to the state at once: its default status text, then the state-change callback.
    void setState(State s);
    bool isRefreshing() const { return state_ == State::Refreshing; }
    void beginRefreshing();
    // Back to normal (a no-more-data control stays so), then the end callback.
    void endRefreshing();
    void endRefreshingWithNoMoreData();
    void resetNoMoreData();
    // A user's pull down (header) or up (footer): pulling, then refreshing. False while
    // refreshing, with no more data, or when detached.
    bool pullByUser();

    void setBeginCallback(Callback c) { begin_ = std::move(c); }
    void setEndCallback(Callback c) { end_ = std::move(c); }
    void setStateCallback(StateCallback c) { stateChanged_ = std::move(c); }

    const std::string& statusText() const { return statusLabel_->text(); }
    void setStatusText(std::string t) { statusLabel_->setText(std::move(t)); }
    const LabelPtr& statusLabel() const { return statusLabel_; }
    const ImageViewPtr& arrowView() const { return arrow_; }
    bool isArrowHidden() const { return arrow_->isHidden(); }
    void setArrowHidden(bool h) { arrow_->setHidden(h); }
    // The status text each state shows when entered.
    static std::string defaultText(Position position, State state);

    std::string displayText() const override { return statusText(); }
    std::string describeExtra() const override;

  private:
    static std::shared_ptr<PullRefreshView> attach(const ScrollViewPtr& scrollView, Position p,
                                                   Callback begin);
    void enterRefreshing();
    Position position_;
    State state_ = State::Normal;
    bool pendingBegin_ = false;
    Callback begin_, end_;
    StateCallback stateChanged_;
    LabelPtr statusLabel_;
    ImageViewPtr arrow_;
};

using PullRefreshViewPtr = std::shared_ptr<PullRefreshView>;

}  // namespace ui
