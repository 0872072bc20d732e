/*
 * Hands first-responder status from one view to another through the window that records it.
 */
#include "ui/Responder.h"

#include "ui/Application.h"
#include "ui/Window.h"

namespace ui {

namespace {
std::shared_ptr<Window> windowOf(View& view) {
    return std::dynamic_pointer_cast<Window>(view.window());
}
}  // namespace

bool takeFirstResponder(View& view) {
    auto w = windowOf(view);
    if (!w) return false;
    auto current = w->firstResponder();
    if (current.get() == &view) return true;
    // The current responder is asked first; if it refuses, the window's record is left as it is.
    if (current && !current->resignFirstResponder()) return false;
    w->setFirstResponder(view.shared_from_this());
    return true;
}

void dropFirstResponder(View& view) {
    // The view's own window is cleared directly, so this does not depend on the application
    // listing it.
    if (auto w = windowOf(view)) w->clearFirstResponder(&view);
    // A view that left its window still must not stay anyone's first responder.
    for (auto& w : Application::shared().windows()) w->clearFirstResponder(&view);
}

bool isKeyboardShown() {
    for (auto& w : Application::shared().windows())
        if (w->firstResponder()) return true;
    return false;
}

}  // namespace ui
