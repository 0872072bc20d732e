// The not-logged-in page: its call button dials the hotline setting.
#include <gtest/gtest.h>

#include "app/MainStoryboard.h"
#include "app/unLoginViewController.h"
#include "connection/DeploymentKeys.h"
#include "foundation/Deployment.h"
#include "foundation/Device.h"
#include "support/TestRuntime.h"
#include "ui/Driver.h"
#include "ui/SceneRegistry.h"

namespace {

TEST(UnLogin, CallButtonIsStyledAndDialsTheHotline) {
    vtest::TestRuntime rt;
    ui::Driver driver;
    registerMainStoryboard();
    // The opener is shared, so addresses left from earlier are cleared first. The exact comparison
    // at the end then sees only what this test opened.
    fnd::urlOpener().clear();
    auto page =
        ui::SceneRegistry::named("Main")->instantiateViewControllerWithIdentifier("unLoginViewController");
    ASSERT_TRUE(page);
    driver.showRoot(page);
    driver.settle();
    // The button is taken through the page's own accessor for the style checks, while the tap
    // below finds it by name.
    auto button = std::dynamic_pointer_cast<unLoginViewController>(page)->phoneNo();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->layer()->borderColor(), ui::Color::rgb255(0, 0, 255));
    EXPECT_EQ(button->layer()->borderWidth(), 1);
    EXPECT_EQ(button->layer()->cornerRadius(), 5);
    EXPECT_TRUE(button->clipsToBounds());

    ASSERT_TRUE(driver.tap("phoneNo").ok);
    EXPECT_EQ(fnd::urlOpener().opened(),
              std::vector<std::string>{"tel://" + fnd::setting(deployment::kServiceHotline)});
}

}  // namespace
