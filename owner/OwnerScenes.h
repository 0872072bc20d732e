#pragma once
// Registers the owner pages: scenes, the details segue and its prototype row, and the pages
// opened by class name. Called by the app after its placeholders, so a real page replaces a
// placeholder of the same name.

namespace ui {
class SceneRegistry;
}

void registerOwnerScenes(ui::SceneRegistry& storyboard);
