// The application's life events: going to the background and terminating save the user defaults
// to the disk without the app asking.
#include "ui/Application.h"

#include <gtest/gtest.h>

#include "foundation/Runtime.h"
#include "foundation/UserDefaults.h"
#include "support/TestRuntime.h"

namespace {

TEST(ApplicationTest, BackgroundAndTerminateSaveTheUserDefaults) {
    vtest::TestRuntime rt;
    auto& app = ui::Application::shared();
    struct Step {
        const char* key;
        void (ui::Application::*deliver)();
    };
    for (const Step& step : {Step{"beforeBackground", &ui::Application::deliverEnterBackground},
                             Step{"beforeTerminate", &ui::Application::deliverTerminate}}) {
        SCOPED_TRACE(step.key);
        fnd::defaults().set(step.key, 1);  // never synchronized by the app
        (app.*step.deliver)();
        rt.runtime().reopenDefaults();
        EXPECT_EQ(fnd::defaults().integerForKey(step.key), 1);
    }
}

}  // namespace
