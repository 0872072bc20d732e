// The web engine: the page reader as a table over HTML bytes, and web views loading pages from
// a local server with the outcome a phone gives (a page, also with an error status, finishes;
// a refused connection, a time-out or no network fails), showing and drawing the page's text,
// and following a link a finger taps.

#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "KitsFixture.h"
#include "foundation/RunLoop.h"
#include "kits/WebPages.h"
#include "net/Reachability.h"
#include "support/ServingThread.h"
#include "ui/Drawing.h"
#include "ui/Rasterizer.h"
#include "ui/Text.h"

namespace ui {
// Lines in failure messages as their kind and runs.
void PrintTo(const WebLine& l, std::ostream* os) {
    *os << (l.kind == WebLine::Kind::Heading ? "H" : l.kind == WebLine::Kind::Image ? "I" : "T") << "[";
    // A run with a link prints as {text -> address}, one without as {text}.
    for (const auto& r : l.runs) *os << "{" << r.text << (r.href.empty() ? "" : " -> " + r.href) << "}";
    *os << "]";
}
}  // namespace ui

namespace {

using ui::WebLine;
using Kind = ui::WebLine::Kind;

// Builds an expected line. Each run is a text and an address, and an empty address means plain
// text.
WebLine line(Kind kind, std::vector<ui::WebRun> runs) {
    return {kind, std::move(runs)};
}
WebLine text(const std::string& t) {
    return line(Kind::Text, {{t, ""}});
}

// Reads each piece of HTML in the table against the same base address and compares the title and
// the lines. The case name is printed on a failure, since the rows share the same two checks.
TEST(WebPageReader, ReadsTitleLinesLinksAndPictures) {
    struct Case {
        const char* name;
        std::string html;
        std::string title;
        std::vector<WebLine> lines;
    };
    const std::string base = "http://h:8/dir/page";
    // Neighbouring plain runs are joined, while a link stays a run of its own. In the second case
    // the blank before the tel link's successor stands alone between two links, but the blank
    // before 文件 joins that text, because an ftp address makes no link.
    const std::vector<Case> cases = {
        {"title, heading and paragraphs with blanks collapsed",
         "<html><head><title> 消息\n列表 </title><style>p{}</style></head>"
         "<body><h2>消息列表</h2><p>  第一段\n  文字 </p><div>second   line</div></body></html>",
         "消息 列表",
         {line(Kind::Heading, {{"消息列表", ""}}), text("第一段 文字"), text("second line")}},
        {"links resolved against the page; scripts and unknown schemes stay text",
         "<p>去<a href=\"../x.html?a=1\">下载页</a>看看</p><p><a href=\"javascript:run()\">运行</a>"
         "<a href=\"tel:4008\">拨打</a> <a href=\"http://other/\">外站</a> <a href=\"ftp://f/\">文件</a></p>",
         "",
         {line(Kind::Text, {{"去", ""}, {"下载页", "http://h:8/x.html?a=1"}, {"看看", ""}}),
          line(Kind::Text,
               {{"运行", ""}, {"拨打", "tel:4008"}, {" ", ""}, {"外站", "http://other/"}, {" 文件", ""}})}},
        {"pictures by their words; one without words shows nothing",
         "<p>前<img src=a.png alt=\" 活动 海报 \">后<img src=b.png></p><a href=/go><img alt=入口></a>",
         "",
         {text("前"), line(Kind::Image, {{"活动 海报", ""}}), text("后"),
          line(Kind::Image, {{"入口", "http://h:8/go"}})}},
        {"lists get a bullet, table cells stand apart, line breaks end a line",
         "<ul><li>一</li><li> </li><li><b>二</b> 2</li></ul><table><tr><th>任务</th><th>蓝币</th></tr>"
         "<tr><td>签到</td><td>+10</td></tr></table>a<br>b",
         "",
         {text("• 一"), text("• 二 2"), text("任务 蓝币"), text("签到 +10"), text("a"), text("b")}},
        {"nothing of scripts, styles or hidden parts shows",
         "<body><script>document.write('x')</script><noscript>no</noscript><p hidden>secret</p>"
         "<template><p>t</p></template><p>shown</p></body>",
         "",
         {text("shown")}},
        {"broken markup is read as a browser recovers it",
         "<p>one<p>two <b>bold <i>both</p></div><li>three",
         "",
         {text("one"), text("two bold both"), text("• three")}},
        {"entities and nested titles",
         "<title>A &amp; B</title><p>&lt;b&gt; &#x4E0A;</p>",
         "A & B",
         {text("<b> 上")}},
        {"no markup at all", "just words", "", {text("just words")}},
        {"nothing", "", "", {}},
    };
    for (const auto& c : cases) {
        auto page = kits::readWebPage(c.html, base);
        EXPECT_EQ(page.title, c.title) << c.name;
        EXPECT_EQ(page.lines, c.lines) << c.name;
    }
    // Only runs that kept an address are listed, in page order, so the javascript and ftp texts
    // are absent.
    auto withLinks = kits::readWebPage(cases[1].html, base);
    EXPECT_EQ(withLinks.links(),
              (std::vector<ui::WebLink>{
                  {"下载页", "http://h:8/x.html?a=1"}, {"拨打", "tel:4008"}, {"外站", "http://other/"}}));
}

// Feeds the reader bytes that are no proper page. The results are thrown away: the loop passes
// when each call returns without a crash or an exception.
TEST(WebPageReader, OutsideBytesNeverBreakIt) {
    std::string junk;
    // 7919 is odd, so each stretch of 256 steps yields every byte value once, and 4096 steps go
    // through them 16 times.
    for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 7919) % 256);
    for (const std::string& html : {junk, std::string(100000, '<'), std::string("<p>\xff\xfe\xc3</p>"),
                                    std::string(3000, '<') + "div>", std::string("<a href=\"\x01\">x</a>")})
        (void)kits::readWebPage(html, "http://h/");
    // A long page keeps its first lines.
    std::string many;
    // 5000 paragraphs are more than the 2000 lines a page may hold, so the end is cut and the line
    // "0" stays first.
    for (int i = 0; i < 5000; ++i) many += "<p>" + std::to_string(i) + "</p>";
    auto page = kits::readWebPage(many, "");
    ASSERT_FALSE(page.lines.empty());
    EXPECT_EQ(page.lines.front().text(), "0");
    EXPECT_LE(page.lines.size(), 2000u);
    // A page in another charset.
    EXPECT_EQ(kits::readWebPage("<p>\xd6\xd0\xce\xc4</p>", "", "GBK").lines,
              std::vector<WebLine>{text("中文")});
}

TEST(WebPageLayout, WrapsAtWordsAndBetweenCJKAndShowsATitleNoHeadingRepeats) {
    vtest::TestRuntime rt;  // the screen the widths are drawn at
    // 100 points wide: a column of 84 after the margins, five CJK characters of 15 points as the
    // screen draws them; "hello world " fits, "wide" goes down.
    ui::WebPage page{"标题",
                     {text("一二三四五六七"), line(Kind::Text, {{"hello ", ""}, {"world wide", "http://h/"}}),
                      line(Kind::Heading, {{"标题", ""}})}};
    // The column is 100 less a margin of 8 on both sides. Five characters take 75 of the 84 points
    // and a sixth would need 90, so 六七 moves to a second piece.
    auto pieces = ui::layoutWebPage(page, 100);
    std::vector<std::string> texts;
    std::vector<int> lines;
    for (const auto& p : pieces) {
        // The "@" marks pieces that carry a link, so the one list shows both where the text breaks
        // and that each part of a broken link keeps its address.
        texts.push_back(p.text + (p.href.empty() ? "" : "@"));
        lines.push_back(p.line);
        // The right margin begins at 100 - 8 = 92; the small excess allows for rounding.
        EXPECT_LE(p.rect.maxX(), 92.01) << p.text;
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"一二三四五", "六七", "hello ", "world @", "wide@", "标题"}));
    // The number is the index of the page line a piece came from, so pieces of one wrapped line
    // share it.
    EXPECT_EQ(lines, (std::vector<int>{0, 0, 1, 1, 1, 2}));
    // Pieces of one wrapped line stack by the line height; the link's second piece starts a line.
    EXPECT_EQ(pieces[1].rect.x(), 8);
    EXPECT_GT(pieces[1].rect.y(), pieces[0].rect.y());
    EXPECT_EQ(pieces[4].rect.x(), 8);
    // A title no heading repeats comes first.
    page.lines.pop_back();
    // The heading that repeated the title has just been removed, so the layout adds the title
    // itself. It belongs to no line of the page, hence the index -1.
    pieces = ui::layoutWebPage(page, 100);
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(pieces.front().line, -1);
    EXPECT_EQ(pieces.front().text, "标题");
    // Too narrow for a column: nothing.
    EXPECT_TRUE(ui::layoutWebPage(page, 20).empty());
}

// What the web view told its receiver, in order.
class Recorder : public ui::WebViewDelegate {
  public:
    // Notes whether a tapped link or a plain load asked, together with the address. Returning true
    // lets the load go on; the other callbacks then add how it went.
    bool shouldStartLoad(ui::WebView&, const ui::WebRequest& r, ui::WebNavigation how) override {
        events.push_back(std::string(how == ui::WebNavigation::LinkClicked ? "link " : "load ") + r.url);
        return true;
    }
    void didStartLoad(ui::WebView&) override { events.push_back("start"); }
    void didFinishLoad(ui::WebView&) override { events.push_back("finish"); }
    void didFailLoad(ui::WebView&, const std::string& error) override { events.push_back("fail " + error); }
    std::vector<std::string> events;
};

// Gives each test a web view and a local HTTP server running on its own thread. The recorder hears
// the view's callbacks, and url() builds addresses with the port the server was given.
class WebViewLoadTest : public kitstest::KitsTest {
  protected:
    void SetUp() override {
        KitsTest::SetUp();
        // Replies come over a real socket, so the loop needs real time to wait for them before it
        // counts as idle.
        fnd::mainLoop().setIoGrace(10);
        kits::installWebEngine();
        server.Get("/page", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(
                "<title>第一页</title><h2>第一页</h2><p>欢迎。</p><p>去<a href=\"second\">第二页</a></p>",
                "text/html; charset=UTF-8");
        });
        // This reply names no charset, yet the tests expect its Chinese title to read correctly,
        // so such a page has to be taken as UTF-8.
        server.Get("/second", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<title>第二页</title><p>到了</p>", "text/html");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("<title>找不到</title><p>没有这一页</p>", "text/html");
        });
        server.Get("/empty-error", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        // The reply takes 1.5 seconds: longer than the 0.3 second limit in the outcome table, but
        // well within the usual 10.
        server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            res.set_content("late", "text/html");
        });
        // One request per connection, so no idle connection delays the server's stop in TearDown.
        server.set_keep_alive_max_count(1);
        // The port is bound before the serving thread starts, so url() is right from the first
        // request on.
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        serving.start(server);
        web = ui::WebView::create({0, 0, 320, 480});
        web->setDelegate(recorder);
    }
    // The forced network state is lifted first so that it does not reach later tests. The view
    // goes before the server it may still be loading from, and the base fixture is torn down last.
    void TearDown() override {
        net::reachability::force(std::nullopt);
        web.reset();
        serving.stop();
        KitsTest::TearDown();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
    // Loads and waits for the end of the load.
    void load(const std::string& address, double timeout = 10) {
        // A load ends on the loop, so the loop runs until the view is no longer loading, then
        // until nothing is left to deliver. A failed assertion here leaves only this helper, and
        // the calling test goes on.
        web->loadRequest(ui::WebRequest{address, timeout});
        ASSERT_TRUE(rt.runUntil([&] { return !web->isLoading(); }, 60));
        rt.runUntilIdle();
    }
    httplib::Server server;
    vtest::ServingThread serving;
    int port = 0;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    ui::WebViewPtr web;
};

// All rows load into the same view, one after the other, so their order matters. A failed load
// keeps the page and status already there: the rows after /empty-error expect its empty title and
// its 500, not values of their own.
TEST_F(WebViewLoadTest, TheOutcomeIsTheRealOne) {
    // A port nothing listens on.
    const int refused = 1;
    struct Case {
        std::string address;
        double timeout;
        bool offline;
        std::string outcome;  // the last event
        std::string title;    // the page shown afterwards
        long status;
    };
    const std::vector<Case> cases = {
        {url("/page"), 10, false, "finish", "第一页", 200},
        {url("/missing"), 10, false, "finish", "找不到", 404},  // the server's page, as on a phone
        {url("/empty-error"), 10, false, "finish", "", 500},
        {"http://127.0.0.1:" + std::to_string(refused) + "/page", 10, false, "fail", "", 500},
        {url("/slow"), 0.3, false, "fail timed out", "", 500},
        {url("/page"), 10, true, "fail The Internet connection appears to be offline.", "", 500},
        {"ftp://127.0.0.1/x", 10, false, "fail unsupported URL", "", 500},
    };
    for (const auto& c : cases) {
        // Set anew for each row, so the offline row does not affect the ftp row after it.
        net::reachability::force(c.offline ? std::optional(net::NetworkStatus::NotReachable) : std::nullopt);
        recorder->events.clear();
        load(c.address, c.timeout);
        // Three events are expected for failures too: even an unsupported scheme or a missing
        // network is reported after the start. The assertion also guards the indexing below.
        ASSERT_EQ(recorder->events.size(), 3u) << c.address;
        EXPECT_EQ(recorder->events[0], "load " + c.address);
        EXPECT_EQ(recorder->events[1], "start") << c.address;
        // Only the beginning is compared, so the plain "fail" of the refused connection accepts
        // whatever error text follows.
        EXPECT_EQ(recorder->events[2].substr(0, c.outcome.size()), c.outcome) << c.address;
        // A failed load leaves what the view showed.
        EXPECT_EQ(web->page().title, c.title) << c.address;
        EXPECT_EQ(web->status(), c.status) << c.address;
    }
}

// Follows one page from load to drawing to a tapped link, then checks that only links within the
// visible part can be tapped.
TEST_F(WebViewLoadTest, ThePageIsShownDrawnAndItsLinksFollowed) {
    load(url("/page"));
    EXPECT_EQ(web->describe(), "address " + url("/page") +
                                   " title \"第一页\" \"第一页\" \"欢迎。\" \"去第二页\" links \"第二页\"");
    // Drawn: each line's text, the link in its colour and underlined, nothing but the page.
    ui::runPendingPasses();
    // Each run is drawn by its own text operation, so the line 去第二页 arrives as two texts. The one
    // fill counted is the link's underline; a background would raise the count.
    std::vector<std::string> texts;
    int underlines = 0;
    for (const auto& op : web->displayList().ops) {
        if (op.kind == ui::DrawOp::Kind::Text) texts.push_back(op.text);
        if (op.kind == ui::DrawOp::Kind::Fill) ++underlines;
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"第一页", "欢迎。", "去", "第二页"}));
    EXPECT_EQ(underlines, 1);
    EXPECT_EQ(web->tapParts(), std::vector<std::string>{"第二页"});

    // Cleared so that the list holds only what the tap sets off. Its first event must be "link"
    // and not "load", which shows that the view tells the two apart.
    recorder->events.clear();
    ASSERT_TRUE(web->tapPart("第二页"));
    ASSERT_TRUE(rt.runUntil([&] { return !web->isLoading(); }, 60));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"link " + url("/second"), "start", "finish"}));
    EXPECT_EQ(web->page().title, "第二页");
    EXPECT_EQ(web->currentUrl(), url("/second"));
    EXPECT_FALSE(web->tapPart("第二页"));  // not on this page

    // A link below what the view shows is out of a finger's reach.
    std::string tall;
    for (int i = 0; i < 30; ++i) tall += "<p>" + std::to_string(i) + "</p>";
    // Thirty paragraphs push the link below the 480 points of the view. links() still lists it, as
    // it covers the whole page, but tapParts() leaves it out until the view is scrolled to the
    // end.
    web->loadHTMLString(tall + "<p><a href=\"/far\">远处</a></p>", url("/"));
    ASSERT_TRUE(rt.runUntil([&] { return !web->isLoading(); }, 60));
    EXPECT_EQ(web->page().links().size(), 1u);
    EXPECT_TRUE(web->tapParts().empty());
    web->setContentOffset(web->maximumContentOffset());
    EXPECT_EQ(web->tapParts(), std::vector<std::string>{"远处"});
}

// A line wraps where the glyphs the screen draws fill the column: at 375 points the task table's
// long row keeps its closing quote inside the page's margin instead of running off the edge.
TEST_F(WebViewLoadTest, LinesWrapByTheWidthsTheScreenDraws) {
    // The text the reader should give for the table row: the three cells joined by single blanks.
    const std::string row = "每日签到 +10 每天一次，在“我的蓝币”页点“+ 签到”";
    web->setFrame({0, 0, 375, 667});
    web->loadHTMLString(
        "<h2>蓝币任务说明</h2><table><tr><td>每日签到</td><td>+10</td>"
        "<td>每天一次，在“我的蓝币”页点“+ 签到”</td></tr></table>",
        url("/integral"));
    ASSERT_TRUE(rt.runUntil([&] { return !web->isLoading(); }, 60));
    ui::runPendingPasses();
    ASSERT_EQ(web->page().lines.size(), 2u);
    ASSERT_EQ(web->page().lines[1].text(), row);

    // The right edge of the text: the frame's width less the margin of 8, so 367 points.
    const double column = 375 - 8;
    const ui::Font font = ui::Font::system(15);
    std::string shown;
    int pieces = 0;
    for (const auto& op : web->displayList().ops) {
        // Keeps only text in the 15 point font of the row. The heading is drawn in another font
        // and would upset the count and the joined text.
        if (op.kind != ui::DrawOp::Kind::Text || op.font != font) continue;
        // One operation must hold one line. A second entry would mean the text was wrapped again
        // when drawn.
        ASSERT_EQ(op.lines, std::vector<std::string>{op.text});
        double drawn = 0;
        // Adds up the advance of each character as the rasterizer draws it. The sum must equal the
        // width the layout gave the piece, or the wrapping would be measured with other widths
        // than the screen uses.
        for (char32_t c : ui::text::decode(op.text)) drawn += ui::raster::drawnAdvance(c, font);
        EXPECT_NEAR(drawn, op.rect.width(), 1e-9) << op.text;
        EXPECT_LE(op.rect.maxX(), column + 1e-9) << op.text;
        shown += op.text;
        ++pieces;
    }
    EXPECT_EQ(pieces, 2) << "the row takes two lines";
    // Blanks are left out on both sides, since one may vanish where the line breaks. All other
    // characters must be there, in the same order.
    std::string unbroken;
    for (char32_t c : ui::text::decode(row))
        unbroken += c == U' ' ? "" : ui::text::encode(std::u32string(1, c));
    std::string joined;
    for (char32_t c : ui::text::decode(shown))
        joined += c == U' ' ? "" : ui::text::encode(std::u32string(1, c));
    EXPECT_EQ(joined, unbroken) << "every character shows, the closing quote too";

    // On screen: no ink right of the margin.
    const double scale = 2;
    const auto pixels = ui::raster::renderView(*web, scale);
    // Stays -1 if no dark pixel is found, which fails the first check below. A pixel counts as ink
    // when its first channel is under 160, so faint glyph edges are passed over.
    int right = -1;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if (pixels.at(x, y)[0] < 160) right = std::max(right, x);
    // Pixels are points times two: ink must reach beyond (367 - 30) * 2 = 674 but not past 367 * 2
    // + 1 = 735. The 30 points leave room for two characters that no longer fitted.
    EXPECT_GT(right, static_cast<int>((column - 30) * scale)) << "the first line fills the column";
    EXPECT_LE(right, static_cast<int>(column * scale) + 1);
}

// The loop does not run between the two loads, so the first is asked about but never reports a
// start. Only the second gives "start" and "finish".
TEST_F(WebViewLoadTest, ANewLoadOrTheViewGoingAwayDropsTheOldOne) {
    web->loadRequest(ui::WebRequest{url("/slow"), 10});
    load(url("/page"));
    EXPECT_EQ(recorder->events,
              (std::vector<std::string>{"load " + url("/slow"), "load " + url("/page"), "start", "finish"}));
    EXPECT_EQ(web->page().title, "第一页");
    // Nothing arrives for a view that is gone.
    web->loadRequest(url("/slow"));
    // The view is dropped while its load is pending. Running the loop afterwards must not reach
    // the view that is gone.
    web.reset();
    rt.runUntilIdle();
}

}  // namespace
