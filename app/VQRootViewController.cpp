/*
 * Assembles the tab bar root and puts the skin's icons on it. create() joins the root and its tab
 * bar controller, loadView builds the four stacks and hands them over, and viewDidLoad then loads
 * one icon per tab and sets it through setItemImage. All of them share the order of tabs(), so an
 * index means the same tab throughout.
 */
#include "app/VQRootViewController.h"

#include "app/TSTabBar.h"
#include "foundation/Files.h"
#include "foundation/Format.h"
#include "ui/Color.h"
#include "ui/SceneRegistry.h"

std::string skinFolderPath() {
    // The closing slash is needed because viewDidLoad appends the file name directly.
    return fnd::format("%@/skinVer/", fnd::cachesDirectory());
}

const std::vector<VQRootViewController::Tab>& VQRootViewController::tabs() {
    static const std::vector<Tab> list{
        {"首页", "HomePageViewController", "sy25.png"},
        {"爱车", "VQCarController", "sy26.png"},
        {"预约查询", "VQQueryController", "sy27.png"},
        {"我的", "VQMyController", "sy28.png"},
    };
    return list;
}

// The delegate is set here rather than in a constructor because it needs the shared pointer to the
// finished root.
std::shared_ptr<VQRootViewController> VQRootViewController::create() {
    auto root = std::make_shared<VQRootViewController>();
    root->addChildViewController(root->tabBarController_);
    root->tabBarController_->setDelegate(root);
    return root;
}

void VQRootViewController::loadView() {
    Page::loadView();
    // Must come before setViewControllers, which receives a copy of the list filled here.
    initControllers();
    auto& tbc = *tabBarController_;
    tbc.view()->setFrame(view()->bounds());
    tbc.view()->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    tbc.tabBar()->setBarStyle(ui::TabBar::Style::Default);
    tbc.setViewControllers(std::vector<ui::PagePtr>(controllersArray_.begin(), controllersArray_.end()));
    tbc.tabBar()->setTintColor(ui::Color::rgb255(255, 0, 0));
    tbc.setSelectedIndex(0);
    view()->addSubview(tbc.view());
    tabBarController_->didMoveToParentViewController(this);
}

void VQRootViewController::viewDidLoad() {
    const auto folder = skinFolderPath();
    for (size_t i = 0; i < tabs().size(); ++i) {
        auto image = ui::Image::fromFile(folder + tabs()[i].skinImage);
        setItemImage(image, image, tabs()[i].title, static_cast<long>(i));
    }
}

void VQRootViewController::initControllers() {
    auto storyboard = ui::SceneRegistry::named("Main");
    // Emptied first, so a second call replaces the stacks instead of adding four more.
    controllersArray_.clear();
    for (const auto& tab : tabs()) {
        auto page = storyboard->instantiateViewControllerWithIdentifier(tab.sceneId);
        // A missing scene still gets its tab, so the order of the four stays.
        if (!page) page = std::make_shared<ui::Page>();
        page->setTitle(tab.title);
        controllersArray_.push_back(ui::NavigationStack::create(page));
    }
}

void VQRootViewController::setItemImage(const ui::ImagePtr& image, const ui::ImagePtr& highlightedImage,
                                        const std::string& title, long index) {
    if (index < 0 || index >= static_cast<long>(controllersArray_.size())) return;
    // Starts from a fresh item, so nothing of the stack's previous one carries over.
    ui::TabBarItem item;
    item.title = title;
    TSTabBar::setImage(item, image, highlightedImage);
    controllersArray_[static_cast<size_t>(index)]->setTabBarItem(item);
}
