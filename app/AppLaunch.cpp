#include "app/AppLaunch.h"

#include "app/JournalUploader.h"
#include "app/MainStoryboard.h"
#include "ui/SceneRegistry.h"
#include "widgets/Presenters.h"

std::shared_ptr<AppDelegate> launchApplication(const fnd::Value& options) {
    widgets::installPresenters();
    registerMainStoryboard();
    auto& app = ui::Application::shared();
    auto delegate = std::make_shared<AppDelegate>();
    JournalUploader::installBackgroundUpload(*delegate);
    app.setDelegate(delegate);

    auto window = ui::Window::create();
    delegate->window = window;

    app.deliverLaunch(options);
    // Setting a root loads its page at once, and the launch page starts its requests as it loads:
    // it waits until the start-up has registered the server addresses. With a skin the start-up
    // has put its own window in place and shown it already, and the launch page never loads.
    if (delegate->window == window) {
        window->setRootViewController(ui::SceneRegistry::named("Main")->instantiateInitialViewController());
        window->makeKeyAndVisible();
    } else if (delegate->window && !delegate->window->isKeyWindow()) {
        delegate->window->makeKeyAndVisible();
    }
    return delegate;
}
