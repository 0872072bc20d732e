// Pins the trip pages' own deployment setting to the text the deployment files use.
#include <gtest/gtest.h>

#include "trip/TripSharing.h"

TEST(StoredKeys, ProductNameSetting) {
    EXPECT_STREQ(trip::kProductNameSetting, "productName");
}
