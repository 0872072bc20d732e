#pragma once
// The vehicle pages in the storyboard "Main": the vehicle-status page with its three child
// scenes and their prototype cells, and the warning switches. The app calls this after its
// placeholders are registered, so these replace them.

namespace ui {
class SceneRegistry;
}

void registerVehicleScenes(ui::SceneRegistry& storyboard);
