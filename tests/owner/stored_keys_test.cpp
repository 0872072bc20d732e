// Pins the owner pages' own deployment setting to the text the deployment files use.
#include <gtest/gtest.h>

#include "owner/VQRescueController.h"

TEST(StoredKeys, RescueHotlineSetting) {
    EXPECT_STREQ(VQRescueController::kHotlineSetting, "rescueHotline");
}
