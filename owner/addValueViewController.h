#pragma once
// The data-card top-up: on load it opens the partner's top-up page for the profile's card in
// the system browser, with the signed query of connection/TopUpAddress. A scene of its own that
// no page opens; its web view stays unloaded. Without a profile or a card number it opens nothing.

#include <memory>
#include <string>
#include <string_view>

#include "ui/WebView.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class addValueViewController : public VQPage, public ui::WebViewDelegate {
  public:
    static constexpr const char* kSceneId = "addValueViewController";
    static constexpr const char* kCacheModelKey = "WebKitCacheModelPreferenceKey";

    std::weak_ptr<ui::WebView> webView;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    // Lower-case hex MD5 of the text's UTF-8 bytes.
    std::string md5(std::string_view text) const;

    void didStartLoad(ui::WebView&) override {}
    void didFinishLoad(ui::WebView&) override;
    void didFailLoad(ui::WebView&, const std::string& error) override;
};
