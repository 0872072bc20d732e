// The fuzz targets' seeds, taken from what the local service answers over its demo world: every
// socket message's reply as it comes off the wire, every HTTP function's reply (the whole posted
// envelope and its business body), the stored login, the content server's archives and images.
// The test makes them all and checks each target gets full-size inputs; with
// VOLMA_FUZZ_SEEDS_OUT=<tests/fuzz/seeds> set it also writes them there (scripts/fuzz-seeds),
// "world-*" files only, so the hand-made seeds stay.

#include <gtest/gtest.h>
#include <httplib.h>

#include <asio.hpp>
#include <filesystem>
#include <map>

#include "PlainExchange.h"
#include "VQ.IOS.SDK/VQEnvelope.h"
#include "VQ.IOS.SDK/VQFileTransferDatabase.h"
#include "VQ.IOS.SDK/VQSecurityUtil.h"
#include "connection/DeploymentKeys.h"
#include "connection/Encryption.h"
#include "connection/MessageHeader.h"
#include "connection/Messages.h"
#include "connection/SHAHelper.h"
#include "foundation/Deployment.h"
#include "foundation/Files.h"
#include "foundation/SecureKeyStore.h"
#include "foundation/Text.h"
#include "service/LocalService.h"
#include "service/World.h"
#include "support/TestRuntime.h"
#include "ui/ImageArchive.h"
#include "ui/ImageCodec.h"

namespace {

namespace fs = std::filesystem;

// The keys the fuzz targets seal their layers with.
constexpr const char* kDefaultKey = "FuzzDefaultKey16";
constexpr const char* kSessionKey = "FuzzSessionKey16";
const ScrambleKeyTable kSocketFuzzTable{
    {0x00, 0x02, 0x04, 0x06, 0x08, 0x0a, 0x0c, 0x0e, 0x10, 0x12, 0x14, 0x16, 0x18, 0x1a, 0x1c}};
constexpr uint16_t kRandom = 0x1234;
constexpr unsigned kKeyIndex = 6;

std::string slug(const std::string& text) {
    std::string out;
    for (char c : text) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
    return out;
}

class FuzzSeedsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto options = sim::LocalServiceOptions::fromSettings(sim::LocalService::demoWorld("", password));
        options.defaultKey = kDefaultKey;
        options.fixedRandom = kRandom;
        service = std::make_unique<sim::LocalService>(options);
        std::string error;
        ASSERT_TRUE(service->start(&error)) << error;
    }

    std::pair<fnd::Bytes, fnd::Bytes> exchange(const SocketMessage& m, const fnd::Value& body) {
        return simtest::plainExchange(service->socketPort(), m.type, m.function, body, session);
    }

    // The reply body, kept as a seed of the socket framing (plain, and scrambled as the service
    // scrambles under the fuzz target's table) and of the JSON reader.
    fnd::Bytes socketSeed(const std::string& name, const SocketMessage& m, const fnd::Value& body) {
        auto [head, replyBody] = exchange(m, body);
        const std::string prefix = std::string("\x03", 1) + static_cast<char>(kRandom & 0xFF) +
                                   static_cast<char>(kRandom >> 8) + static_cast<char>(kKeyIndex);
        add("socket_reply_fuzz", name + "-plain", prefix + head + replyBody);
        fnd::Bytes scrambled = replyBody;
        if (BodyScrambler(kRandom).scrambleBody(scrambled, kKeyIndex, kSocketFuzzTable)) {
            auto header = *MessageHeader::decode(head);
            header.encryptByte = static_cast<uint8_t>(1 | (kKeyIndex << 4));
            header.bodyLength = static_cast<uint32_t>(scrambled.size());
            header.totalLength = header.bodyLength + MessageHeader::kLength;
            add("socket_reply_fuzz", name + "-scrambled", prefix + header.encode() + scrambled);
        }
        add("json_fuzz", name, replyBody);
        return replyBody;
    }

    // One HTTP function call as the app posts it; the raw reply body.
    std::string post(const HttpFunction& f, const fnd::Value& parameters, const std::string& key,
                     const std::string& user) {
        VQEnvelopeRequest request;
        request.serviceCode = f.service;
        request.functionCode = f.code;
        request.parameters = parameters;
        request.lan = "zh_CN";
        request.deviceToken = "fuzz-seed";
        request.sessionKey = key;
        request.defaultKey = kDefaultKey;
        request.userId = user;
        httplib::Client client("127.0.0.1", service->httpPort());
        auto res = client.Post(sim::HttpService::kPath,
                               "json=" + fnd::percentEscapeStrictTwice(VQEnvelope::encode(request)),
                               "application/x-www-form-urlencoded");
        return res ? res->body : std::string();
    }

    // The business reply of one call, kept as seeds of the envelope (the whole wire when it is
    // under the default key, and the business body sealed by the target) and of the JSON reader.
    std::optional<fnd::Value> httpSeed(const std::string& name, const HttpFunction& f,
                                       const fnd::Value& parameters, const std::string& key,
                                       const std::string& user) {
        const std::string wire = post(f, parameters, key, user);
        auto text = VQEnvelope::unescapeReply(wire);
        if (!text) return std::nullopt;
        auto reply = VQEnvelope::decodeReply(*text, kDefaultKey, key);
        if (!reply.business) return std::nullopt;
        if (reply.bodyUnderDefaultKey) add("http_reply_fuzz", name + "-wire", std::string(1, '\0') + wire);
        const std::string business = fnd::toJson(*reply.business);
        add("http_reply_fuzz", name + "-business", std::string(1, '\x02') + business);
        add("json_fuzz", "http-" + name, business);
        return reply.business;
    }

    void add(const std::string& target, const std::string& name, std::string bytes) {
        seeds[target + "/world-" + slug(name)] = std::move(bytes);
    }

    vtest::TestRuntime rt;
    const std::string password = "demo-pw";
    std::unique_ptr<sim::LocalService> service;
    std::string session;
    std::map<std::string, std::string> seeds;  // target/file -> bytes
};

TEST_F(FuzzSeedsTest, TheWorldsRepliesMakeFullSizeSeedsForEveryTarget) {
    // The socket side, signed in as the demo account.
    const fnd::Bytes login =
        socketSeed("loginUser", msg::loginUser,
                   {{"userId", sim::World::kDemoUserName}, {"passWord", SHAHelper::getSha512(password)}});
    auto loginReply = fnd::parseJson(login);
    ASSERT_TRUE(loginReply);
    session = fnd::stringMember(*loginReply, "session");
    ASSERT_FALSE(session.empty());
    add("profile_fuzz", "login", login);

    const fnd::Value base = {{"userId", "10000001"},
                             {"vin", sim::World::kDemoVin},
                             {"userVin", sim::World::kDemoVin},
                             {"dcmNo", "969400000001"},
                             {"carNo", "沪A12345"},
                             {"engine", "E000001"},
                             {"pageNum", "1"},
                             {"pageRows", "10"},
                             {"appNo", "1"},
                             {"typeFlag", "0"}};
    const std::vector<std::pair<SocketMessage, fnd::Value>> socketCalls = {
        {msg::queryVehicleData, {}},
        {msg::queryTravelStatistics, {{"cycleFlag", "1"}}},
        {msg::queryTravelStatistics, {{"cycleFlag", "2"}}},
        {msg::queryTravelStatistics, {{"cycleFlag", "3"}}},
        {msg::queryViolations, {}},
        {msg::queryTasks, {}},
        {msg::queryPointDetails, {}},
        {msg::queryPointRanking, {}},
        {msg::queryMessageSummary, {}},
        {msg::queryActivityImage, {}},
        {msg::queryServiceRoute, {}},
        {msg::queryMenuBadges, {}},
        {msg::queryDataPlan, {}},
        {msg::queryReminders, {}},
        {msg::querySkinVersions, {}},
        {msg::checkAppVersion, {}},
    };
    for (const auto& [m, extra] : socketCalls) {
        fnd::Value body = base;
        if (extra.is_object()) body.update(extra);
        std::string name = m.name;
        if (extra.is_object() && extra.contains("cycleFlag"))
            name += "-" + fnd::stringMember(extra, "cycleFlag");
        const fnd::Bytes reply = socketSeed(name, m, body);
        // Each page folder's target reads the replies of its pages.
        add("vehicle_rules_fuzz", name, reply);
        add("owner_rules_fuzz", name, reply);
        add("home_rules_fuzz", name, reply);
        add("trip_rules_fuzz", name, reply);
    }

    // The map provider's place suggestions, as the content server answers them.
    {
        httplib::Client content("127.0.0.1", service->contentPort());
        httplib::Params query = {{"query", "人"},
                                 {"region", "全国"},
                                 {"output", "json"},
                                 {"ak", fnd::setting(deployment::kPlaceSuggestionAccessKey)}};
        auto res = content.Get("/place/v2/suggestion", query, httplib::Headers());
        ASSERT_TRUE(res);
        add("vehicle_rules_fuzz", "placeSuggestions", res->body);
        add("json_fuzz", "placeSuggestions", res->body);
    }

    // The HTTP side: a member login by VIN, then every function under its session key.
    auto member = httpSeed("loginByVin", msg::loginByVin, {{"LOGIN", sim::World::kDemoVin}}, kDefaultKey, "");
    ASSERT_TRUE(member);
    const std::string userId = fnd::stringMember(fnd::member(*member, "result"), "userid");
    const std::string dynamicKey = fnd::stringMember(fnd::member(*member, "result"), "dynamickey");
    ASSERT_FALSE(dynamicKey.empty());
    const fnd::Value params = {
        {"VIN", sim::World::kDemoVin},
        {"CITY", "上海"},
        {"PAGE_SIZE", "20"},
        {"LAST_ID", ""},
        {"IC_CARD_NO", fnd::stringMember(fnd::member(*member, "result"), "IC_CARD_NO")},
        {"DLR_CODE", "D001"},
        {"CAR_BRAND_CODE", "VM"},
        {"COMB_TYPE", "A"},
        {"BOOKING_TYPE", "1"},
        {"PRE_COME_DATE", "2026-12-18"}};
    for (const auto& f : {msg::queryBookings, msg::queryBookingSlots, msg::queryDealers, msg::queryCarSeries,
                          msg::queryAgentBookings, msg::queryAgentServices, msg::queryMaintenancePrices,
                          msg::queryRescuePhones, msg::queryCities}) {
        auto reply = httpSeed(f.name, f, params, dynamicKey, userId);
        if (!reply) continue;
        const std::string business = fnd::toJson(*reply);
        add("dealer_rules_fuzz", f.name, business);
        add("owner_rules_fuzz", std::string("http-") + f.name, business);
    }

    // The file server's download reply of the host's photo, one 16 KiB packet: the target seals
    // the body as the service does.
    const auto photo = fnd::files::read(
        (fs::path(vtest::resourcesDir()).parent_path() / "simulator/host/photo.jpg").string());
    ASSERT_TRUE(photo);
    const fnd::Value download = {{"result",
                                  {{"guid", "photo-1"},
                                   {"filetype", ".jpg"},
                                   {"datapacketcount", 1},
                                   {"datapacketcurrent", 1},
                                   {"filesize", std::to_string(photo->size())},
                                   {"content", VQSecurityUtil::encodeBase64Data(*photo)}}}};
    add("file_transfer_reply_fuzz", "download-photo", std::string(1, '\x02') + fnd::toJson(download));

    // The task row the app keeps for that download, one column value a line (the row id aside).
    {
        const std::map<std::string, std::string> row = {
            {"protocolversion", "1.0"},
            {"encrytype", "3"},
            {"user", userId},
            {"isdefault", "0"},
            {"devicetoken", "fuzz-seed"},
            {"guid", "photo-1"},
            {"modulecode", "0001"},
            {"compresstype", "0"},
            {"filetype", ".jpg"},
            {"filesize", std::to_string(photo->size())},
            {"datapacketcount", "1"},
            {"datapacketcurrent", "1"},
            {"offset", "0"},
            {"status", "1"},
            {"dynamickey", "key-" + std::string(32, 'a')},
            {"defaultkey", "key-" + std::string(32, 'b')},
            {"posturlstring", service->fileServiceAddress()},
            {"uploadfilepath", ""},
            {"downloadfilepath", rt.home() + "/Documents/photo-1.jpg"},
            {"tempfilepath", rt.home() + "/Documents/photo-1.jpg.tmp"},
            {"tasktpye", "download"},
            {"tablename", "download"},
            {"packetlength", "16384"}};
        std::string lines;
        for (const auto& column : VQFileTransferDatabase::columns()) {
            if (column == "id") continue;
            auto it = row.find(column);
            lines += (it == row.end() ? std::string() : it->second) + "\n";
        }
        add("store_rows_fuzz", "download-task", lines);
    }

    // Push payloads for the world's messages, as the push channel hands them over.
    int pushed = 0;
    for (const auto& message : service->world().section("messages")) {
        const fnd::Value payload = {
            {"aps", {{"alert", fnd::stringMember(message, "msgTitle")}, {"badge", 1}, {"sound", "default"}}},
            {"infoType", fnd::stringMember(message, "msgType")},
            {"infoId", std::to_string(++pushed)},
            {"url", "http://127.0.0.1:" + std::to_string(service->contentPort()) + "/msglist.html"},
            {"content", fnd::stringMember(message, "msgContent")}};
        add("push_payload_fuzz", "message-" + std::to_string(pushed), fnd::toJson(payload));
    }

    // Files the service serves and the app keeps.
    const fs::path files = fs::path(sim::World::dataFolder()) / "files";
    for (const char* zip : {"skin-teal.zip", "splash-teal.zip", "sy100.zip"})
        add("zip_extract_fuzz", zip, *fnd::files::read((files / zip).string()));
    add("image_fuzz", "activity.png", *fnd::files::read((files / "activity.png").string()));
    add("image_fuzz", "photo.jpg", *photo);
    const fs::path resources = vtest::resourcesDir();
    for (const char* plist : {"Deployment.plist", "Localizable.strings", "Settings.bundle/Root.plist"})
        add("plist_fuzz", plist, std::string(1, '\0') + *fnd::files::read((resources / plist).string()));
    add("xml_fuzz", "Root.plist", *fnd::files::read((resources / "Settings.bundle/Root.plist").string()));
    std::map<std::string, ui::ImagePtr> images;
    for (const char* name : {"a00@2x.png", "a01@2x.png", "NEW@2x.png"})
        images[name] = ui::images::imageWithData(*fnd::files::read((resources / name).string()), 2);
    auto archive = ui::images::encodeArchive(images);
    ASSERT_TRUE(archive);
    add("image_archive_fuzz", "avatars", *archive);

    // The key store as the app leaves it after a login, under the target's install key.
    {
        fnd::SecureKeyStore store(rt.home());
        ASSERT_TRUE(fnd::files::createDirectories(fnd::deletingLastPathComponent(store.keyPath())));
        ASSERT_TRUE(
            fnd::files::writeAtomic(store.keyPath(), std::string(32, 'k'), fnd::files::Privacy::Private));
        ASSERT_TRUE(store.put("session", session));
        ASSERT_TRUE(store.put("password", SHAHelper::getSha512(password)));
        ASSERT_TRUE(store.put("dynamickey", dynamicKey));
        add("key_store_fuzz", "after-login", std::string(1, '\0') + *fnd::files::read(store.storePath()));
    }

    // Every target has seeds of full size: whole replies, not fragments.
    std::map<std::string, size_t> largest;
    for (const auto& [path, bytes] : seeds) {
        auto& l = largest[path.substr(0, path.find('/'))];
        l = std::max(l, bytes.size());
    }
    for (const auto& [target, size] : largest) EXPECT_GE(size, 200u) << target;
    EXPECT_GE(largest["socket_reply_fuzz"], 1000u);
    EXPECT_GE(largest["http_reply_fuzz"], 2000u);
    EXPECT_GE(largest["file_transfer_reply_fuzz"], 4000u);

    if (const char* out = std::getenv("VOLMA_FUZZ_SEEDS_OUT")) {
        for (const auto& [path, bytes] : seeds) {
            const fs::path file = fs::path(out) / path;
            fs::create_directories(file.parent_path());
            ASSERT_TRUE(fnd::files::writeAtomic(file.string(), bytes)) << file;
        }
    }
}

}  // namespace
