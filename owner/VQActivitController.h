#pragma once
// "活动查看" and the message kinds' pages: the member web site's message list of one kind for
// the user and city, with a spinner while it loads (stopped after five seconds in any case).

#include <memory>
#include <string>

#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/WebView.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class VQActivitController : public VQPage, public ui::WebViewDelegate {
  public:
    static constexpr double kSpinnerLimit = 5;

    // 1 to 4 a kind; 0 (not set) the activities.
    int msgType = 0;
    std::string currentCity;
    std::shared_ptr<ui::WebView> webView;
    std::weak_ptr<ui::ActivityIndicator> MYactivity;

    void viewDidLoad() override;
    void backTolast() override;

    void didStartLoad(ui::WebView&) override;
    void didFinishLoad(ui::WebView&) override;
    void didFailLoad(ui::WebView&, const std::string& error) override;

  private:
    void stopSpinner();
};
