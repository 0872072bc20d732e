#include "home/HomePageViewController.h"

#include <typeinfo>

#include "connection/HomePageHook.h"
#include "ui/Image.h"
#include "ui/NavigationStack.h"
#include "ui/SceneRegistry.h"

void HomePageViewController::loadView() {
    Page::loadView();
    scrollView_ = ui::ScrollView::create(view()->bounds());
    scrollView_->setName("myscrollView");
    view()->addSubview(scrollView_);
    myscrollView = scrollView_;
}

void HomePageViewController::viewDidLoad() {
    auto nav = navigationController();
    if (!nav) return;
    auto item = nav->tabBarItem();
    item.setImage(ui::Image::named("首页.png"));
    item.setSelectedImage(ui::Image::named("首页-点击.png"));
    nav->setTabBarItem(item);
}

void registerHomeScenes() {
    ui::SceneRegistry::named("Main")->registerScene<HomePageViewController>(HomePageViewController::kSceneId);
    setHomePageRefreshStopper([](const std::shared_ptr<defaultScoketDelegate>& page) {
        // That exact class only: a subclass of the home page keeps its refresh running.
        if (!page || typeid(*page) != typeid(HomePageViewController)) return false;
        auto home = std::dynamic_pointer_cast<HomePageViewController>(page);
        if (home && home->myscrollView.lock()) home->endRefreshing();
        return true;
    });
}
