// Pins the home page's stored package keys to the texts stored files rely on; the expected texts
// are typed apart from the header.
#include <gtest/gtest.h>

#include "home/SkinPackages.h"
#include "support/KeyPins.h"

TEST(StoredKeys, SkinPackages) {
    vtest::expectPinned({
        {home::kSkinVerKey, "skinVer"},
        {home::kSplashVerKey, "splashVer"},
        {home::kGifVerKey, "gifVer"},
        {home::kDisplayedGifKey, "isDisplayGif"},
    });
}
