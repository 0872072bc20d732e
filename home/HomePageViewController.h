#pragma once
// PLACEHOLDER PAGE: a minimal stand-in for the home page until the home module is built. It is
// the page of tab 0 with its tile scroll view `myscrollView`, sets its tab images, and answers
// the forced logout's request to stop its refresh indicator.

#include <memory>

#include "connection/defaultScoketDelegate.h"
#include "ui/Page.h"
#include "ui/ScrollView.h"

class HomePageViewController : public ui::Page, public defaultScoketDelegate {
  public:
    static constexpr const char* kSceneId = "HomePageViewController";

    // The paged scroll view of the menu tiles (outlet "myscrollView").
    std::weak_ptr<ui::ScrollView> myscrollView;

    void loadView() override;
    void viewDidLoad() override;

    // The stand-in has no pull-to-refresh control yet; this flag plays its refresh animation.
    bool isRefreshing() const { return refreshing_; }
    void beginRefreshing() { refreshing_ = true; }
    void endRefreshing() { refreshing_ = false; }

    void getData(const fnd::Bytes&, long, long, long) override {}
    void error(const net::SocketError&) override {}
    void readTimeOut() override {}
    void writeTimeOut() override {}

  private:
    std::shared_ptr<ui::ScrollView> scrollView_;
    bool refreshing_ = false;
};

// Registers the home scene in the storyboard "Main" and the forced logout's refresh stop.
void registerHomeScenes();
