#pragma once
// Registers the shell's own pages in the storyboard "Main": the three tab menus (in place of
// their placeholders), the not-logged-in page, and the code scanner by class name.

void registerMenuScenes();
