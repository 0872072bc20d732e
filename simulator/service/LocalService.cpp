/*
 * Builds the local service's servers around one shared world and runs them as a unit. The
 * constructor creates the servers and connects their handlers and routes; start() then restores
 * saved state, opens the ports and passes on the addresses known only once a server listens.
 * Changes made through handlers or the message list page reach the state file through saveState(),
 * which has its own lock. A failed start and the destructor both go through stop().
 */
#include "service/LocalService.h"

#include "VQ.IOS.SDK/VQHTTPRequest.h"
#include "connection/DeploymentKeys.h"
#include "foundation/Deployment.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/Text.h"
#include "service/ContentServer.h"
#include "service/FileService.h"
#include "service/Handlers.h"
#include "service/MemberPages.h"
#include "service/UnitStandIn.h"

namespace sim {

namespace {

// A fresh private folder under the system's temporary folder; empty when none can be made.
std::string makePrivateFolder() {
    // An unset or empty TMPDIR falls back to /tmp. mkdtemp writes the unique name over the X's in
    // `pattern` itself, so the string returned is the real folder.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/volma-files-XXXXXX";
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

// Every "{content}" in the world's texts becomes the content server's address.
void fillAddresses(fnd::Value& v, const std::string& base) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (s.find("{content}") == std::string::npos) return;
        v = fnd::replaceAll(s, "{content}", base);
    } else if (v.is_structured()) {
        for (auto& item : v) fillAddresses(item, base);
    }
}

// The place suggestions: the gazetteer's entries whose name contains the query, as the map
// provider answers; a wrong access key or no query gets a non-zero status.
ContentServer::Answer placeSuggestions(const World& world, const std::string& key,
                                       const std::map<std::string, std::string>& query) {
    // Failures are told by the "status" in the JSON body, not by an HTTP status set here.
    ContentServer::Answer a;
    auto param = [&](const char* name) {
        auto it = query.find(name);
        return it == query.end() ? std::string() : it->second;
    };
    // The key is checked before the query, so a request wrong in both gets status 1, not 2.
    if (!key.empty() && param("ak") != key) {
        a.body = fnd::toJson(fnd::Value{{"status", 1}, {"message", "ak无效"}});
        return a;
    }
    const std::string q = param("query");
    if (q.empty()) {
        a.body = fnd::toJson(fnd::Value{{"status", 2}, {"message", "参数错误"}});
        return a;
    }
    // A section that is missing or not an array counts as empty: the answer is still status 0,
    // with an empty result. The match is a plain substring search, so case matters.
    fnd::Value places = world.section("placeSuggestions");
    fnd::Value result = fnd::Value::array();
    for (const auto& p : places.is_array() ? places : fnd::Value::array())
        if (fnd::stringMember(p, "name").find(q) != std::string::npos) result.push_back(p);
    a.body = fnd::toJson(fnd::Value{{"status", 0}, {"message", "ok"}, {"result", result}});
    return a;
}

}  // namespace

// An unusable table is not reported here; start() refuses to run without one.
LocalServiceOptions LocalServiceOptions::fromSettings(std::shared_ptr<World> world) {
    LocalServiceOptions o;
    o.world = std::move(world);
    o.table = ScrambleKeyTable::fromSettings();
    o.defaultKey = fnd::setting(VQHTTPRequest::kDefaultKeySetting);
    o.placeSuggestionKey = fnd::setting(deployment::kPlaceSuggestionAccessKey);
    return o;
}

std::shared_ptr<World> LocalService::demoWorld(const std::string& dataFile,
                                               const std::optional<std::string>& password,
                                               std::string* error) {
    auto world = World::load(dataFile.empty() ? World::defaultDataFile() : dataFile, World::now(), error);
    if (world) world->applyPasswordSetting(World::kDemoPasswordSetting, password);
    return world;
}

// options_ is declared before http_, so it is already filled when http_ reads the key from it. The
// parameter has been moved from by then: the body must use options_.
LocalService::LocalService(LocalServiceOptions options)
    : options_(std::move(options)), http_(options_.defaultKey) {
    // Must come before anything below takes the world, since the servers and routes keep the
    // pointer they are given.
    if (!options_.world) options_.world = World::minimal();
    SocketServiceOptions so;
    so.host = options_.host;
    so.port = options_.socketPort;
    so.table = options_.table;
    so.fixedRandom = options_.fixedRandom;
    so.fixedKeyIndex = options_.fixedKeyIndex;
    socket_ = std::make_unique<SocketService>(so);
    http_.useWorld(options_.world);
    content_ = std::make_unique<ContentServer>(options_.contentFolder.empty()
                                                   ? fnd::pathJoin(World::dataFolder(), "files")
                                                   : options_.contentFolder);
    unit_ = std::make_unique<UnitStandIn>(options_.world);
    // The configured folder wins, then one beside the state file: "/a/state.json" gives
    // "/a/service-files". Only a temporary folder made here is marked as owned, so the destructor
    // cannot delete a folder that should outlast this object. If none can be made the path stays
    // empty and start() fails.
    fileFolder_ = options_.fileFolder;
    if (fileFolder_.empty() && !options_.stateFile.empty())
        fileFolder_ = fnd::pathJoin(fnd::deletingLastPathComponent(options_.stateFile), "service-files");
    if (fileFolder_.empty()) {
        fileFolder_ = makePrivateFolder();
        ownsFileFolder_ = !fileFolder_.empty();
    }
    // Uploads under a session key use the key the member's login handed out.
    files_ = std::make_unique<FileService>(fileFolder_, options_.defaultKey, std::string());
    // The key is looked up through http_ at the time of the call, because session keys do not
    // exist until a member logs in.
    files_->setKeyLookup([this](const std::string& user) { return http_.sessionKeyOf(user); });
    socket_->keepRecords(options_.keepRecords);
    http_.keepRecords(options_.keepRecords);
    content_->keepRecords(options_.keepRecords);
    unit_->keepRecords(options_.keepRecords);
    files_->keepRecords(options_.keepRecords);
    // Handlers get saveState as a callback, so what they change can reach the state file.
    allHandlers().install(*socket_, &http_, options_.world, [this] { saveState(); });
    auto world = options_.world;
    content_->route("/place/v2/suggestion", [world, key = options_.placeSuggestionKey](
                                                const std::map<std::string, std::string>& query) {
        return placeSuggestions(*world, key, query);
    });
    // The page marks messages read, so the state is saved after it is built, once the world's edit
    // has ended.
    content_->route("/msglist", [this, world](const Query& query) {
        auto answer = messageListPage(*world, query);
        saveState();
        return answer;
    });
    content_->route(kTopUpPagePath, [](const Query& query) { return topUpPage(query); });
}

LocalService::~LocalService() {
    // The servers stop before their folder is removed and before the members their handlers use
    // are destroyed.
    stop();
    if (ownsFileFolder_) fnd::files::remove(fileFolder_);
}

bool LocalService::start(std::string* error) {
    // Stops whatever had already started, so a failed start leaves no server half of the set
    // running.
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        stop();
        return false;
    };
    if (!options_.table) return fail("the scrambleKeyTable setting is missing or not 30 hex digits");
    // A missing state file is no error. One that does not parse is logged and passed over, and the
    // next changed state saved replaces it.
    if (!options_.stateFile.empty()) {
        if (auto text = fnd::files::read(options_.stateFile)) {
            auto state = fnd::parseJson(*text);
            if (state)
                options_.world->restoreState(*state);
            else
                fnd::log("LocalService: the state file does not read; starting from the data file");
        }
        // The baseline for saveState(): nothing is written until the kept sections differ from
        // this text.
        savedState_ = fnd::toJson(options_.world->keptState());
    }
    // First of the servers, because port 0 lets the system choose and the world's addresses need
    // the chosen port. Restoring came earlier, so restored texts are filled in too.
    if (content_->start(options_.host, 0) < 0)
        return fail("the content server cannot listen on " + options_.host);
    const std::string base = "http://" + options_.host + ":" + std::to_string(content_->port());
    options_.world->edit([&](fnd::Value& data) {
        fillAddresses(data, base);
        return 0;
    });
    std::string why;
    if (!socket_->start(&why)) return fail(why);
    if (http_.start(options_.host, 0) < 0) return fail("cannot listen for HTTP on " + options_.host);
    // The folder is tested first, so the file endpoint never starts without a place for its files.
    if (fileFolder_.empty() || files_->start(options_.host, 0) < 0)
        return fail("the file endpoint cannot start on " + options_.host);
    // The URL holds a port that is known only now that the file endpoint listens.
    http_.setFileServiceAddress(files_->url());
    if (unit_->start(options_.host, options_.unitPort) < 0)
        return fail("the unit stand-in cannot listen on " + options_.host + ":" +
                    std::to_string(options_.unitPort));
    return true;
}

// Also reached when start() failed early and again from the destructor, so each server here may be
// one that never started or has already stopped.
void LocalService::stop() {
    socket_->stop();
    http_.stop();
    content_->stop();
    unit_->stop();
    files_->stop();
}

int LocalService::contentPort() const {
    return content_->port();
}

int LocalService::unitPort() const {
    return unit_->port();
}

std::string LocalService::fileServiceAddress() const {
    return files_->url();
}

std::string LocalService::contentBase() const {
    return "http://" + options_.host + ":" + std::to_string(content_->port());
}

void LocalService::saveState() {
    if (options_.stateFile.empty()) return;
    // Held from the snapshot to the write, so of two threads saving at once, neither can put an
    // older state over a newer one.
    std::lock_guard lock(stateMutex_);
    std::string now = fnd::toJson(options_.world->keptState());
    if (now == savedState_) return;
    fnd::files::createDirectories(fnd::deletingLastPathComponent(options_.stateFile));
    // savedState_ moves on only after a successful write; after a failure the texts still differ
    // and the next call tries again.
    if (fnd::files::writeAtomic(options_.stateFile, now, fnd::files::Privacy::Private))
        savedState_ = std::move(now);
    else
        fnd::log("LocalService: the state file cannot be written");
}

}  // namespace sim
