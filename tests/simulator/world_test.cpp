// The local service's world and its assembly seen from plain clients: relative dates, the data
// file, the state file across two starts, the inbox of sent codes, the content server, the
// unit stand-in, and what the servers keep of what arrives.

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <asio.hpp>

#include "PlainExchange.h"
#include "VQ.IOS.SDK/VQEnvelope.h"
#include "connection/DeploymentKeys.h"
#include "connection/MessageHeader.h"
#include "connection/Messages.h"
#include "connection/SHAHelper.h"
#include "connection/writeJournal.h"
#include "foundation/Dates.h"
#include "foundation/Deployment.h"
#include "foundation/Files.h"
#include "foundation/Text.h"
#include "service/ContentServer.h"
#include "service/FileService.h"
#include "service/LocalService.h"
#include "service/UnitStandIn.h"
#include "support/TestRuntime.h"

namespace {

// One plain (unscrambled) request on a fresh connection and its reply body.
fnd::Value exchange(uint16_t port, const SocketMessage& m, const fnd::Value& body,
                    const std::string& conversation = "", int32_t* status = nullptr) {
    // The header is decoded only for callers that ask for the status. A body that is not JSON
    // comes back as a default Value, so it fails the caller's checks on its fields.
    const auto [head, replyBody] = simtest::plainExchange(port, m.type, m.function, body, conversation);
    if (status) *status = MessageHeader::decode(head)->status;
    return fnd::parseJson(replyBody).value_or(fnd::Value());
}

// Common ground for tests of the assembled service: a demo world, a service on it that keeps
// records, and a login that yields a session. The runtime is a member, so it exists before a test
// starts its service and outlives it.
class WorldTest : public ::testing::Test {
  protected:
    std::unique_ptr<sim::LocalService> startService(std::shared_ptr<sim::World> world,
                                                    const std::string& stateFile = "") {
        auto options = sim::LocalServiceOptions::fromSettings(std::move(world));
        options.stateFile = stateFile;
        options.keepRecords = true;
        auto service = std::make_unique<sim::LocalService>(options);
        std::string error;
        // ASSERT_TRUE returns without a value and would not compile here, so a failed start is
        // reported and the service is still returned.
        EXPECT_TRUE(service->start(&error)) << error;
        return service;
    }
    std::shared_ptr<sim::World> demoWorld() {
        // The password must be the default one of login(), or the logins without an argument would
        // be refused.
        return sim::LocalService::demoWorld("", std::string("demo-pw"));
    }
    // Sends the SHA-512 of the password, not its text, and returns the whole reply, from which
    // callers take errCode and session.
    fnd::Value login(sim::LocalService& service, const std::string& password = "demo-pw") {
        return exchange(
            service.socketPort(), msg::loginUser,
            {{"userId", sim::World::kDemoUserName}, {"passWord", SHAHelper::getSha512(password)}});
    }

    vtest::TestRuntime rt;
};

TEST_F(WorldTest, RelativeDatesResolveAgainstNowAndOtherTextsStay) {
    const double now = rt.now();  // 2026-12-16 08:00:00 +08:00
    // The first five texts resolve, the other five must stay as they are. -1w+2h goes from 16
    // December 08:00 to 9 December and then to 10:00, while a time of day replaces that of now, as
    // in 18:30 on the 15th. The rejected ones have no sign, an unknown unit, an hour of 25, a sign
    // without a number, and no @ in front.
    const std::pair<const char*, fnd::Value> cases[] = {
        {"@date(0)", "2026-12-16 08:00:00"},
        {"@date(-1d 18:30|yyyy-MM-dd HH:mm)", "2026-12-15 18:30"},
        {"@date(-1w+2h|MM-dd HH:mm)", "12-09 10:00"},
        {"@date(+45m|HH:mm)", "08:45"},
        {"@seconds(-2h)", static_cast<long long>(now) - 7200},
        {"@date(3d)", "@date(3d)"},
        {"@date(-1x)", "@date(-1x)"},
        {"@date(-1d 25:00)", "@date(-1d 25:00)"},
        {"@date(-)", "@date(-)"},
        {"date(-1d)", "date(-1d)"},
    };
    for (const auto& [text, expected] : cases) {
        // The text sits in an object inside an array inside an object, so the walk through nested
        // values is tested too.
        fnd::Value v{{"rows", {{{"when", text}}}}};
        sim::resolveRelativeDates(v, now);
        // @seconds leaves a number and @date a text. The expected side is a Value, so a number
        // written as text would fail.
        EXPECT_EQ(v["rows"][0]["when"], expected) << text;
    }
}

TEST_F(WorldTest, TheDataFileHoldsTheDemoAccountCarAndEverySection) {
    auto world = demoWorld();
    ASSERT_TRUE(world);
    auto demo = world->findUser(sim::World::kDemoUserName);
    ASSERT_TRUE(demo);
    EXPECT_EQ(demo->vin, sim::World::kDemoVin);
    // The demo VIN must pass the check of writeJournal as well as being present in the world.
    EXPECT_TRUE(writeJournal::VinIsRight(sim::World::kDemoVin));
    EXPECT_TRUE(world->member(sim::World::kDemoVin));
    auto car = world->car(sim::World::kDemoVin);
    ASSERT_TRUE(car);
    // The unit number is stored twice, with the car and in the account's profile, and the data
    // file has to give the same one in both places.
    EXPECT_EQ(fnd::stringMember((*car)["unit"], "dcmNo"), fnd::stringMember(demo->profile, "dcmNo"));
    // Its dates are resolved: no "@date(" is left anywhere.
    EXPECT_EQ(fnd::toJson(world->snapshot()).find("@date("), std::string::npos);
    // The check is against null alone: a section that is present but empty would pass.
    for (const char* s : {"trips", "dealers", "bookings", "violations", "points", "tasks", "messages",
                          "reminders", "skins", "launch"})
        EXPECT_FALSE(world->section(s).is_null()) << s;
    // The app's own build: no update offered by default.
    EXPECT_EQ(fnd::stringMember(world->section("launch"), "versionNo"), "1");

    std::string error;
    // A file that cannot be read gives no world and a reason in error, which must not stay empty.
    EXPECT_FALSE(sim::World::load("/nonexistent/world.json", rt.now(), &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(WorldTest, AddressesOfTheWorldPointAtTheContentServer) {
    auto service = startService(demoWorld());
    // The address in the world has to carry the base of the server that was really started, or a
    // client following it would end up elsewhere.
    const std::string download = fnd::stringMember(service->world().section("launch"), "downloadAddr");
    EXPECT_EQ(download, service->contentBase() + "/download.html");
    httplib::Client client("127.0.0.1", service->contentPort());
    auto page = client.Get("/download.html");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("Volma"), std::string::npos);
    auto image = client.Get("/activity.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->get_header_value("Content-Type"), "image/png");
    // A PNG file begins with one non-text byte followed by the letters PNG, so the comparison
    // starts at offset 1.
    EXPECT_EQ(image->body.substr(1, 3), "PNG");
    // The member web pages go by addresses without a suffix; the query is the page's own.
    auto tasks = client.Get("/integral?userid=10000001");
    ASSERT_TRUE(tasks);
    EXPECT_EQ(tasks->status, 200);
    // The address has no suffix to derive a type from, yet the page must be declared as HTML.
    EXPECT_EQ(tasks->get_header_value("Content-Type"), "text/html; charset=UTF-8");
    EXPECT_NE(tasks->body.find("蓝币任务说明"), std::string::npos);
    // A missing file, a climb out of the folder both plain and percent-encoded, a dot name, the
    // bare root and a page name with a strange suffix. They share one status, so the answer does
    // not tell a refused path from a missing one.
    for (const char* path :
         {"/missing.png", "/../world.json", "/%2e%2e/world.json", "/.hidden", "/", "/integral.x"}) {
        auto r = client.Get(path);
        ASSERT_TRUE(r) << path;
        EXPECT_EQ(r->status, 404) << path;
    }
    // The place suggestions come from the world.
    service->world().setSection("placeSuggestions", {{{"name", "人民广场"}}, {{"name", "外滩"}}});
    // Read from the settings instead of being written here, so the test follows whatever key is
    // configured.
    const std::string ak = fnd::setting(deployment::kPlaceSuggestionAccessKey);
    auto suggest = [&](const std::string& query) {
        auto r = client.Get("/place/v2/suggestion?" + query);
        EXPECT_TRUE(r) << query;
        // A failed request or a body that is not JSON becomes null, so the checks below fail on
        // the fields instead of using a missing response.
        return r ? fnd::parseJson(r->body).value_or(nullptr) : nullptr;
    };
    // The query is 外 and the region 全国. Of the two places set above only 外滩 contains 外, so 人民广场
    // must drop out.
    auto json = suggest("query=%E5%A4%96&region=%E5%85%A8%E5%9B%BD&output=json&ak=" + ak);
    EXPECT_EQ(json["status"], 0);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(json["result"], (fnd::Value{{{"name", "外滩"}}}));
    // A wrong or missing key, or no query, gets a non-zero status and no result.
    for (const std::string& query :
         {std::string("query=%E5%A4%96&ak=wrong"), std::string("query=%E5%A4%96"), "query=&ak=" + ak}) {
        json = suggest(query);
        EXPECT_NE(json["status"], 0) << query;
        // The member must be absent altogether; an empty result would fail here.
        EXPECT_FALSE(json.contains("result")) << query;
    }
}

// Calls fileFor directly on a folder on disk, so each path arrives exactly as written, with no
// HTTP client or server in between. An empty return means that nothing is served.
TEST(ContentServerPaths, OnlyPlainNamesInsideTheFolderAreServed) {
    const std::string folder = vtest::makeTempDir();
    ASSERT_TRUE(fnd::files::createDirectories(fnd::pathJoin(folder, "skins")));
    ASSERT_TRUE(fnd::files::writeAtomic(fnd::pathJoin(folder, "skins/a.zip"), "zip"));
    ASSERT_TRUE(fnd::files::writeAtomic(fnd::pathJoin(folder, ".secret"), "x"));
    ASSERT_TRUE(fnd::files::writeAtomic(fnd::pathJoin(folder, "skins/page.html"), "<p>"));
    ASSERT_TRUE(fnd::files::writeAtomic(fnd::pathJoin(folder, ".hidden.html"), "<p>"));
    // The link has a plain name but leads out of the folder. A check that followed it would find
    // an ordinary file, so the link itself has to be noticed.
    ASSERT_EQ(symlink("/etc/passwd", fnd::pathJoin(folder, "link").c_str()), 0);
    // A name without a suffix can stand for its .html file, so /skins/page finds page.html. That
    // goes no further: /skins/a does not find a.zip, page.htm is not completed, and /.hidden stays
    // refused although .hidden.html exists. A path must also begin with a slash and not end with
    // one.
    const std::pair<const char*, bool> cases[] = {
        {"/skins/a.zip", true},
        {"/skins", false},
        {"/skins//a.zip", false},
        {"/../etc/passwd", false},
        {"/skins/../.secret", false},
        {"/.secret", false},
        {"/link", false},
        {"skins/a.zip", false},
        {"/skins/a.zip/", false},
        {"/skins/page", true},
        {"/skins/page.htm", false},
        {"/skins/a", false},
        {"/.hidden", false},
    };
    for (const auto& [path, served] : cases)
        EXPECT_EQ(!sim::ContentServer::fileFor(folder, path).empty(), served) << path;
}

TEST_F(WorldTest, ASecondStartWithTheStateFileKeepsSessionsAndChanges) {
    const std::string state = fnd::pathJoin(fnd::pathJoin(rt.home(), "service"), "state.json");
    std::string session;
    {
        // The inner block ends this service before the second one starts, so the second can know
        // the session and the edit only through the state file.
        auto first = startService(demoWorld(), state);
        auto reply = login(*first);
        ASSERT_EQ(reply["errCode"], "0");
        session = fnd::stringMember(reply, "session");
        // A profile edit on that session.
        auto edit = exchange(first->socketPort(), msg::updateUserInfo,
                             {{"userId", "10000001"}, {"personalitySign", "第一次"}}, session);
        ASSERT_EQ(edit["errCode"], "0");
        first->stop();
    }
    struct stat st {};
    ASSERT_EQ(stat(state.c_str(), &st), 0);
    // The mask removes the file type from st_mode. What remains must be read and write for the
    // owner alone, as the file carries a session.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The demo password went into the world as plain text and must not reach the file in that
    // form.
    EXPECT_EQ(fnd::files::read(state).value_or("").find("demo-pw"), std::string::npos);

    auto second = startService(demoWorld(), state);
    auto user = second->world().findUser(sim::World::kDemoUserName);
    ASSERT_TRUE(user);
    // A demo world built anew has an empty session, as the third start below shows, so this one
    // was restored.
    EXPECT_EQ(user->session, session);
    EXPECT_EQ(fnd::stringMember(user->profile, "personalitySign"), "第一次");
    // The stored session still works; another is refused with the logout status.
    int32_t status = -1;
    // status begins at -1, so the 0 expected below can only have come from the reply's header.
    auto again = exchange(second->socketPort(), msg::updateUserInfo,
                          {{"userId", "10000001"}, {"personalitySign", "第二次"}}, session, &status);
    EXPECT_EQ(again["errCode"], "0");
    EXPECT_EQ(status, 0);
    // The reply body is ignored, because the refusal shows in the header's status.
    exchange(second->socketPort(), msg::updateUserInfo, {{"userId", "10000001"}}, "S-other", &status);
    EXPECT_EQ(status, MessageHeader::kStatusSessionEnded);
    second->stop();

    // A state file that does not read leaves the data file's world.
    ASSERT_TRUE(fnd::files::writeAtomic(state, "{not json"));
    // startService expects the start to succeed, so an unreadable state file must not keep the
    // service from running.
    auto third = startService(demoWorld(), state);
    EXPECT_EQ(third->world().findUser(sim::World::kDemoUserName)->session, "");
}

TEST_F(WorldTest, BindingGivesAnAccountOneFreeUnitAndTheDeviceMessagesFollowIt) {
    auto world = demoWorld();
    // A second account with its own unit, added before the start. The step that tries to take that
    // unit depends on it.
    sim::AccountUser other;
    other.userName = "other";
    other.vin = "VMAAB12C7D4000002";
    other.profile = {{"userId", "10000002"}, {"dcmNo", "969400000002"}, {"cardNo", "8986011500000000002"}};
    world->addUser(other);
    auto service = startService(world);
    const std::string session = fnd::stringMember(login(*service), "session");
    const auto port = service->socketPort();
    // bindType "0" binds and "1" unbinds. The account and session stay the same for all steps; the
    // type and the two numbers vary.
    auto bind = [&](const char* type, const char* unit, const char* card) {
        return exchange(port, msg::bindUnit,
                        {{"deviceType", "0"},
                         {"userId", "10000001"},
                         {"dcmNo", unit},
                         {"cardNo", card},
                         {"bindType", type}},
                        session);
    };
    // Looks the account up again on each call, so a step sees the profile as the last request left
    // it.
    auto profile = [&] { return service->world().findUser(sim::World::kDemoUserName)->profile; };
    // The steps build on one another and must run in this order. For a refused step, unitAfter
    // repeats the value from before, which shows that the refusal changed nothing.
    struct Step {
        const char* what;
        const char* type;
        const char* unit;
        const char* card;
        const char* errDesc;  // "" for success
        const char* unitAfter;
    };
    // The account starts with 969400000001. While that is bound, a further bind is refused, and so
    // is an unbind whose unit number is wrong even though its card is right. The third step
    // empties dcmNo, so the fourth is refused purely because the unit belongs to the other
    // account, and the fifth succeeds.
    const Step steps[] = {
        {"bound already", "0", "969400000009", "8986011500000000009", "该账号已绑定Movaro", "969400000001"},
        {"unbind other numbers", "1", "969400000009", "8986011500000000001", "该账号未绑定此Movaro",
         "969400000001"},
        {"unbind", "1", "969400000001", "8986011500000000001", "", ""},
        {"another account's unit", "0", "969400000002", "8986011500000000002", "该Movaro已被其他账号绑定",
         ""},
        {"a free unit, upper-cased", "0", "9694abcdefgh", "8986011500000000009", "", "9694ABCDEFGH"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        auto reply = bind(s.type, s.unit, s.card);
        // *s.errDesc is the first character of the text; for "" that is the terminating zero,
        // which counts as false and selects the success code.
        EXPECT_EQ(reply["errCode"], *s.errDesc ? msg::kErrBindRefused : "0");
        EXPECT_EQ(reply["errDesc"], s.errDesc);
        EXPECT_EQ(fnd::stringMember(profile(), "dcmNo"), s.unitAfter);
    }
    // Binding replaces the card number along with the unit number.
    EXPECT_EQ(fnd::stringMember(profile(), "cardNo"), "8986011500000000009");
    // The other account still has its unit after the refused attempt to take it.
    EXPECT_EQ(fnd::stringMember(service->world().findUser("other")->profile, "dcmNo"), "969400000002");

    // A unit command without "userId" is the session's account's.
    auto command = exchange(port, msg::sendUnitCommand,
                            {{"dcmNo", "9694ABCDEFGH"}, {"cmdType", "3"}, {"cmdValue", "45"}}, session);
    EXPECT_EQ(command["errCode"], "0");
    ASSERT_EQ(service->world().unitCommands().size(), 1u);
    // The request named no user, so the stored id must have come from the session.
    EXPECT_EQ(service->world().unitCommands()[0]["userId"], "10000001");
    auto foreign =
        exchange(port, msg::sendUnitCommand, {{"userId", "10000002"}, {"dcmNo", "9694ABCDEFGH"}}, session);
    // Account 10000002 does exist, but the session is not its own, and the answer says that there
    // is no such user.
    EXPECT_EQ(foreign["errDesc"], "用户不存在");

    // The data plan by card: the demo car's SIM, and an error for any other card.
    auto plan =
        exchange(port, msg::queryDataPlan, {{"cardNo", "8986011500000000001"}, {"time", "1"}}, session);
    // The used 768 and the spare 256 make up the total of 1024. By now the profile holds another
    // card, so this answer does not come from there. The whole object is compared, so an
    // additional field would fail too.
    EXPECT_EQ(plan, (fnd::Value{{"errCode", "0"},
                                {"errDesc", ""},
                                {"totalInitValue", "1024"},
                                {"totalSpareValue", "256"},
                                {"totalUsedValue", "768"}}));
    auto unknown = exchange(port, msg::queryDataPlan, {{"cardNo", "8986000000000000000"}}, session);
    EXPECT_EQ(unknown["errCode"], msg::kErrUnknownCard);
}

TEST_F(WorldTest, VerificationCodesAreKeptAsTheTextsThePhoneGets) {
    auto service = startService(demoWorld());
    auto sent = exchange(service->socketPort(), msg::sendSmsCode, {{"phone", "13800000001"}});
    ASSERT_EQ(sent["errCode"], "0");
    // The code is read back from the world under the phone number, so the test depends on no fixed
    // code.
    auto code = service->world().codeFor("13800000001");
    ASSERT_TRUE(code);
    auto inbox = service->world().inbox();
    ASSERT_EQ(inbox.size(), 1u);
    EXPECT_EQ(inbox[0]["to"], "13800000001");
    // The text has to contain the code; the wording around it is left open.
    EXPECT_NE(fnd::stringMember(inbox[0], "text").find(*code), std::string::npos);
    // This is the time of the test runtime, the same 08:00 the relative dates start from, not the
    // real time.
    EXPECT_EQ(inbox[0]["time"], "2026-12-16 08:00:00");
    // An unknown number gets nothing.
    EXPECT_EQ(exchange(service->socketPort(), msg::sendSmsCode, {{"phone", "13999999999"}})["errCode"],
              msg::kErrSmsRefused);
    // Still just the first text: the refused request added none.
    EXPECT_EQ(service->world().inbox().size(), 1u);
}

// The password frame built from its byte table, apart from the stand-in's reader.
std::string passwordFrame(const std::string& dcm, const std::string& password) {
    // Two bytes with the high one first, so 29 becomes 00 1D.
    auto be16 = [](size_t v) { return std::string{static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)}; };
    // The length counts what follows it up to the zero after the password: three fixed bytes, two
    // 2-byte lengths, two closing zeros and both texts. For texts of 12 and 8 characters that is
    // 20 + 9 = 29. The literals are given explicit sizes because some hold zero bytes, at which a
    // plain C string would end.
    std::string body = std::string("\xF0\xF8", 2) + be16(dcm.size() + password.size() + 9) +
                       std::string("\x00\x2F\x03", 3) + be16(dcm.size() + 1) + dcm + std::string(1, '\0') +
                       be16(password.size() + 1) + password;
    // An XOR over what comes after the two start bytes. The closing zero is appended later, but it
    // would not change an XOR, so the result covers it as well.
    uint8_t check = 0;
    for (char c : body) check ^= static_cast<uint8_t>(c);
    return std::string("\x55\xAA", 2) + body + std::string(1, '\0') + static_cast<char>(check);
}

TEST(UnitFrames, ThePasswordFrameReadsOnlyWhenWhole) {
    const std::string frame = passwordFrame("860000000001", "abcdefgh");
    // Two start bytes, two fixed bytes, two of length, the 29 that the length counts and one check
    // byte make 36.
    ASSERT_EQ(frame.size(), 36u);
    auto read = sim::readUnitPasswordFrame(frame);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->dcmNo, "860000000001");
    EXPECT_EQ(read->password, "abcdefgh");
    // The length field ends with the sixth byte, so that many bytes are enough to know how long
    // the whole frame will be.
    EXPECT_EQ(sim::unitFrameLength(frame.substr(0, 6)), 36u);
    std::string badCheck = frame;
    // Flipping one bit makes the check wrong whatever its value was.
    badCheck.back() ^= 1;
    std::string badStart = frame;
    badStart[0] = 0x54;
    // One byte too few, one too many, a wrong check, a wrong start and nothing at all: each must
    // be rejected as a whole, with no partial result.
    for (const auto& bad : {frame.substr(0, 35), frame + "x", badCheck, badStart, std::string()})
        EXPECT_FALSE(sim::readUnitPasswordFrame(bad));
    const std::string answer = sim::unitAnswerFrame(1);
    ASSERT_GE(answer.size(), 10u);
    EXPECT_EQ(answer[9], 1);
}

// Sends bytes to the unit stand-in on a fresh connection; what comes back in one read.
std::string unitExchange(int port, const std::string& bytes) {
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    socket.connect({asio::ip::make_address("127.0.0.1"), static_cast<uint16_t>(port)});
    asio::write(socket, asio::buffer(bytes));
    std::string in(64, '\0');
    std::error_code ec;
    // read_some returns as soon as some bytes are there. A read of the full 64 would keep waiting
    // after a shorter answer.
    size_t n = socket.read_some(asio::buffer(in), ec);
    // A connection closed without an answer ends the read with an error and gives an empty string,
    // which is how the Close mode is recognised. Otherwise the unused part of the buffer is cut
    // off.
    return ec ? std::string() : in.substr(0, n);
}

TEST_F(WorldTest, TheUnitStandInChangesTheKnownUnitsPasswordAndFailsWhenScripted) {
    auto service = startService(demoWorld());
    auto send = [&](const std::string& bytes) { return unitExchange(service->unitPort(), bytes); };
    const std::string dcm =
        fnd::stringMember(service->world().car(sim::World::kDemoVin)->at("unit"), "dcmNo");
    auto answer = send(passwordFrame(dcm, "new-secret-1"));
    ASSERT_GE(answer.size(), 10u);
    EXPECT_EQ(answer[9], 0);
    // The answer alone is not enough: the new password must also have reached the car in the
    // world.
    EXPECT_EQ(service->world().car(sim::World::kDemoVin)->at("unit")["wifiPassword"], "new-secret-1");

    struct Case {
        sim::UnitStandIn::Mode mode;
        std::string frame;
        int byte9;  // -1: the connection closes without an answer; -2: a 5-byte answer
    };
    // The first case is refused for its unknown unit in the normal Answer mode. The other three
    // name the right unit, so the mode alone decides what happens.
    const Case cases[] = {
        {sim::UnitStandIn::Mode::Answer, passwordFrame("UNKNOWN", "whatever1"), 1},
        {sim::UnitStandIn::Mode::Refuse, passwordFrame(dcm, "refused-1"), 1},
        {sim::UnitStandIn::Mode::Close, passwordFrame(dcm, "closed-01"), -1},
        {sim::UnitStandIn::Mode::Short, passwordFrame(dcm, "short-001"), -2},
    };
    for (const auto& c : cases) {
        service->unit().setMode(c.mode);
        auto got = send(c.frame);
        if (c.byte9 == -2) {
            // The short answer is the refusal frame cut off after five bytes, so it ends before
            // the result byte.
            EXPECT_EQ(got, sim::unitAnswerFrame(1).substr(0, 5));
        } else if (c.byte9 < 0) {
            EXPECT_TRUE(got.empty());
        } else {
            ASSERT_GE(got.size(), 10u);
            EXPECT_EQ(got[9], c.byte9);
        }
    }
    // None of the passwords in the four cases may have been stored; the one from the first
    // exchange remains.
    EXPECT_EQ(service->world().car(sim::World::kDemoVin)->at("unit")["wifiPassword"], "new-secret-1");
    // One successful change and four cases. A frame is recorded even if its answer is a refusal,
    // cut short or missing.
    EXPECT_EQ(service->unit().received().size(), 5u);
}

// What the servers keep of what arrived is kept only when asked: a service left running would
// otherwise hold every request of a flood.
TEST_F(WorldTest, TheServersKeepWhatArrivesOnlyWhenAsked) {
    constexpr size_t kFlood = 30;
    // Both settings are needed: with false alone, a server that never recorded anything would
    // pass.
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "not kept");
        auto options = sim::LocalServiceOptions::fromSettings(demoWorld());
        options.keepRecords = keep;
        // A new service for each setting, so the counts start from nothing.
        sim::LocalService service(options);
        ASSERT_TRUE(service.start());
        VQEnvelopeRequest login;
        login.serviceCode = msg::kService;
        login.functionCode = msg::loginByVin.code;
        login.parameters = {{"LOGIN", "LNOSUCHMEMBER0001"}};
        // Both key fields get the default key from the service's own options, so the two ends work
        // with the same key.
        login.defaultKey = login.sessionKey = options.defaultKey;
        // Escaped twice, so one layer of escapes is still there once the form has been decoded: a
        // % from the first pass becomes %25 in the second.
        const std::string form =
            "json=" + fnd::percentEscapeStrict(fnd::percentEscapeStrict(VQEnvelope::encode(login)));
        const std::string dcm =
            fnd::stringMember(service.world().car(sim::World::kDemoVin)->at("unit"), "dcmNo");
        httplib::Client http("127.0.0.1", service.httpPort());
        httplib::Client files("127.0.0.1", service.files().port());
        httplib::Client content("127.0.0.1", service.contentPort());
        // Each turn makes one request to each of the five servers, so a single expected number
        // fits all the counts below. An unanswered request stops the test at once.
        for (size_t i = 0; i < kFlood; ++i) {
            // Each call uses a connection of its own, which is why rawConnections grows in step
            // with received.
            simtest::plainExchange(service.socketPort(), sim::SocketService::kEchoType,
                                   sim::SocketService::kEchoFunction, {{"n", i}}, "");
            auto envelope = http.Post(sim::HttpService::kPath, form, "application/x-www-form-urlencoded");
            ASSERT_TRUE(envelope && envelope->status == 200);
            // The content does not matter here: json=x is answered with 200 and counts as
            // received.
            auto packet = files.Post(sim::FileService::kPath, "json=x", "application/x-www-form-urlencoded");
            ASSERT_TRUE(packet && packet->status == 200);
            auto page = content.Get("/download.html");
            ASSERT_TRUE(page && page->status == 200);
            ASSERT_FALSE(unitExchange(service.unitPort(), passwordFrame(dcm, "flood-pass")).empty());
        }
        const size_t expected = keep ? kFlood : 0;
        // The records are read right after the last answer while the service still runs, so a
        // server must have stored a request by the time its answer arrives.
        EXPECT_EQ(service.socket().received().size(), expected);
        EXPECT_EQ(service.socket().rawConnections().size(), expected);
        EXPECT_EQ(service.http().received().size(), expected);
        EXPECT_EQ(service.http().formBodies().size(), expected);
        EXPECT_EQ(service.files().received().size(), expected);
        EXPECT_EQ(service.content().requested().size(), expected);
        EXPECT_EQ(service.unit().received().size(), expected);
    }
}

}  // namespace
