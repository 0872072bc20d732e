#pragma once
// The web engine of the web views: pages fetched over HTTP with the platform's client and read
// with libxml2's HTML parser into what the view shows (title, lines, links). No script runs and
// nothing but the page itself is fetched (pictures show their words).
//
// Outcomes as on a phone: a page that came finishes the load, also with an HTTP error status
// (the server's page is shown); a refused connection, a time-out, a URL that is not http or
// https, or a network forced off (the host's --offline) fails it.

#include <memory>
#include <string>
#include <string_view>

#include "ui/WebView.h"

namespace kits {

// The page in HTML bytes: its title, its lines in reading order (headings, paragraphs, list
// items with a bullet, table rows with their cells apart, pictures by their alt text) and links
// resolved against `baseUrl` (only http, https, tel and mailto links stay links). Blanks are
// collapsed as a browser does. `encoding`: the bytes' charset; empty: UTF-8.
ui::WebPage readWebPage(std::string_view html, const std::string& baseUrl, const std::string& encoding = {});

// The engine over net's HTTP client.
std::shared_ptr<ui::WebEngine> httpWebEngine();
// Installs it for every web view of the runtime (the app host does; tests may).
void installWebEngine();

}  // namespace kits
