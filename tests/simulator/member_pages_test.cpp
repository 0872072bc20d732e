// The web pages the content server makes from the world: the message list marks what it shows
// read, so the next summary counts fewer, also after a restart; texts from the world are
// escaped; the top-up page.

#include <gtest/gtest.h>
#include <httplib.h>

#include <asio.hpp>

#include "connection/MessageHeader.h"
#include "foundation/Files.h"
#include "service/LocalService.h"
#include "service/MemberPages.h"
#include "support/TestRuntime.h"

namespace {

// Compares unread message counts before and after a page view, using two ports of one running
// service: a socket request reads the counts per kind, and an HTTP GET of the message list changes
// them. Both ports work on the same world, and the state file carries the change into a second
// start. The last test starts no service and calls the page functions directly on a minimal world.
constexpr const char* kUser = "10000001";
// The fixture gives the demo account this session before the start, so the socket request can
// carry it without a login.
constexpr const char* kSession = "S-pages";

// The unread count of each kind in a plain 103/11 exchange on the session.
std::map<std::string, std::string> unreadByKind(uint16_t port) {
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    socket.connect({asio::ip::make_address("127.0.0.1"), port});
    MessageHeader h;
    h.messageType = 103;
    h.function = 11;
    h.conversationID = kSession;
    const fnd::Bytes bytes = fnd::toJson(fnd::Value{{"userId", kUser}, {"area", "上海"}});
    h.bodyLength = static_cast<uint32_t>(bytes.size());
    // The total counts the header as well as the body. Both lengths must be set before encode()
    // turns the header into bytes.
    h.totalLength = h.bodyLength + MessageHeader::kLength;
    asio::write(socket, asio::buffer(h.encode() + bytes));
    // asio::read returns once the buffer is full, so the fixed-size header comes first and its
    // bodyLength sizes the second buffer exactly.
    fnd::Bytes head(MessageHeader::kLength, '\0');
    asio::read(socket, asio::buffer(head));
    fnd::Bytes body(MessageHeader::decode(head)->bodyLength, '\0');
    asio::read(socket, asio::buffer(body));
    std::map<std::string, std::string> out;
    const fnd::Value reply = fnd::parseJson(body).value_or(fnd::Value());
    // Kinds and counts stay texts as in the reply, so the tests compare with "2", not 2. A kind
    // listed twice would keep its last count.
    for (const auto& s : fnd::member(reply, "listInfo"))
        out[fnd::stringMember(s, "msgType")] = fnd::stringMember(s, "unreadNum");
    return out;
}

class MemberPagesTest : public ::testing::Test {
  protected:
    // Builds a new demo world on each call, so what a second start remembers can come only from
    // stateFile.
    std::unique_ptr<sim::LocalService> start(const std::string& stateFile) {
        auto world = sim::LocalService::demoWorld("", std::string("demo-pw"));
        world->editUser(sim::World::kDemoUserName, [](sim::AccountUser& u) { u.session = kSession; });
        auto options = sim::LocalServiceOptions::fromSettings(world);
        options.stateFile = stateFile;
        auto service = std::make_unique<sim::LocalService>(options);
        std::string error;
        EXPECT_TRUE(service->start(&error)) << error;
        return service;
    }
    vtest::TestRuntime rt;
};

TEST_F(MemberPagesTest, AServedMessageListMarksItsKindReadForThatUserAlone) {
    const std::string state = fnd::pathJoin(fnd::pathJoin(rt.home(), "service"), "state.json");
    auto service = start(state);
    using Counts = std::map<std::string, std::string>;
    // All four kinds are compared each time, so marking a wrong kind fails as surely as not
    // marking the right one.
    const Counts before{{"1", "2"}, {"2", "1"}, {"3", "0"}, {"4", "1"}};
    ASSERT_EQ(unreadByKind(service->socketPort()), before);

    httplib::Client client("127.0.0.1", service->contentPort());
    // Another user's list, and one without a user, mark nothing.
    for (const char* target : {"/msglist?type=1&userid=10000002&area=", "/msglist?type=1&area="}) {
        // Both requests still get a page with status 200, but it carries the empty-list text.
        auto other = client.Get(target);
        ASSERT_TRUE(other) << target;
        EXPECT_EQ(other->status, 200);
        EXPECT_NE(other->body.find("暂无消息"), std::string::npos) << target;
    }
    EXPECT_EQ(unreadByKind(service->socketPort()), before);

    // The area is 上海 as percent-encoded UTF-8. The userid is the account that holds kSession, so
    // the counts read on the socket are the ones this view changes.
    auto page = client.Get("/msglist?type=1&userid=10000001&area=%E4%B8%8A%E6%B5%B7");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=UTF-8");
    for (const char* shown : {"<title>系统消息</title>", "系统维护通知", "新版本上线", "欢迎使用"})
        EXPECT_NE(page->body.find(shown), std::string::npos) << shown;
    EXPECT_EQ(page->body.find("新增违章提醒"), std::string::npos);  // another kind
    // Kind 1 drops from 2 to 0; the copy keeps the other kinds at 1, 0 and 1.
    Counts after = before;
    after["1"] = "0";
    EXPECT_EQ(unreadByKind(service->socketPort()), after);
    // Served again, nothing is marked twice.
    const size_t marks = service->world().section("readMessages").size();
    // Counts already at 0 would hide a repeated entry, so the size of the section is compared
    // instead.
    ASSERT_TRUE(client.Get("/msglist?type=1&userid=10000001&area="));
    EXPECT_EQ(service->world().section("readMessages").size(), marks);
    // Stopped first, so that two running services do not share one state file.
    service->stop();

    // The next start remembers it.
    auto again = start(state);
    EXPECT_EQ(unreadByKind(again->socketPort()), after);
}

TEST_F(MemberPagesTest, WorldTextsAreEscapedAndTheTopUpPageShowsTheCard) {
    auto world = sim::World::minimal();
    // One unread message of kind 4 for kUser. The page must be asked for with the same type and
    // userid to list it.
    world->setSection("messages", fnd::Value::array({fnd::Value{{"userId", kUser},
                                                                {"msgType", "4"},
                                                                {"msgTitle", "<script>x()</script>"},
                                                                {"msgContent", "a & b"},
                                                                {"read", "0"}}}));
    auto list = sim::messageListPage(*world, {{"type", "4"}, {"userid", kUser}});
    EXPECT_EQ(list.status, 200);
    // The raw tag must be absent and the escaped one present: the first check alone would pass on
    // a page that left the title out.
    EXPECT_EQ(list.body.find("<script>"), std::string::npos);
    EXPECT_NE(list.body.find("&lt;script&gt;x()&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(list.body.find("a &amp; b"), std::string::npos);
    EXPECT_NE(list.body.find("<title>促销</title>"), std::string::npos);

    // The card number comes from the query rather than from the world, and is escaped all the
    // same.
    auto topUp = sim::topUpPage({{"cardNo", "8986<i>"}});
    EXPECT_NE(topUp.body.find("<title>流量充值</title>"), std::string::npos);
    EXPECT_NE(topUp.body.find("8986&lt;i&gt;"), std::string::npos);
    // The ampersand is the one whose order matters: replaced after the others, it would turn &lt;
    // into &amp;lt;.
    EXPECT_EQ(sim::escapeHtml("\"'&<>"), "&quot;&#39;&amp;&lt;&gt;");
}

}  // namespace
