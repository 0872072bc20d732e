#pragma once
// The account pages in the storyboard "Main": the login page, the password change page and the
// personal information page (by scene id and by class name). The app calls this after its
// placeholders are registered, so these replace them.

namespace ui {
class SceneRegistry;
}

void registerAccountScenes(ui::SceneRegistry& storyboard);
