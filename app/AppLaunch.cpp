#include "app/AppLaunch.h"

#include "app/JournalUploader.h"
#include "app/MainStoryboard.h"
#include "ui/SceneRegistry.h"

std::shared_ptr<AppDelegate> launchApplication(const fnd::Value& options) {
    registerMainStoryboard();
    auto& app = ui::Application::shared();
    auto delegate = std::make_shared<AppDelegate>();
    JournalUploader::installBackgroundUpload(*delegate);
    app.setDelegate(delegate);

    auto window = ui::Window::create();
    window->setRootViewController(ui::SceneRegistry::named("Main")->instantiateInitialViewController());
    delegate->window = window;

    app.deliverLaunch(options);
    // With a skin the start-up has put its own window in place and shown it already.
    if (delegate->window && !delegate->window->isKeyWindow()) delegate->window->makeKeyAndVisible();
    return delegate;
}
