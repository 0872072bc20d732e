#pragma once
// A tab bar controller: owns its pages, shows the selected one above the tab bar, loads a page
// only when it is first selected. The bar hides while the selected stack's top page hides it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Page.h"

namespace ui {

class TabBarController;

class TabBarControllerDelegate {
  public:
    virtual ~TabBarControllerDelegate() = default;
    virtual bool tabBarControllerShouldSelectViewController(TabBarController& /*tbc*/, Page& /*page*/) {
        return true;
    }
    virtual void tabBarControllerDidSelectViewController(TabBarController& /*tbc*/, Page& /*page*/) {}
};

class TabBar : public View {
  public:
    enum class Style { Default, Black };
    using View::View;
    Style barStyle() const { return style_; }
    void setBarStyle(Style s) { style_ = s; }
    std::optional<Color> barTintColor() const { return barTint_; }
    void setBarTintColor(std::optional<Color> c) { barTint_ = c; }
    // Internal: the controller shows its pages' items here.
    void show(std::vector<TabBarItem> items, int selected);
    const std::vector<TabBarItem>& items() const { return items_; }
    int selectedIndex() const { return selected_; }
    std::string describeExtra() const override;

  private:
    Style style_ = Style::Default;
    std::optional<Color> barTint_;
    std::vector<TabBarItem> items_;
    int selected_ = -1;
};

class TabBarController : public Page {
  public:
    static constexpr double kTabBarHeight = 49;

    TabBarController();
    static std::shared_ptr<TabBarController> create() { return std::make_shared<TabBarController>(); }

    void loadView() override;
    bool forwardsChildAppearance() const override { return false; }
    std::vector<PagePtr> appearanceChildren() const override;

    const std::vector<PagePtr>& viewControllers() const { return pages_; }
    // Selects the first page when nothing valid is selected.
    void setViewControllers(std::vector<PagePtr> pages, bool animated = false);
    int selectedIndex() const { return selected_; }
    PagePtr selectedViewController() const;
    // A selection made in code: the receiver hears nothing.
    void setSelectedIndex(int index);
    // A finger on a tab: asks and tells the receiver. False when refused or out of range.
    bool selectTabByUser(int index);

    std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<TabBarControllerDelegate>& d) { delegate_ = d; }

    const std::shared_ptr<TabBar>& tabBar() const { return tabBar_; }
    // Hidden by code, or because the selected stack's top page hides the bottom bar.
    bool isTabBarHidden() const;
    void setTabBarHidden(bool h);
    // Internal: stacks call this when their top changes.
    void refreshTabBar();

  protected:
    void layoutContent() override;

  private:
    void switchTo(int index);
    std::vector<PagePtr> pages_;
    int selected_ = -1;
    bool codeHidden_ = false;
    std::weak_ptr<TabBarControllerDelegate> delegate_;
    std::shared_ptr<TabBar> tabBar_;
};

using TabBarControllerPtr = std::shared_ptr<TabBarController>;

}  // namespace ui
