#pragma once
// The trip pages in the storyboard "Main": the driving-behaviour page, the statistics container
// and its day page, with their prototype rows.
// The app calls this after its placeholders are registered, so these replace them.

namespace ui {
class SceneRegistry;
}

void registerTripScenes(ui::SceneRegistry& storyboard);
