// The local service's HTTP servers (envelope, file endpoint, content server) under clients that
// misbehave: idle connections do not hold up a request, and a body over the limit is answered
// 413 whatever its type or framing, without reaching the route.

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/socket.h>

#include <asio.hpp>
#include <cerrno>
#include <chrono>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "service/FileService.h"
#include "service/HttpServing.h"
#include "service/LocalService.h"
#include "support/TestRuntime.h"

namespace {

class HttpServingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto options = sim::LocalServiceOptions::fromSettings(sim::World::minimal());
        options.keepRecords = true;
        service = std::make_unique<sim::LocalService>(options);
        std::string error;
        ASSERT_TRUE(service->start(&error)) << error;
    }

    // A client that waits for its answer: a guard against a hang, not a bound of the test.
    static std::unique_ptr<httplib::Client> client(int port) {
        auto c = std::make_unique<httplib::Client>("127.0.0.1", port);
        c->set_read_timeout(std::chrono::seconds(120));
        c->set_write_timeout(std::chrono::seconds(120));
        return c;
    }

    vtest::TestRuntime rt;
    std::unique_ptr<sim::LocalService> service;
};

TEST_F(HttpServingTest, ARequestIsAnsweredBeforeAHundredIdleConnectionsTimeOut) {
    constexpr int kIdle = 100;
    struct Case {
        const char* server;
        int port;
        std::function<httplib::Result(httplib::Client&)> request;
    };
    const Case cases[] = {
        {"envelope", service->httpPort(),
         [](httplib::Client& c) {
             return c.Post(sim::HttpService::kPath, "json=x", "application/x-www-form-urlencoded");
         }},
        {"file endpoint", service->files().port(),
         [](httplib::Client& c) {
             return c.Post(sim::FileService::kPath, "json=x", "application/x-www-form-urlencoded");
         }},
        {"content server", service->contentPort(),
         [](httplib::Client& c) { return c.Get("/download.html"); }},
    };
    asio::io_context io;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server);
        // Connected and silent, as a client that went away without closing.
        std::vector<asio::ip::tcp::socket> idle;
        for (int i = 0; i < kIdle; ++i) {
            idle.emplace_back(io);
            idle.back().connect({asio::ip::make_address("127.0.0.1"), static_cast<uint16_t>(c.port)});
        }
        auto answer = c.request(*client(c.port));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        // The server has not let any of them go yet: the answer came before their time-out.
        int open = 0;
        for (auto& s : idle) {
            char byte = 0;
            const ssize_t n = ::recv(s.native_handle(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) ++open;
        }
        EXPECT_EQ(open, kIdle);
    }
}

TEST_F(HttpServingTest, ABodyOverTheLimitIsAnswered413WhateverItsTypeAndFraming) {
    struct Target {
        const char* name;
        int port;
        const char* path;
    };
    const Target targets[] = {
        {"envelope", service->httpPort(), sim::HttpService::kPath},
        {"file endpoint", service->files().port(), sim::FileService::kPath},
        // No route of it takes a body.
        {"content server", service->contentPort(), "/download.html"},
    };
    const std::string over(sim::kMaxRequestBody + 1, 'a');
    const std::string boundary = "b0undary";
    struct Body {
        std::string type;
        std::string bytes;
    };
    const Body bodies[] = {
        {"application/x-www-form-urlencoded", "json=" + over},
        {"application/octet-stream", over},
        {"application/json", "[\"" + over + "\"]"},
        // The part alone is over the limit.
        {"multipart/form-data; boundary=" + boundary,
         "--" + boundary + "\r\nContent-Disposition: form-data; name=\"json\"\r\n\r\n" + over + "\r\n--" +
             boundary + "--\r\n"},
    };
    // Each server gets both framings, a declared length and chunks of no declared total; the
    // types take turns, so each is tried.
    size_t row = 0;
    for (const auto& t : targets) {
        for (const bool chunked : {false, true}) {
            const Body& b = bodies[row++ % std::size(bodies)];
            SCOPED_TRACE(std::string(t.name) + ", " + b.type + (chunked ? ", chunked" : ", with a length"));
            auto c = client(t.port);
            auto answer = chunked
                              ? c->Post(
                                    t.path,
                                    [&](size_t offset, httplib::DataSink& sink) {
                                        if (offset >= b.bytes.size()) {
                                            sink.done();
                                            return true;
                                        }
                                        const size_t n = std::min<size_t>(1u << 20, b.bytes.size() - offset);
                                        return sink.write(b.bytes.data() + offset, n);
                                    },
                                    b.type)
                              : c->Post(t.path, b.bytes, b.type);
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->status, 413);
        }
    }
    // None reached a route; a body at the limit does.
    EXPECT_TRUE(service->http().formBodies().empty());
    EXPECT_TRUE(service->files().received().empty());
    const std::string atLimit = "json=" + std::string(sim::kMaxRequestBody - 5, 'a');
    for (const auto& t : {targets[0], targets[1]}) {
        SCOPED_TRACE(t.name);
        auto answer = client(t.port)->Post(t.path, atLimit, "application/x-www-form-urlencoded");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
    }
    EXPECT_EQ(service->http().formBodies().size(), 1u);
    EXPECT_EQ(service->files().received().size(), 1u);
}

}  // namespace
