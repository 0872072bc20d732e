/*
 * Sets up a web view with this page as its delegate, but passes the signed address to the system's
 * URL opener. Loading needs a stored profile, and the address is opened only if
 * topup::signedAddressForCard returns one.
 */
#include "owner/addValueViewController.h"

#include "connection/ProfileFile.h"
#include "connection/SHAHelper.h"
#include "connection/TopUpAddress.h"
#include "foundation/Device.h"
#include "foundation/UserDefaults.h"
#include "ui/Screen.h"

void addValueViewController::loadView() {
    VQPage::loadView();
    auto web = ui::WebView::create(ui::screen::bounds());
    web->setName("webView");
    auto self = this->self<addValueViewController>();
    web->setDelegate(std::static_pointer_cast<ui::WebViewDelegate>(self));
    view()->addSubview(web);
    webView = web;
}

void addValueViewController::viewDidLoad() {
    setbackbutton();
    const auto profile = ProfileFile::read();
    // The back button is already in place, so the page can be left without a profile too.
    if (!profile) return;
    // The address carries the signature; it is opened, never logged.
    if (auto address = topup::signedAddressForCard(fnd::stringMember(*profile, "cardNo")))
        fnd::urlOpener().open(*address);
}

std::string addValueViewController::md5(std::string_view text) const {
    return SHAHelper::md5Hex(text);
}

void addValueViewController::didFinishLoad(ui::WebView&) {
    fnd::defaults().set(kCacheModelKey, 0);
}

void addValueViewController::didFailLoad(ui::WebView& web, const std::string&) {
    web.reload();
}

void addValueViewController::viewWillDisappear(bool) {
    // The cache is shared, so clearing it affects other web views as well.
    ui::WebView::clearSharedUrlCache();
}
