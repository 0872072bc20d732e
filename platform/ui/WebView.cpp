/*
 * Loads pages through the runtime's engine, lays their text out in a wrapped column and draws it.
 * The public load calls meet in begin, which asks the delegate, raises generation_ and starts the
 * work; the outcome returns through complete, which drops it unless that load is still the current
 * one and running. show then stores the page, and layout, drawing, tapping and describing share
 * the pieces cached for the current width. The delegate hears of a start before a finish or
 * failure, because complete, finishLoad and failLoad first flush a start still pending.
 */
#include "ui/WebView.h"

#include <algorithm>
#include <atomic>

#include "foundation/Device.h"
#include "foundation/RunLoop.h"
#include "foundation/Runtime.h"
#include "ui/Drawing.h"
#include "ui/Rasterizer.h"
#include "ui/Text.h"

namespace ui {

namespace {
// Counted for the whole process, while the engine belongs to one runtime.
std::atomic<int> cacheClears{0};

constexpr double kMargin = 8;
constexpr double kLineGap = 8;
// The most page lines `describe` lists.
constexpr size_t kDescribedLines = 6;

const Color kLinkColor = Color::rgb255(0, 102, 204);
const Color kPictureColor = Color::rgb255(128, 128, 128);

// Attached to the runtime, so its web views share one engine; without a runtime setEngine drops
// its argument and engine gives null.
struct EngineSlot {
    std::shared_ptr<WebEngine> engine;
};

// Compares what stands before the first colon in any letter case: "TEL:123" is a dial, "123" is
// not.
bool isDial(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "tel" || scheme == "telprompt";
}

// Layout measures and drawRect paints with this one choice, so the widths fit the glyphs; a
// negative line is the title.
Font fontFor(int line, WebLine::Kind kind) {
    if (line < 0) return Font::boldSystem(20);
    return kind == WebLine::Kind::Heading ? Font::boldSystem(18) : Font::system(15);
}

// Where a line may break: a word of ASCII letters stays whole, a blank is a unit of its own,
// and every other character (CJK) stands alone.
std::vector<std::string> breakUnits(const std::string& text) {
    std::vector<std::string> units;
    std::u32string chars = text::decode(text);
    std::u32string word;
    auto flush = [&] {
        if (!word.empty()) units.push_back(text::encode(word));
        word.clear();
    };
    // "Hi 中文" gives "Hi", " ", "中", "文"; tabs and newlines come out as plain blanks.
    for (char32_t c : chars) {
        if (c == U' ' || c == U'\t' || c == U'\n') {
            flush();
            units.push_back(" ");
        } else if (c < 0x80) {
            word += c;
        } else {
            flush();
            units.push_back(text::encode(std::u32string(1, c)));
        }
    }
    flush();
    return units;
}

// Lines wrap by the widths the screen draws: the measurer's table would let a line of wide
// glyphs run past the column.
double drawnWidth(const std::string& unit, const Font& font) {
    double w = 0;
    for (char32_t c : text::decode(unit)) w += raster::drawnAdvance(c, font);
    return w;
}

}  // namespace

std::string WebLine::text() const {
    std::string out;
    for (const auto& r : runs) out += r.text;
    return out;
}

std::vector<WebLink> WebPage::links() const {
    std::vector<WebLink> out;
    for (const auto& line : lines)
        for (const auto& run : line.runs)
            if (!run.href.empty()) out.push_back({run.text, run.href});
    return out;
}

std::vector<WebPiece> layoutWebPage(const WebPage& page, double width) {
    std::vector<WebPiece> out;
    // Width 320 leaves a column of 304; below a width of 36 nothing is laid out.
    const double column = width - 2 * kMargin;
    if (column < 20) return out;
    double y = kMargin;
    // One line of the page (or the title, line -1) wrapped into pieces.
    auto place = [&](int index, WebLine::Kind kind, const std::vector<WebRun>& runs) {
        const Font font = fontFor(index, kind);
        const double height = text::lineHeight(font);
        double x = 0;
        bool any = false;
        for (const auto& run : runs) {
            // Null at the start of each run, so a piece never mixes two link targets. It points at
            // the last element of out and is set again after push_back, which may move the
            // elements.
            WebPiece* open = nullptr;
            for (auto& unit : breakUnits(run.text)) {
                const bool blank = unit == " ";
                if (blank && x == 0) continue;
                const double w = drawnWidth(unit, font);
                // At x 290 in a column of 304, a word 20 wide wraps. The x > 0 test leaves a unit
                // wider than the column on its own line, running past the edge, where a wrap would
                // only add an empty line above it.
                if (x > 0 && x + w > column) {
                    y += height;
                    x = 0;
                    open = nullptr;
                    if (blank) continue;
                }
                if (!open) {
                    out.push_back({{kMargin + x, y, 0, height}, "", run.href, kind, index});
                    open = &out.back();
                }
                open->text += unit;
                open->rect.size.width += w;
                x += w;
                any = true;
            }
        }
        // A line that placed no unit takes no height, not even the gap.
        if (any) y += height + kLineGap;
    };
    bool titleShown = page.title.empty();
    for (const auto& line : page.lines)
        if (line.kind == WebLine::Kind::Heading && line.text() == page.title) titleShown = true;
    if (!titleShown) place(-1, WebLine::Kind::Heading, {{page.title, ""}});
    for (size_t i = 0; i < page.lines.size(); ++i)
        place(static_cast<int>(i), page.lines[i].kind, page.lines[i].runs);
    return out;
}

void WebView::setUp() {
    ScrollView::setUp();
    setBackgroundColor(Color::whiteColor());
}

WebView::~WebView() {
    cancelFetch();
}

void WebView::setEngine(std::shared_ptr<WebEngine> engine) {
    if (fnd::Runtime::installed()) fnd::Runtime::current().attached<EngineSlot>().engine = std::move(engine);
}

std::shared_ptr<WebEngine> WebView::engine() {
    return fnd::Runtime::installed() ? fnd::Runtime::current().attached<EngineSlot>().engine : nullptr;
}

void WebView::loadRequest(const WebRequest& request) {
    begin({Load::Kind::Request, request.url, {}, WebNavigation::Other}, &request);
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseUrl) {
    begin({Load::Kind::Html, baseUrl, html, WebNavigation::Other}, nullptr);
}

void WebView::followLink(const std::string& url) {
    begin({Load::Kind::Request, url, {}, WebNavigation::LinkClicked}, nullptr);
}

// Only request loads set current_, so after an HTML string this brings back the last request, with
// its own timeout.
void WebView::reload() {
    if (!current_) return;
    WebRequest again = *current_;
    begin({Load::Kind::Request, again.url, {}, WebNavigation::Reload}, &again);
}

// A refusal by the delegate leaves no trace, not even in loads_. A dial is recorded there but
// returns before cancelFetch, so a page load already under way goes on.
void WebView::begin(Load load, const WebRequest* request) {
    auto self = this->self<WebView>();
    WebRequest req = request ? *request : WebRequest{load.url};
    if (auto d = delegate(); d && !d->shouldStartLoad(*this, req, load.navigation)) return;
    loads_.push_back(load);
    if (load.kind == Load::Kind::Request && isDial(load.url)) {
        // The system dials; the page itself does not change.
        if (fnd::Runtime::installed() && fnd::urlOpener().open(load.url)) dials_.push_back(load.url);
        return;
    }
    cancelFetch();
    if (load.kind == Load::Kind::Request) current_ = req;
    loading_ = true;
    startPending_ = true;
    // Callbacks carry this number; once a newer load or stopLoading raises generation_, those of
    // the older load do nothing.
    int generation = ++generation_;
    if (!fnd::Runtime::installed()) return;
    std::weak_ptr<WebView> weak = self;
    // The start is told on a later turn, so the caller can finish its own work first. The weak
    // pointer keeps a waiting callback from holding the view alive.
    fnd::dispatchMain([weak, generation] {
        auto v = weak.lock();
        if (v && v->generation_ == generation) v->flushStart();
    });
    auto eng = engine();
    if (!eng) return;
    if (load.kind == Load::Kind::Html) {
        // The HTML is read at once, but its outcome is posted after the start, so the delegate
        // gets both calls from the main loop and in that order.
        WebEngine::Outcome read{true, {}, 200, eng->read(load.html, load.url)};
        fnd::dispatchMain([weak, generation, read] {
            if (auto v = weak.lock()) v->complete(generation, read);
        });
        return;
    }
    cancel_ = eng->fetch(req, [weak, generation](const WebEngine::Outcome& outcome) {
        if (auto v = weak.lock()) v->complete(generation, outcome);
    });
}

// Needs both checks: the generation rejects an outcome of a replaced load, and loading_ one that
// comes after finishLoad or failLoad, which do not raise the generation. On failure the former
// page and status stay.
void WebView::complete(int generation, const WebEngine::Outcome& outcome) {
    if (generation != generation_ || !loading_) return;
    auto self = shared_from_this();
    cancel_ = nullptr;
    flushStart();
    // Cleared before the delegate is told, so isLoading is already false there and a new load
    // begun in the callback keeps its own flag.
    loading_ = false;
    if (outcome.ok) {
        status_ = outcome.status;
        show(outcome.page);
        if (auto d = delegate()) d->didFinishLoad(*this);
    } else if (auto d = delegate()) {
        d->didFailLoad(*this, outcome.error);
    }
}

void WebView::show(WebPage page) {
    page_ = std::move(page);
    // pieces() compares widths only, so a new page at the same width would otherwise keep the old
    // pieces. Layout then sets the new content size before the offset returns to its minimum.
    piecesWidth_ = -1;
    layoutSubviews();
    setContentOffset(minimumContentOffset());
    setNeedsDisplay();
}

void WebView::cancelFetch() {
    if (auto cancel = std::move(cancel_)) cancel();
    // A moved-from std::function is in an unspecified state, so it is emptied explicitly.
    cancel_ = nullptr;
}

// The flag falls before the call, so the posted turn and an early ending cannot both report the
// same start.
void WebView::flushStart() {
    if (!startPending_) return;
    startPending_ = false;
    if (auto d = delegate()) d->didStartLoad(*this);
}

// Tells the delegate nothing and keeps the shown page; raising the generation voids callbacks
// already posted.
void WebView::stopLoading() {
    cancelFetch();
    loading_ = false;
    startPending_ = false;
    ++generation_;
}

// Ends the load without an outcome, so page_ and status_ stay as they were.
bool WebView::finishLoad() {
    if (!loading_) return false;
    auto self = shared_from_this();
    cancelFetch();
    flushStart();
    loading_ = false;
    if (auto d = delegate()) d->didFinishLoad(*this);
    return true;
}

bool WebView::failLoad(const std::string& error) {
    if (!loading_) return false;
    auto self = shared_from_this();
    cancelFetch();
    flushStart();
    loading_ = false;
    if (auto d = delegate()) d->didFailLoad(*this, error);
    return true;
}

std::string WebView::currentUrl() const {
    return current_ ? current_->url : std::string{};
}

void WebView::clearSharedUrlCache() {
    ++cacheClears;
}

int WebView::sharedUrlCacheClears() {
    return cacheClears.load();
}

// The reference, and the pointers visiblePieces takes from it, hold only until the width changes
// or a new page is shown.
const std::vector<WebPiece>& WebView::pieces() const {
    const double width = bounds().width();
    if (width != piecesWidth_) {
        pieces_ = layoutWebPage(page_, width);
        piecesWidth_ = width;
    }
    return pieces_;
}

void WebView::layoutSubviews() {
    ScrollView::layoutSubviews();
    const auto& laid = pieces();
    double bottom = 0;
    for (const auto& p : laid) bottom = std::max(bottom, p.rect.maxY());
    // A lowest piece ending at 100 gives a height of 108; a page without pieces gets 0.
    Size size{bounds().width(), laid.empty() ? 0 : bottom + kMargin};
    if (size != contentSize()) setContentSize(size);
}

void WebView::contentOffsetChanged() {
    setNeedsDisplay();
}

std::vector<const WebPiece*> WebView::visiblePieces() const {
    std::vector<const WebPiece*> out;
    const Rect shown = bounds();
    // With bounds from y 100 to 500 and a top inset of 64, a piece must end below 164 to count;
    // merely touching an edge is not enough.
    for (const auto& p : pieces())
        if (p.rect.maxY() > shown.minY() + contentInset().top &&
            p.rect.minY() < shown.maxY() - contentInset().bottom)
            out.push_back(&p);
    return out;
}

void WebView::drawRect(GraphicsContext& ctx, const Rect& rect) {
    ctx.save();
    ctx.clipToRect(rect);
    for (const auto& p : pieces()) {
        if (!p.rect.intersects(rect)) continue;
        const Font font = fontFor(p.line, p.kind);
        // The link color wins, so a linked picture is drawn as a link.
        const Color color = !p.href.empty()                  ? kLinkColor
                            : p.kind == WebLine::Kind::Image ? kPictureColor
                                                             : Color::blackColor();
        // A piece is one line already, as wide as the screen draws it.
        ctx.drawTextLines(p.text, {p.text}, p.rect, font, color);
        if (!p.href.empty()) {
            ctx.setFillColor(kLinkColor);
            // For a piece ending at y 30 the underline covers 28.5 to 29.5, inside the piece's own
            // rect.
            ctx.fillRect({p.rect.x(), p.rect.maxY() - 1.5, p.rect.width(), 1});
        }
    }
    ctx.restore();
}

// A wrapped link has several pieces, so the whole run's text is looked up in the page line and
// listed once. The title's line of -1 must never index page_.lines.
std::vector<std::string> WebView::tapParts() const {
    std::vector<std::string> out;
    for (const auto* p : visiblePieces()) {
        if (p->href.empty() || p->line < 0) continue;
        for (const auto& run : page_.lines[static_cast<size_t>(p->line)].runs)
            if (run.href == p->href && std::find(out.begin(), out.end(), run.text) == out.end())
                out.push_back(run.text);
    }
    return out;
}

// Accepts only a text tapParts lists now. True means the link was passed to followLink; the
// delegate may still have refused the load.
bool WebView::tapPart(const std::string& part) {
    auto shown = tapParts();
    if (std::find(shown.begin(), shown.end(), part) == shown.end()) return false;
    for (const auto& link : page_.links())
        if (link.text == part) {
            followLink(link.url);
            return true;
        }
    return false;
}

std::string WebView::describeExtra() const {
    std::string out = "url " + currentUrl();
    if (loading_) out += " loading";
    return out;
}

std::string WebView::describe() const {
    std::string out = "address " + (currentUrl().empty() ? std::string("none") : currentUrl());
    if (loading_) addWord(out, "loading");
    // Status 200 adds nothing, 404 adds "status 404".
    if (status_ >= 400) addWord(out, "status " + std::to_string(status_));
    if (!page_.title.empty()) addWord(out, "title " + quoted(page_.title));
    // The page's lines a person sees now, first to last.
    std::vector<int> lines;
    // A wrapped line yields several pieces, so its index is kept only once.
    for (const auto* p : visiblePieces())
        if (p->line >= 0 && std::find(lines.begin(), lines.end(), p->line) == lines.end())
            lines.push_back(p->line);
    for (size_t i = 0; i < lines.size() && i < kDescribedLines; ++i) {
        const auto& line = page_.lines[static_cast<size_t>(lines[i])];
        addWord(out, (line.kind == WebLine::Kind::Image ? "picture " : std::string()) + quoted(line.text()));
    }
    auto links = tapParts();
    if (!links.empty()) {
        std::string list;
        for (const auto& l : links) addWord(list, quoted(l));
        addWord(out, "links " + list);
    }
    return out;
}

}  // namespace ui
