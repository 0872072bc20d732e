#pragma once
// The account's form pages in the storyboard "Main": registration, password recovery, and the
// phone, e-mail and single-field editors (by scene id; the single-field editor by class name).
// The app calls this after the login pages are registered, so these replace the placeholders.

namespace ui {
class SceneRegistry;
}

void registerAccountFormScenes(ui::SceneRegistry& storyboard);
