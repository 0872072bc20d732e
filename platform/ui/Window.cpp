/*
 * Keeps a content view as large as the window for the root page's view, and treats its other
 * direct subviews as overlays. Changing the root sends appearance calls only while the window is
 * visible; a root set on a hidden window gets them from makeKeyAndVisible. Which window is key is
 * known to the shared application, not stored here.
 */
#include "ui/Window.h"

#include <algorithm>

#include "ui/Application.h"

namespace ui {

Window::Window(Rect frame) : View(frame) {}

void Window::setUp() {
    View::setUp();
    // A new window stays hidden until it is made key and visible.
    setHidden(true);
    content_ = View::create(bounds());
    content_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    content_->setName("windowContent");
    addSubview(content_);
}

void Window::layoutSubviews() {
    View::layoutSubviews();
    content_->setFrame(bounds());
    for (const auto& v : content_->subviews()) v->setFrame(bounds());
}

std::string Window::describeExtra() const {
    std::string out;
    if (isKeyWindow()) out = "key";
    if (level_ != kLevelNormal)
        out += (out.empty() ? "" : " ") + std::string("level ") + std::to_string(int(level_));
    return out;
}

// The old page leaves completely, host window included, before the new one is attached. Setting
// the same page again does nothing, and null leaves the window without a root.
void Window::setRootViewController(const PagePtr& page) {
    if (page == root_) return;
    finishPendingTransitions();
    auto self = this->self<Window>();
    auto old = root_;
    const bool visible = !isHidden();
    if (old) {
        if (visible) old->beginAppearanceTransition(false, false);
        // Asking isViewLoaded first avoids calling view() on a page that has no view yet.
        if (old->isViewLoaded()) old->view()->removeFromSuperview();
        if (visible) old->endAppearanceTransition();
        old->setHostWindow({});
    }
    root_ = page;
    if (!page) return;
    page->setHostWindow(self);
    page->view()->setFrame(bounds());
    content_->insertSubview(page->view(), 0);
    if (visible) {
        page->beginAppearanceTransition(true, false);
        page->endAppearanceTransition();
    }
}

void Window::makeKeyAndVisible() {
    auto self = this->self<Window>();
    // Comes before the early return, so a window already visible still becomes key.
    Application::shared().attachWindow(self, true);
    if (!isHidden()) return;
    setHidden(false);
    // A root already on screen must not get a second appearance.
    if (root_ && !root_->isOnScreen()) {
        root_->beginAppearanceTransition(true, false);
        root_->endAppearanceTransition();
    }
}

void Window::makeKeyWindow() {
    Application::shared().attachWindow(self<Window>(), true);
}

bool Window::isKeyWindow() const {
    return Application::shared().keyWindow().get() == this;
}

std::vector<ViewPtr> Window::overlays() const {
    std::vector<ViewPtr> out;
    for (const auto& v : subviews())
        if (v != content_) out.push_back(v);
    return out;
}

PagePtr Window::topPage() const {
    return root_ ? root_->topmostPresented() : nullptr;
}

// Lists front to back: if root A presents B and overlays X, then Y were added, the result is Y, X,
// B, A.
std::vector<std::string> Window::zOrder() const {
    std::vector<std::string> out;
    auto ov = overlays();
    for (auto it = ov.rbegin(); it != ov.rend(); ++it)
        out.push_back((*it)->className() + ((*it)->name().empty() ? "" : " \"" + (*it)->name() + "\""));
    std::vector<PagePtr> chain;
    for (auto p = root_; p; p = p->presentedViewController()) chain.push_back(p);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) out.push_back((*it)->className());
    return out;
}

ViewPtr currentFirstResponder() {
    auto w = Application::shared().keyWindow();
    return w ? w->firstResponder() : nullptr;
}

}  // namespace ui
