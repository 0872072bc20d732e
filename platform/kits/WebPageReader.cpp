/*
 * Turns HTML into a title and plain lines of text, each made of runs that may carry a link.
 * readWebPage parses with libxml2, then a Reader walks the tree depth first and gathers text in
 * one current line. Block elements, breaks and pictures with a description close that line, which
 * joins the page if it holds words. The Reader copies the text it keeps, so the tree can be freed
 * before the page is taken.
 */
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>
#include <libxml/uri.h>

#include <cstring>
#include <limits>

#include "foundation/Text.h"
#include "kits/WebPages.h"

// The page reader alone (libxml2 and the page's plain types), so the fuzz build can take it
// without the HTTP client and the toolkit.
namespace kits {

namespace {

constexpr const char* kBulletMark = "•";
constexpr const char* kBullet = "• ";
// A page longer than this many lines shows its first ones.
constexpr size_t kMaxLines = 2000;

bool named(const xmlNode* n, const char* name) {
    return n->name && xmlStrcasecmp(n->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

bool namedAny(const xmlNode* n, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (named(n, name)) return true;
    return false;
}

std::string attribute(const xmlNode* n, const char* name) {
    xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(name));
    if (!v) return {};
    // xmlGetProp hands over an allocated string, so it is copied and freed here. A missing
    // attribute and an empty one both come out as an empty string.
    std::string out(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return out;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Runs of blanks become one blank, as a browser shows text.
std::string collapse(std::string_view s) {
    std::string out;
    // A run of blanks is only remembered here and written before the next character, or once at
    // the end. Edge blanks survive as one, so words in neighbouring nodes stay apart.
    bool blank = false;
    for (char c : s) {
        if (isBlank(c)) {
            blank = true;
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
    }
    if (blank) out += ' ';
    return out;
}

std::string trimmed(std::string s) {
    while (!s.empty() && isBlank(s.back())) s.pop_back();
    size_t start = 0;
    while (start < s.size() && isBlank(s[start])) ++start;
    return s.substr(start);
}

// The link's address resolved against the base; empty when it is not one a person can follow
// (a script, an unknown scheme, nothing).
std::string resolveLink(const std::string& href, const std::string& base) {
    const std::string h = trimmed(href);
    if (h.empty()) return {};
    // A relative address is joined to the base; without a base it stays relative, has no scheme
    // and is refused below.
    xmlChar* built = xmlBuildURI(reinterpret_cast<const xmlChar*>(h.c_str()),
                                 base.empty() ? nullptr : reinterpret_cast<const xmlChar*>(base.c_str()));
    if (!built) return {};
    std::string url(reinterpret_cast<const char*>(built));
    xmlFree(built);
    xmlURIPtr uri = xmlParseURI(url.c_str());
    if (!uri) return {};
    std::string scheme = uri->scheme ? fnd::toLowerAscii(uri->scheme) : std::string();
    // Web addresses need a host as well, while tel and mailto have none. This must be worked out
    // before xmlFreeURI, since it reads the parsed fields.
    const bool web = (scheme == "http" || scheme == "https") && uri->server && *uri->server;
    xmlFreeURI(uri);
    if (web || scheme == "tel" || scheme == "mailto") return url;
    return {};
}

// Holds the state of one walk: the line being built in line_ and, in href_, the link that new runs
// take. Call take() once, after walk(), because it moves the page out.
class Reader {
  public:
    explicit Reader(std::string base) : base_(std::move(base)) {}

    ui::WebPage take() {
        // Text outside any block element has nothing else to close its line.
        endLine();
        page_.title = trimmed(collapse(page_.title));
        return std::move(page_);
    }

    void walk(const xmlNode* n) {
        for (; n; n = n->next) {
            if (page_.lines.size() >= kMaxLines) return;
            if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
                text(reinterpret_cast<const char*>(n->content));
                continue;
            }
            if (n->type != XML_ELEMENT_NODE) continue;
            element(n);
        }
    }

  private:
    void element(const xmlNode* n) {
        if (namedAny(n, {"script", "style", "template", "noscript", "head", "iframe", "object", "svg"})) {
            if (named(n, "head")) titleIn(n->children);
            return;
        }
        if (named(n, "title")) {
            titleIn(n);
            return;
        }
        // The attribute's presence is enough, whatever its value, and the whole subtree is
        // skipped.
        if (xmlHasProp(n, reinterpret_cast<const xmlChar*>("hidden"))) return;
        if (named(n, "br")) {
            endLine();
            return;
        }
        if (named(n, "img")) {
            picture(attribute(n, "alt"));
            return;
        }
        if (named(n, "a")) {
            const std::string before = href_;
            const std::string url = resolveLink(attribute(n, "href"), base_);
            // An unusable address leaves the outer link in force, and the children are walked
            // anyway, so the words still show. The earlier link is put back afterwards for the
            // text that follows.
            if (!url.empty()) href_ = url;
            walk(n->children);
            href_ = before;
            return;
        }
        const bool heading = namedAny(n, {"h1", "h2", "h3", "h4", "h5", "h6"});
        const bool block =
            heading ||
            namedAny(n, {"p",      "div",        "li",      "tr",     "dt",     "dd",     "blockquote",
                         "pre",    "section",    "article", "header", "footer", "nav",    "table",
                         "ul",     "ol",         "dl",      "form",   "hr",     "main",   "aside",
                         "figure", "figcaption", "caption", "body",   "html",   "address"});
        if (!block) {
            // Cells of a row stand apart; other inline elements just hold text.
            if (namedAny(n, {"td", "th"}) && !line_.runs.empty()) text(" ");
            walk(n->children);
            return;
        }
        // A block closes the line before and after itself: a div holding "one", a paragraph "two"
        // and then "three" gives three lines. This call must come before the kind and the bullet
        // are set, since endLine() resets line_.
        endLine();
        if (heading) line_.kind = ui::WebLine::Kind::Heading;
        // The bullet ends in a blank, so text() drops a blank that opens the item.
        if (named(n, "li")) append(kBullet);
        walk(n->children);
        endLine();
    }

    // The first title's text; nothing else of the head shows.
    void titleIn(const xmlNode* n) {
        // Gets either the head's children or a title node itself. Text is joined raw here and
        // tidied in take().
        for (; n; n = n->next) {
            if (n->type != XML_ELEMENT_NODE || !named(n, "title") || !page_.title.empty()) continue;
            for (const xmlNode* t = n->children; t; t = t->next)
                if (t->type == XML_TEXT_NODE && t->content)
                    page_.title += reinterpret_cast<const char*>(t->content);
        }
    }

    void text(const char* raw) {
        if (!raw) return;
        // Each node is collapsed alone, so "a " followed by " b" would show two blanks; the test
        // below removes the second.
        std::string s = collapse(raw);
        if (s.empty()) return;
        // A blank at the start of a line, or after a blank, shows nothing.
        if (s.front() == ' ' && (line_.runs.empty() || endsBlank())) s.erase(0, 1);
        if (s.empty()) return;
        append(s);
    }

    bool endsBlank() const {
        for (auto it = line_.runs.rbegin(); it != line_.runs.rend(); ++it)
            if (!it->text.empty()) return it->text.back() == ' ';
        return true;
    }

    void append(const std::string& s) {
        // Text under the same link joins the last run, so a bold word does not split a sentence; a
        // new run starts only where the link changes.
        if (!line_.runs.empty() && line_.runs.back().href == href_)
            line_.runs.back().text += s;
        else
            line_.runs.push_back({s, href_});
    }

    void picture(const std::string& alt) {
        const std::string words = trimmed(collapse(alt));
        // A picture without a description is left out and does not break the line around it.
        if (words.empty()) return;
        endLine();
        line_.kind = ui::WebLine::Kind::Image;
        line_.runs.push_back({words, href_});
        endLine();
    }

    void endLine() {
        // Blanks at the end of the line show nothing; runs left empty go.
        while (!line_.runs.empty()) {
            auto& last = line_.runs.back().text;
            while (!last.empty() && last.back() == ' ') last.pop_back();
            if (!last.empty()) break;
            line_.runs.pop_back();
        }
        bool words = false;
        // The loop above has already cut the blank from a lone bullet, hence the comparison with
        // the bare mark. An empty list item thus leaves no line.
        for (const auto& r : line_.runs)
            if (!r.text.empty() && r.text != kBulletMark) words = true;
        if (words && page_.lines.size() < kMaxLines) page_.lines.push_back(std::move(line_));
        // The reset also happens for a dropped line, so its heading or image kind does not pass to
        // the next one.
        line_ = {};
    }

    std::string base_;
    ui::WebPage page_;
    ui::WebLine line_;
    std::string href_;
};

}  // namespace

ui::WebPage readWebPage(std::string_view html, const std::string& baseUrl, const std::string& encoding) {
    // The parser takes its length as an int, so a larger input gives an empty page instead of a
    // wrapped size.
    if (html.empty() || html.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return {};
    // Broken markup is repaired where possible, without error output or network access. The
    // encoding declared inside the page is ignored, so the caller's encoding decides, or UTF-8
    // when that is empty.
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET |
                        HTML_PARSE_IGNORE_ENC;
    htmlDocPtr doc = htmlReadMemory(html.data(), static_cast<int>(html.size()),
                                    baseUrl.empty() ? nullptr : baseUrl.c_str(),
                                    encoding.empty() ? "UTF-8" : encoding.c_str(), options);
    if (!doc) return {};
    Reader reader(baseUrl);
    reader.walk(xmlDocGetRootElement(doc));
    xmlFreeDoc(doc);
    return reader.take();
}

}  // namespace kits
