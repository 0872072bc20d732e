#pragma once
// The home page's skin, splash and animated-image packages: the version query and its reply,
// the downloads (each installed and recorded by its own completion), the skin's images over
// the page and the animated image after the splash.

#include <memory>
#include <string>

#include "connection/defaultScoketDelegate.h"
#include "foundation/Value.h"
#include "home/SkinPackages.h"
#include "net/HttpClient.h"
#include "ui/Gestures.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"

class HomePackages : public std::enable_shared_from_this<HomePackages> {
  public:
    // `root` is the page's view, `scroll` its scroll view; replies go to `replies` (the page).
    void attach(std::weak_ptr<ui::View> root, std::weak_ptr<ui::ScrollView> scroll,
                std::weak_ptr<defaultScoketDelegate> replies);

    void downLoadPics();
    void packagesReply(const fnd::Bytes& body);
    void startDownload(const std::string& url, home::Package package, const std::string& version);
    // The skin's small monkey and its floating image over the panel (the bar buttons are the page's).
    void addSmallMonkey();
    static ui::ImagePtr reSizeImage(const ui::ImagePtr& image, ui::Size size);
    void removeTopImageViewFromSuperView();
    void addNotification();
    void addGif();
    void addTopGif();
    void removeGifImageViewFromSuperView(ui::GestureRecognizer& tap);

    fnd::Value downLoadDic = fnd::Value::object();
    net::HttpTaskPtr downloadTask;  // the latest download
    int downloadsRunning = 0;
    std::weak_ptr<ui::ImageView> topImageView;

  private:
    std::weak_ptr<ui::View> root_;
    std::weak_ptr<ui::ScrollView> scroll_;
    std::weak_ptr<defaultScoketDelegate> replies_;
};

// A file of the installed skin.
std::string skinFile(const char* name);
