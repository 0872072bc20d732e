// Pins the shell's stored keys and deployment settings to the texts stored and deployment files
// rely on; the expected texts are typed apart from the headers.
#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "app/OpenViewController.h"
#include "support/KeyPins.h"

TEST(StoredKeys, ShellKeysAndSettings) {
    vtest::expectPinned({
        {OpenViewController::kSecondKey, "Second"},
        {OpenViewController::kAppVersionKey, "APP_VERSION"},
        {OpenViewController::kImgUrlKey, "imgUrl"},
        {appsettings::kShareRedirectAddress, "shareRedirectAddress"},
        {appsettings::kWeChatAppId, "weChatAppId"},
        {appsettings::kWeChatAppSecret, "weChatAppSecret"},
        {appsettings::kQqAppId, "qqAppId"},
        {appsettings::kQqAppKey, "qqAppKey"},
        {appsettings::kPushApiKey, "pushApiKey"},
    });
}
