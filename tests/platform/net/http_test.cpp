// The HTTP client against a local server on a loopback port the OS picks. Asynchronous replies
// land on the main loop; the test waits for them with runUntil and a generous real-time grace.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "foundation/Files.h"
#include "foundation/RunLoop.h"
#include "foundation/Text.h"
#include "net/HttpClient.h"
#include "support/ServingThread.h"
#include "support/TestRuntime.h"

namespace {

// Requests parked by the "/hold" handler until the test lets them go.
class Gate {
  public:
    void wait() {
        std::unique_lock lock(m_);
        ++waiting_;
        cv_.notify_all();
        cv_.wait(lock, [&] { return open_; });
    }
    void open() {
        std::lock_guard lock(m_);
        open_ = true;
        cv_.notify_all();
    }
    bool waitForWaiters(int n) {
        std::unique_lock lock(m_);
        return cv_.wait_for(lock, std::chrono::seconds(5), [&] { return waiting_ >= n; });
    }

  private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
    int waiting_ = 0;
};

net::HttpRequest get(const std::string& url, double timeout) {
    net::HttpRequest r;
    r.url = url;
    r.timeout = timeout;
    return r;
}

class HttpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fnd::mainLoop().setIoGrace(10);  // worker replies are real I/O the loop waits for
        server.Post(R"(/+VQAPPServer/+WSDLServices)",
                    [this](const httplib::Request& req, httplib::Response& res) {
                        std::lock_guard lock(mutex);
                        lastPath = req.path;
                        lastBody = req.body;
                        lastContentType = req.get_header_value("Content-Type");
                        res.set_content("答复 ok", "text/plain; charset=utf-8");
                    });
        server.Get("/reply", [](const httplib::Request& req, httplib::Response& res) {
            std::string type = req.get_param_value("type");
            std::string body = req.get_param_value("body");
            int status = std::atoi(req.get_param_value("status").c_str());
            res.status = status ? status : 200;
            if (!body.empty() || !type.empty()) res.set_content(body, type.c_str());
        });
        server.Get("/gbk", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("\xd6\xd0\xce\xc4", "text/plain; charset=GBK");  // 中文
        });
        server.Get("/latin1", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("\xe9", "text/plain; charset=\"ISO-8859-1\"");
        });
        server.Get("/no-such-charset", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("x", "text/plain; charset=no-such-set");
        });
        server.Get("/bad-utf8", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("ok\xff\xfe", "application/json; charset=utf-8");
        });
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(net::kMaxBodyBytes + 1, 'b'), "text/plain");
        });
        server.Get("/to-ftp", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("ftp://127.0.0.1/file.txt");
        });
        server.Get("/to-reply", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/reply?body=moved&type=text/plain");
        });
        server.Get("/hold", [this](const httplib::Request& req, httplib::Response& res) {
            gate.wait();
            res.set_content("held " + req.get_param_value("id"), "text/plain");
        });
        server.Get("/files/skin.zip", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Disposition", "attachment; filename=\"../../skin v3.zip\"");
            res.set_content("PK-archive-bytes", "application/zip");
        });
        server.Get(R"(/pkg/(.*))", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("splash-bytes", "application/octet-stream");
        });
        server.set_keep_alive_max_count(1);  // no idle connection holds up stop()
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        serving.start(server);
    }
    void TearDown() override {
        gate.open();
        serving.stop();
    }
    std::string url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(port) + path; }

    vtest::TestRuntime rt;
    httplib::Server server;
    vtest::ServingThread serving;
    int port = 0;
    Gate gate;
    std::mutex mutex;
    std::string lastPath, lastBody, lastContentType;
};

TEST_F(HttpTest, SyncFormPostSendsTheDoublyEscapedFieldAndDecodesTheReply) {
    std::string envelope = R"({"a":"中 b"})";
    auto resp = net::postFormSync(url("//VQAPPServer//WSDLServices"),
                                  {{"json", fnd::percentEscapeStrict(envelope)}}, 30);
    ASSERT_TRUE(resp.ok) << resp.error;
    EXPECT_EQ(resp.status, 200);
    EXPECT_EQ(resp.charset, "utf-8");
    EXPECT_EQ(resp.text, "答复 ok");
    std::lock_guard lock(mutex);
    EXPECT_EQ(lastPath, "//VQAPPServer//WSDLServices");
    EXPECT_EQ(lastContentType, "application/x-www-form-urlencoded; charset=utf-8");
    EXPECT_TRUE(fnd::hasPrefix(lastBody, "json=%257B%2522a%2522%253A%2522%25E4%25B8%25AD%2520b")) << lastBody;
}

TEST_F(HttpTest, RepliesCharsetsAndFailures) {
    struct Case {
        std::string path;
        bool ok;
        long status;
        std::string charset, text, errorPart;
    };
    const Case cases[] = {
        {"/reply?body=plain&type=text/plain", true, 200, "utf-8", "plain", ""},
        {"/gbk", true, 200, "gbk", "中文", ""},
        {"/latin1", true, 200, "iso-8859-1", "é", ""},
        {"/reply?status=500&body=oops&type=text/plain", true, 500, "utf-8", "oops", ""},
        {"/to-reply", true, 200, "utf-8", "moved", ""},
        {"/reply?status=503", false, 503, "utf-8", "", "HTTP status 503"},
        {"/no-such-charset", false, 200, "no-such-set", "", "not valid"},
        {"/bad-utf8", false, 200, "utf-8", "", "not valid utf-8"},
        {"/big", false, 200, "utf-8", "", "exceeds"},
        {"/to-ftp", false, 302, "utf-8", "", "another scheme"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The time-out only ends a hung exchange: a loaded machine can take seconds over /big.
        auto resp = net::perform(get(url(c.path), 60));
        EXPECT_EQ(resp.ok, c.ok) << resp.error;
        EXPECT_EQ(resp.status, c.status);
        EXPECT_EQ(resp.charset, c.charset) << resp.contentType;
        EXPECT_EQ(resp.text, c.text);
        if (c.errorPart.empty())
            EXPECT_EQ(resp.error, "");
        else
            EXPECT_TRUE(fnd::contains(resp.error, c.errorPart)) << resp.error;
    }
    // Nobody listening, and a scheme that is not spoken at all.
    auto refused = net::perform(get("http://127.0.0.1:1/", 5));
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.error.empty());
    EXPECT_FALSE(net::perform(get("file:///etc/passwd", 5)).ok);
}

TEST_F(HttpTest, SyncPostTimesOutInRealTime) {
    auto start = std::chrono::steady_clock::now();
    auto resp = net::perform(get(url("/hold"), 0.3));
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(resp.ok);
    EXPECT_EQ(resp.error, "timed out");
    EXPECT_LT(took, 3);
}

TEST_F(HttpTest, AsyncRequestsCompleteOnMainInAnyOrderAndCancelledOnesStaySilent) {
    std::vector<std::string> done;
    bool allOnMain = true;
    auto record = [&](net::HttpTask& task, const net::HttpResponse& resp) {
        allOnMain = allOnMain && fnd::isMainThread();
        done.push_back(std::to_string(task.tag()) + ":" + resp.text);
    };
    auto held = net::performAsync(get(url("/hold?id=1"), 10), 100, record);
    auto cancelled = net::performAsync(get(url("/hold?id=2"), 10), 101, record);
    ASSERT_TRUE(gate.waitForWaiters(2));
    auto post = net::postFormAsync(url("//VQAPPServer//WSDLServices"), {{"json", "x"}}, 10, 102, record);
    auto get = net::getAsync(url("/reply?body=got&type=text/plain"), 10, record);
    ASSERT_TRUE(rt.runUntil([&] { return done.size() == 2; }));
    std::sort(done.begin(), done.end());
    EXPECT_EQ(done, (std::vector<std::string>{"0:got", "102:答复 ok"}));
    cancelled->cancel();
    gate.open();
    ASSERT_TRUE(rt.runUntil([&] { return done.size() == 3; }));
    EXPECT_EQ(done[2], "100:held 1");
    // A reply already waiting on the main loop is not delivered after a cancel either.
    auto late = net::getAsync(url("/reply?body=late&type=text/plain"), 10, record);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the worker queues the reply
    late->cancel();
    rt.runUntilIdle();
    EXPECT_EQ(done.size(), 3u);
    EXPECT_TRUE(allOnMain);
    EXPECT_TRUE(cancelled->isCancelled());
}

TEST_F(HttpTest, DownloadSuggestsASafeNameAndRemovesTheTemporaryFileAfterwards) {
    struct Case {
        std::string path, name, content;
    };
    const Case cases[] = {
        {"/files/skin.zip", "skin v3.zip", "PK-archive-bytes"},
        {"/pkg/splash%20v2.zip?x=1", "splash v2.zip", "splash-bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        bool called = false;
        std::string file, content, name;
        net::download(url(c.path), [&](net::HttpTask&, const net::DownloadResult& r) {
            called = true;
            EXPECT_TRUE(r.response.ok) << r.response.error;
            file = r.file;
            name = r.suggestedName;
            content = fnd::files::read(r.file).value_or("");
            EXPECT_TRUE(fnd::hasPrefix(r.file, fnd::temporaryDirectory()));
        });
        ASSERT_TRUE(rt.runUntil([&] { return called; }));
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(content, c.content);
        EXPECT_FALSE(fnd::files::exists(file));
    }
    bool failed = false;
    net::download(url("/reply?status=404"), [&](net::HttpTask&, const net::DownloadResult& r) {
        failed = !r.response.ok && r.file.empty();
    });
    ASSERT_TRUE(rt.runUntil([&] { return failed; }));
    EXPECT_TRUE(fnd::files::list(fnd::temporaryDirectory()).empty());
}

// A test server that returns at once (here one never bound to a port) fails the test quickly
// and says why, instead of hanging it: in start() when it is gone before it is seen running, or
// in stop() when it was seen running for a moment and is gone by the time the test ends.
TEST(ServingThreadTest, AServerThatReturnsAtOnceFailsTheTestQuickly) {
    httplib::Server server;
    vtest::ServingThread serving;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_NONFATAL_FAILURE(
        {
            if (serving.start(server)) {
                while (server.is_running()) std::this_thread::yield();  // the test's own work
            }
            serving.stop();
        },
        "the test server returned");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

// A server whose loop has not begun when the start limit passes (its thread held back here) fails
// the test at the limit and never serves: let go afterwards, its thread ends without serving, and
// stop() returns. A stop() before the loop began would be lost and the join would wait for ever.
TEST(ServingThreadTest, AServerThatStartsLateFailsAtTheLimitAndNeverServes) {
    httplib::Server server;
    ASSERT_GT(server.bind_to_any_port("127.0.0.1"), 0);
    Gate held;
    vtest::ServingThread serving(std::chrono::milliseconds(0), [&] { held.wait(); });
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(serving.start(server)), "the test server is not serving after 0 ms");
    held.open();
    serving.stop();
    EXPECT_FALSE(server.is_running());
}

TEST(HttpNames, SuggestedFileName) {
    std::string cjk85, cjk86;  // 皮 is three bytes
    for (int i = 0; i < 85; ++i) cjk85 += "皮";
    cjk86 = fnd::percentEscapeStrict(cjk85 + "皮");
    struct Case {
        std::string disposition, url, expected;
    };
    const Case cases[] = {
        {"attachment; filename=\"a.zip\"", "http://h/x/y.bin", "a.zip"},
        {"attachment; filename=plain.zip; size=3", "http://h/", "plain.zip"},
        {"attachment; filename*=UTF-8''%E7%9A%AE%E8%82%A4.zip; filename=\"fallback.zip\"", "http://h/",
         "皮肤.zip"},
        {"attachment; filename=\"../../etc/passwd\"", "http://h/", "passwd"},
        {"attachment; filename=\"..\"", "http://h/pkg/real.zip", "download"},
        {"", "http://h/dir/pkg%2F..%2Fevil.zip?q=1#f", "evil.zip"},
        {"", "http://h/dir/", "download"},
        {"", "http://h", "download"},
        {"attachment; filename=\"a\x01\x1f.zip\"", "http://h/", "a.zip"},
        // Cut to the 255 bytes a file name may hold, between characters.
        {"attachment; filename*=UTF-8''" + cjk86 + ".zip", "http://h/", cjk85},
        {"", "http://h/a" + cjk86, "a" + cjk85.substr(3)},
        {"", "http://h/" + std::string(300, 'b'), std::string(255, 'b')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(net::suggestedFileName(c.disposition, c.url), c.expected) << c.disposition << c.url;
}

}  // namespace
