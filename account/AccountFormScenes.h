#pragma once
// The account's form pages in the storyboard "Main": registration, password recovery, and the
// phone, e-mail and single-field editors (by scene id; the single-field editor by class name).
// The app calls this after the login pages are registered, so these replace the placeholders.
// `scanner` makes the code scanner the registration page presents for its VIN field.

#include <functional>
#include <memory>

#include "ui/Page.h"

namespace ui {
class SceneRegistry;
}

using CodeScannerFactory = std::function<ui::PagePtr(const ui::PagePtr& opener)>;

void registerAccountFormScenes(ui::SceneRegistry& storyboard, CodeScannerFactory scanner = {});
