/*
 * Drives two pull-to-refresh controls that hang just outside a scroll view's content. In the
 * simple control a flag is the whole state, and a pull sets it before telling the targets. In the
 * header or footer, code and pulls meet in enterRefreshing(), which moves the state through
 * setState() and then fires the begin callback. A begin that has to wait is marked by
 * pendingBegin_, which ending, detaching or an earlier start clears. setUp() has to run before any
 * state change, since it creates the label that setState() writes to.
 */
#include "ui/RefreshControl.h"

#include "foundation/RunLoop.h"
#include "foundation/Runtime.h"

namespace ui {

// ---- the scroll view's control ----

RefreshControl::RefreshControl() : Control(Rect{0, -kHeight, 320, kHeight}) {}

void RefreshControl::attachTo(const ScrollViewPtr& scrollView) {
    if (!scrollView) return;
    // The control is as tall as its distance above zero, so its bottom edge touches the content's
    // top.
    setFrame({0, -kHeight, scrollView->bounds().width(), kHeight});
    scrollView->addSubview(shared_from_this());
}

void RefreshControl::beginRefreshing() {
    refreshing_ = true;
}

void RefreshControl::endRefreshing() {
    refreshing_ = false;
}

bool RefreshControl::pullByUser() {
    if (refreshing_ || !isEnabled()) return false;
    auto self = shared_from_this();
    // Set before the actions go out, so a target that calls endRefreshing() at once leaves the
    // control idle.
    refreshing_ = true;
    sendActions(ControlEvent::ValueChanged);
    return true;
}

std::string RefreshControl::describeExtra() const {
    return refreshing_ ? "refreshing" : "idle";
}

// ---- header and footer ----

PullRefreshView::PullRefreshView(Position position) : View(Rect{0, 0, 320, kHeight}), position_(position) {}

void PullRefreshView::setUp() {
    View::setUp();
    arrow_ = ImageView::create(Rect{20, (kHeight - 40) / 2, 15, 40});
    arrow_->setName("arrow");
    addSubview(arrow_);
    statusLabel_ = Label::create();
    statusLabel_->setFont(Font::boldSystem(13));
    statusLabel_->setTextAlignment(TextAlignment::Center);
    statusLabel_->setText(defaultText(position_, state_));
    addSubview(statusLabel_);
}

void PullRefreshView::layoutSubviews() {
    statusLabel_->setFrame({0, 0, bounds().width(), bounds().height()});
    View::layoutSubviews();
}

std::shared_ptr<PullRefreshView> PullRefreshView::attach(const ScrollViewPtr& scrollView, Position p,
                                                         Callback begin) {
    auto v = make<PullRefreshView>(p);
    v->begin_ = std::move(begin);
    if (scrollView) {
        // A header spans -60 to 0; a footer under content 900 high starts at 900. Without a scroll
        // view the control is still returned, unattached.
        double y = p == Position::Header ? -kHeight : std::max(scrollView->contentSize().height, 0.0);
        v->setFrame({0, y, scrollView->bounds().width(), kHeight});
        scrollView->addSubview(v);
    }
    return v;
}

std::shared_ptr<PullRefreshView> PullRefreshView::attachHeader(const ScrollViewPtr& scrollView,
                                                               Callback begin) {
    return attach(scrollView, Position::Header, std::move(begin));
}

std::shared_ptr<PullRefreshView> PullRefreshView::attachFooter(const ScrollViewPtr& scrollView,
                                                               Callback begin) {
    return attach(scrollView, Position::Footer, std::move(begin));
}

void PullRefreshView::detach() {
    pendingBegin_ = false;
    removeFromSuperview();
}

std::string PullRefreshView::defaultText(Position position, State state) {
    bool header = position == Position::Header;
    switch (state) {
        case State::Normal:
            return header ? "下拉刷新" : "上拉加载更多";
        case State::Pulling:
            return header ? "释放刷新" : "释放加载更多";
        case State::Refreshing:
            return "正在加载...";
        case State::NoMoreData:
            return "没有更多数据了";
    }
    return {};
}

// The state and text change before the callback, so the callback sees the new state and may
// replace the text. Entering the same state again notifies again.
void PullRefreshView::setState(State s) {
    state_ = s;
    statusLabel_->setText(defaultText(position_, s));
    if (stateChanged_) stateChanged_(*this, s);
}

void PullRefreshView::enterRefreshing() {
    pendingBegin_ = false;
    if (state_ == State::Refreshing) return;
    // Keeps the control alive while callbacks run, since one may detach it and drop the last
    // reference.
    auto self = shared_from_this();
    setState(State::Refreshing);
    if (begin_) begin_(*this);
}

void PullRefreshView::beginRefreshing() {
    if (state_ == State::Refreshing || pendingBegin_) return;
    if (window() || !fnd::Runtime::installed()) {
        enterRefreshing();
        return;
    }
    // The weak reference lets the control die before its turn, and the flag is checked again then.
    // Begin, end, begin within one turn queues two blocks: the first starts refreshing and clears
    // the flag, the second does nothing.
    pendingBegin_ = true;
    std::weak_ptr<PullRefreshView> weak = self<PullRefreshView>();
    fnd::dispatchMain([weak] {
        auto v = weak.lock();
        if (v && v->pendingBegin_) v->enterRefreshing();
    });
}

void PullRefreshView::endRefreshing() {
    pendingBegin_ = false;
    auto self = shared_from_this();
    // The end callback below fires whatever the state was, even if nothing was refreshing.
    if (state_ != State::NoMoreData) setState(State::Normal);
    if (end_) end_(*this);
}

void PullRefreshView::endRefreshingWithNoMoreData() {
    pendingBegin_ = false;
    auto self = shared_from_this();
    setState(State::NoMoreData);
    if (end_) end_(*this);
}

void PullRefreshView::resetNoMoreData() {
    if (state_ == State::NoMoreData) setState(State::Normal);
}

bool PullRefreshView::pullByUser() {
    if (!superview() || state_ == State::Refreshing || state_ == State::NoMoreData) return false;
    auto self = shared_from_this();
    // The state callback hears Pulling and then Refreshing within this one call. A begin still
    // waiting is absorbed, so the begin callback fires once.
    setState(State::Pulling);
    enterRefreshing();
    return true;
}

std::string PullRefreshView::describeExtra() const {
    // Indexed by the value of State, so the order must match the enum.
    static const char* names[] = {"normal", "pulling", "refreshing", "no-more-data"};
    return std::string(position_ == Position::Header ? "header " : "footer ") +
           names[static_cast<int>(state_)] + " \"" + statusText() + "\"" +
           (isArrowHidden() ? " arrow hidden" : "");
}

}  // namespace ui
