#pragma once
// Registers the dealer pages by class name; called by the app after its placeholders, so a
// real page replaces a placeholder of the same name.

void registerDealerScenes();
