#pragma once
// The fixture of every page or service test: a virtual runtime, a minimal world the test fills
// with its own data, the local service assembled as `volma` assembles it (on loopback ports the
// OS picks, no state file), the app's server settings pointed at it, and the driver.
//
//     class MyPageTest : public vtest::PageTest {};
//     TEST_F(MyPageTest, ...) {
//         world->addUser(...);                    // the data this test states
//         service->socket().script(msg::queryVehicleData, ...);  // or a scripted reply
//         ...
//     }
//
// Header only: test targets that include it link simulator_service and widgets (and what their
// pages need).

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "VQ.IOS.SDK/VQHTTPRequest.h"
#include "connection/Messages.h"
#include "connection/ProfileFile.h"
#include "connection/SessionKeys.h"
#include "connection/defaultSocket.h"
#include "connection/scoketDelegate.h"
#include "foundation/UserDefaults.h"
#include "service/LocalService.h"
#include "support/TestRuntime.h"
#include "ui/Driver.h"
#include "ui/NavigationStack.h"
#include "ui/SceneRegistry.h"
#include "widgets/Presenters.h"

namespace vtest {

// While closed, the service's thread waits at it (in a handler, or before a reply's next chunk)
// as a slow service would, until the test opens it.
class ReplyGate {
  public:
    void open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    void close() {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    void wait() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return open_; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

class PageTest : public ::testing::Test {
  protected:
    PageTest() = default;
    // A runtime of its own (another bundle folder, zone or start time).
    explicit PageTest(TestRuntimeOptions options) : rt(std::move(options)) {}

    void SetUp() override {
        // What the app's start-up installs before its first page.
        widgets::installPresenters();
        auto options = sim::LocalServiceOptions::fromSettings(world);
        ASSERT_TRUE(options.table);
        options.keepRecords = true;
        configureService(options);
        service = std::make_unique<sim::LocalService>(options);
        std::string error;
        ASSERT_TRUE(service->start(&error)) << error;
        pointAppAtService();
    }
    // A fixture's changes to the assembly before it starts (its own content folder, ...).
    virtual void configureService(sim::LocalServiceOptions&) {}
    // Stores the service's addresses as a user's settings would hold them, so a restart in the
    // test keeps them. A test of a fresh installation writes its bundle's settings instead.
    virtual void pointAppAtService() {
        fnd::defaults().set(scoketDelegate::kHostKey, "127.0.0.1");
        fnd::defaults().set(scoketDelegate::kPortKey, static_cast<int>(service->socketPort()));
        fnd::defaults().set(VQHTTPRequest::kHostKey, "127.0.0.1");
        fnd::defaults().set(VQHTTPRequest::kPortKey, service->httpPort());
    }
    void TearDown() override {
        // A test that failed before opening its gates still ends.
        for (const auto& gate : gates_) gate->open();
        rt.runUntil([] { return defaultSocket::defaultsocket().scoketdelegates().empty(); });
        rt.runUntilIdle();
        if (service) service->stop();
    }

    // Holds back the replies to one message (closed at first) until the test opens the gate:
    // what a page shows "before the reply" is then certain, however long a step takes on a
    // loaded machine. The reply itself is the one the service's handler gives (a scripted reply
    // is not held). `handledFirst`: the handler runs at once (the service has done what it was
    // asked) and only its reply waits.
    std::shared_ptr<ReplyGate> holdReplies(const SocketMessage& m, bool handledFirst = false) {
        auto gate = closedGate();
        auto answer = service->socket().handler(m);
        EXPECT_TRUE(answer) << m.name;
        service->socket().setHandler(m, [gate, answer, handledFirst](const sim::SocketRequest& request) {
            if (!handledFirst) gate->wait();
            auto reply = answer ? answer(request) : sim::SocketReply{};
            if (handledFirst) gate->wait();
            return reply;
        });
        return gate;
    }

    // A closed gate for the service to wait at (a reply's `beforeChunk`, say), opened at the end
    // of the test at the latest.
    std::shared_ptr<ReplyGate> closedGate() {
        auto gate = std::make_shared<ReplyGate>();
        gates_.push_back(gate);
        return gate;
    }

    // Runs until every socket exchange has closed, then lets queued alerts and pops run.
    void finishExchanges(double maxSeconds = 60) {
        ASSERT_TRUE(
            rt.runUntil([] { return defaultSocket::defaultsocket().scoketdelegates().empty(); }, maxSeconds));
        driver.settle();
    }

    // A signed-in user as a login leaves it (the session in the world, the stored keys and the
    // profile file), without the login page.
    void logInDirectly(const std::string& userName, const std::string& session = "S-test-session") {
        world->editUser(userName, [&](sim::AccountUser& u) { u.session = session; });
        auto user = world->findUser(userName);
        ASSERT_TRUE(user) << userName;
        fnd::defaults().set(session::kConversationIdKey, session);
        fnd::defaults().set(session::kLoggedInKey, "1");
        ASSERT_TRUE(ProfileFile::write(user->profile));
    }

    // The bodies of one (type, function) the socket side took, unscrambled, oldest first.
    std::vector<fnd::Value> bodiesOf(const SocketMessage& m) const {
        std::vector<fnd::Value> out;
        for (const auto& r : service->socket().received()) {
            if (r.header.messageType != m.type || r.header.function != m.function) continue;
            auto parsed = fnd::parseJson(r.body);
            out.push_back(parsed ? *parsed : fnd::Value());
        }
        return out;
    }

    // The page's own parameters of a request: without the fields the HTTP client adds to each.
    static fnd::Value pageParams(fnd::Value params) {
        for (const char* key : {"devicetype", "devicetoken", "appname", "appversion", "ipaddress"})
            params.erase(key);
        return params;
    }
    // The page's own parameters of every call of one HTTP function the service took, oldest first.
    std::vector<fnd::Value> paramsOf(const HttpFunction& f) const {
        std::vector<fnd::Value> out;
        for (const auto& r : service->http().received())
            if (r.functionCode == f.code) out.push_back(pageParams(r.parameters));
        return out;
    }

    // A module's scenes on the "Main" board, and an empty root page on a navigation stack on the
    // key window, so `open` pushes pages as a menu row would.
    void showStack(const std::function<void(ui::SceneRegistry&)>& registerScenes) {
        board = ui::SceneRegistry::named("Main");
        if (registerScenes) registerScenes(*board);
        stack = ui::NavigationStack::create(std::make_shared<ui::Page>());
        driver.showRoot(stack);
        driver.settle();
    }
    // Pushes a scene of the board and lets it appear.
    template <class T>
    std::shared_ptr<T> open(const std::string& sceneId, bool animated = false) {
        auto page = std::dynamic_pointer_cast<T>(board->instantiateViewControllerWithIdentifier(sceneId));
        EXPECT_TRUE(page) << sceneId;
        if (page) stack->pushViewController(page, animated);
        driver.settle();
        return page;
    }

    // A scene of the board as the root of a navigation stack on the key window, as a tab shows
    // its first page; `settle` lets it load and appear.
    template <class T>
    std::shared_ptr<T> openRoot(const std::string& sceneId, bool settle = true) {
        auto page = std::dynamic_pointer_cast<T>(board->instantiateViewControllerWithIdentifier(sceneId));
        EXPECT_TRUE(page) << sceneId;
        if (!page) return page;
        stack = ui::NavigationStack::create(page);
        driver.showRoot(stack);
        if (settle) driver.settle();
        return page;
    }

    // Titles and messages of the alerts shown so far, "title|message".
    std::vector<std::string> alerts() const {
        std::vector<std::string> out;
        for (const auto& r : driver.alertLog())
            out.push_back(r.title.value_or("") + "|" + r.message.value_or(""));
        return out;
    }

    TestRuntime rt;
    std::shared_ptr<sim::World> world = sim::World::minimal();
    std::unique_ptr<sim::LocalService> service;
    ui::Driver driver;
    ui::SceneRegistryPtr board;
    std::shared_ptr<ui::NavigationStack> stack;

  private:
    std::vector<std::shared_ptr<ReplyGate>> gates_;
};

}  // namespace vtest
