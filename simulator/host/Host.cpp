/*
 * Brings up one app host and drives it. start() prepares the home folder, creates the runtime,
 * connects built-in or outside services, then creates the UI driver and launches the app where
 * that is compiled in. Service addresses reach the app by two routes, deployment settings and
 * volatile overrides of the defaults, and both are filled in before the launch. Afterwards runFor,
 * runUntil, settle and settleFully turn the main loop in slices and run the pending UI passes. The
 * destructor takes things down with the app first and the runtime last.
 */
#include "host/Host.h"

#include <cstdlib>

#include "VQ.IOS.SDK/VQHTTPRequest.h"
#include "connection/DeploymentKeys.h"
#include "connection/Encryption.h"
#include "connection/defaultSocket.h"
#include "connection/scoketDelegate.h"
#include "foundation/Clock.h"
#include "foundation/DefaultsSync.h"
#include "foundation/Deployment.h"
#include "foundation/Device.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/RealWork.h"
#include "foundation/RunLoop.h"
#include "foundation/Runtime.h"
#include "foundation/UserDefaults.h"
#include "host/BuiltInFtp.h"
#include "kits/HostDefaults.h"
#include "kits/ImagePicker.h"
#include "net/Reachability.h"
#include "service/LocalService.h"
#include "service/UnitStandIn.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/Page.h"
#include "ui/Screen.h"
#ifdef VOLMA_HOST_HAS_APP
#include "app/AppLaunch.h"
#endif

namespace host {

namespace {

constexpr const char* kSocketHostKey = scoketDelegate::kHostKey;
constexpr const char* kSocketPortKey = scoketDelegate::kPortKey;
constexpr const char* kHttpHostKey = VQHTTPRequest::kHostKey;
constexpr const char* kHttpPortKey = VQHTTPRequest::kPortKey;
constexpr const char* kLoopback = "127.0.0.1";
// The built-in FTP server's account when the deployment names none, and its password's size.
constexpr const char* kFtpUser = "journal";
constexpr size_t kFtpPasswordBytes = 24;

// An empty port, user or password means the URL did not give it; startServices then leaves the
// deployment's own value in place.
struct FtpTarget {
    std::string host, port, user, password;
};

// ftp://[user[:password]@]host[:port][/path]
std::optional<FtpTarget> parseFtpUrl(const std::string& url) {
    const std::string scheme = "ftp://";
    if (url.rfind(scheme, 0) != 0) return std::nullopt;
    std::string rest = url.substr(scheme.size());
    // The path goes first, so an '@' or ':' in it cannot be taken for part of the account or the
    // port. Without a slash, find gives npos and substr keeps the whole text.
    rest = rest.substr(0, rest.find('/'));
    FtpTarget t;
    // The last '@' ends the account and the first ':' inside it ends the user, so a password may
    // hold both characters. "ann:p@ss@box:2121" gives user "ann", password "p@ss", host "box" and
    // port "2121".
    if (auto at = rest.rfind('@'); at != std::string::npos) {
        std::string cred = rest.substr(0, at);
        rest = rest.substr(at + 1);
        auto colon = cred.find(':');
        t.user = cred.substr(0, colon);
        if (colon != std::string::npos) t.password = cred.substr(colon + 1);
    }
    if (auto hp = parseHostPort(rest)) {
        t.host = hp->first;
        t.port = std::to_string(hp->second);
    } else if (!rest.empty() && rest.find(':') == std::string::npos) {
        // A bare host name is accepted and the port stays empty. Text with a colon that
        // parseHostPort refused, such as "box:0", is turned down here instead of passing as a host
        // name.
        t.host = rest;
    } else {
        return std::nullopt;
    }
    return t;
}

}  // namespace

// Splits at the last colon, so "box:8080" gives "box" and 8080. Returns nothing when the host or
// port is missing, the port has anything but digits, or it lies outside 1 to 65535.
std::optional<std::pair<std::string, int>> parseHostPort(const std::string& text) {
    auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return std::nullopt;
    std::string host = text.substr(0, colon), port = text.substr(colon + 1);
    // These checks keep std::stoi from throwing: digits only, and at most five of them, fit an
    // int. Values from 65536 to 99999 pass here and are refused by the range check below.
    if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    int p = std::stoi(port);
    if (p < 1 || p > 65535) return std::nullopt;
    return std::make_pair(host, p);
}

// A variable that is set but empty counts as unset. With only HOME=/home/ann the result is
// /home/ann/.local/share/volma/home.
std::string defaultHome() {
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fnd::pathJoin(fnd::pathJoin(home, ".local"), "share");
    else
        base = "/tmp";
    return fnd::pathJoin(fnd::pathJoin(base, "volma"), "home");
}

Host::Host(HostOptions options) : options_(std::move(options)) {}

// Also has to work after a start() that failed half-way, so the runtime and the service are tested
// before use; resetting an empty pointer does nothing.
Host::~Host() {
    // Quitting the host ends the app: its settings are synced to the disk first.
    if (runtime_) fnd::flushToDisk(fnd::defaults());
    // The app and its windows go before the services and the runtime they use.
    driver_.reset();
    app_.reset();
    if (service_) service_->stop();
    service_.reset();
    stopFtp();
    net::reachability::force(std::nullopt);
    runtime_.reset();
}

// On failure returns false with the reason in *error, so error must not be null. Whatever was
// created before the failure stays in the members until the destructor.
bool Host::start(std::string* error) {
    if (options_.home.empty()) options_.home = defaultHome();
    if (!fnd::files::createDirectories(options_.home)) {
        *error = "cannot create the home folder " + options_.home;
        return false;
    }
    if (!options_.deployment.empty() && !fnd::files::exists(options_.deployment)) {
        *error = "no deployment file " + options_.deployment;
        return false;
    }
    fnd::RuntimeOptions ro;
    ro.mode = fnd::RuntimeOptions::Mode::Real;
    ro.homeDir = options_.home;
    ro.bundleDir = options_.resources;
    ro.deploymentOverrideFile = options_.deployment;
    // Must exist before the services start: they reach the deployment settings through
    // Runtime::current(). The destructor takes a non-null runtime_ as the sign that there are
    // defaults to flush.
    runtime_ = std::make_unique<fnd::Runtime>(ro);
    runtime_->log().setEcho(options_.logEcho);
    ui::screen::set(options_.screenWidth, options_.screenHeight, options_.scale);

    kits::installHostDefaults();
    // A person picks a photo at once; the scanner waits for `kit scan`.
    if (auto photo = ui::Image::fromFile(VOLMA_HOST_PHOTO))
        kits::imagePickerStandIn().setStandingAnswer(kits::ImagePickerStandIn::Answer{photo});
    net::reachability::force(options_.offline ? net::NetworkStatus::NotReachable
                                              : net::NetworkStatus::ReachableViaWiFi);
    // The order matters: built-in ports are known only once the service runs, pointAtServices
    // hands them on, and the app launched below must find them from its first connection.
    if (!startServices(error)) return false;
    pointAtServices();

    driver_ = std::make_unique<ui::Driver>();
#ifdef VOLMA_HOST_HAS_APP
    app_ = launchApplication();
    // A launch that gives null does not make start() fail; appLaunched_ keeps the difference.
    appLaunched_ = app_ != nullptr;
#endif
    settle();
    return true;
}

std::string Host::stateFileIn(const std::string& home) {
    return fnd::pathJoin(fnd::pathJoin(home, "service"), "state.json");
}

// The socket and HTTP endpoints are chosen separately. With --socket given and --http left out,
// the local service still starts, but only its HTTP address is used of the two.
bool Host::startServices(std::string* error) {
    std::optional<std::pair<std::string, int>> socket, http;
    // The option is parsed inside the condition, so a malformed one fails at once. Past both
    // checks, an empty optional means the option was not given.
    if (!options_.socket.empty() && !(socket = parseHostPort(options_.socket))) {
        *error = "--socket wants HOST:PORT, not " + options_.socket;
        return false;
    }
    if (!options_.http.empty() && !(http = parseHostPort(options_.http))) {
        *error = "--http wants HOST:PORT, not " + options_.http;
        return false;
    }
    if (!socket || !http) {
        if (!startLocalService(error)) return false;
    }
    socketHost_ = socket ? socket->first : kLoopback;
    // service_ is dereferenced only when an option is missing, which is exactly when
    // startLocalService has succeeded above.
    socketPort_ = socket ? socket->second : service_->socketPort();
    httpHost_ = http ? http->first : kLoopback;
    httpPort_ = http ? http->second : service_->httpPort();
    if (!options_.ftp.empty()) {
        auto ftp = parseFtpUrl(options_.ftp);
        if (!ftp) {
            *error = "--ftp wants ftp://[user[:password]@]host[:port], not " + options_.ftp;
            return false;
        }
        auto& d = fnd::Runtime::current().deployment();
        d.set(deployment::kFtpServerAddress, ftp->host);
        if (!ftp->port.empty()) d.set(deployment::kFtpServerPort, ftp->port);
        if (!ftp->user.empty()) d.set(deployment::kFtpUserName, ftp->user);
        if (!ftp->password.empty()) d.set(deployment::kFtpPassword, ftp->password);
        ftpUrl_ = "ftp://" +
                  (ftp->user.empty() ? "" : ftp->user + (ftp->password.empty() ? "" : ":******") + "@") +
                  ftp->host + (ftp->port.empty() ? "" : ":" + ftp->port);
    } else {
        startFtp();
    }
    return true;
}

// A server that does not start is not fatal to the host: ftpUrl_ stays empty and serviceReport
// prints ftpNote_ in its place.
void Host::startFtp() {
    const std::string root = fnd::pathJoin(options_.home, "service-ftp");
    auto& d = fnd::Runtime::current().deployment();
    // The deployment's account is in a file anyone on the machine may read: the built-in server
    // takes a password made afresh, which the app gets in memory only.
    std::string user = d.has(deployment::kFtpUserName) ? d.get(deployment::kFtpUserName) : "";
    if (user.empty()) user = kFtpUser;
    std::string password;
    // Each byte becomes two hex digits, high half first, so 0xA7 gives "a7" and 24 bytes give 48
    // characters.
    for (unsigned char byte : fnd::randomSource().secureBytes(kFtpPasswordBytes)) {
        password += "0123456789abcdef"[byte >> 4];
        password += "0123456789abcdef"[byte & 15];
    }
    const char* path = std::getenv("PATH");
    std::string why;
    ftp_ = std::make_unique<BuiltInFtp>();
    // getenv may return null, which must not be turned into a std::string, so a missing PATH is
    // passed as empty text.
    if (!ftp_->start(BuiltInFtp::findInterpreter(path ? path : ""), root, user, password, &why)) {
        ftpNote_ = "none: journal uploads are skipped (the built-in FTP server did not start: " + why + ")";
        ftp_.reset();
        // The deployment's own address would send the journal to whatever listens there.
        for (const char* key : {deployment::kFtpServerAddress, deployment::kFtpServerPort,
                                deployment::kFtpUserName, deployment::kFtpPassword})
            d.remove(key);
        return;
    }
    // Written only after a successful start, because the port is asked of the running server.
    d.set(deployment::kFtpServerAddress, kLoopback);
    d.set(deployment::kFtpServerPort, std::to_string(ftp_->port()));
    d.set(deployment::kFtpUserName, user);
    d.set(deployment::kFtpPassword, std::move(password));
    ftpUrl_ = std::string("ftp://") + kLoopback + ":" + std::to_string(ftp_->port()) +
              " (built-in, files in " + root + ")";
}

void Host::stopFtp() {
    ftp_.reset();
}

// Runs the demo world on the loopback address and points the unit and web page settings at it. The
// socket and HTTP addresses are left to the caller, since either may be outside.
bool Host::startLocalService(std::string* error) {
    // The demo account's password is a deployment setting, shared with the app's tests.
    auto& d = fnd::Runtime::current().deployment();
    std::optional<std::string> password;
    if (d.has(sim::World::kDemoPasswordSetting)) password = d.get(sim::World::kDemoPasswordSetting);
    // An empty setting is treated like a missing one, so the world gets no password and demoNote_
    // says "none".
    if (password && password->empty()) password.reset();
    auto world = sim::LocalService::demoWorld("", password, error);
    if (!world) return false;
    auto options = sim::LocalServiceOptions::fromSettings(world);
    options.host = kLoopback;
    // The state file lies under the home folder, so hosts with different homes keep separate
    // states.
    options.stateFile = stateFileIn(options_.home);
    fnd::files::createPrivateDirectory(fnd::deletingLastPathComponent(options.stateFile));
    service_ = std::make_unique<sim::LocalService>(options);
    std::string why;
    if (!service_->start(&why)) {
        *error = "the built-in service did not start: " + why;
        return false;
    }
    // The page that talks to the unit over its Wi-Fi reaches the stand-in.
    d.set(deployment::kUnitHotspotAddress, kLoopback);
    d.set(deployment::kUnitHotspotPort, std::to_string(service_->unitPort()));
    d.set(deployment::kPlaceSuggestionAddress, service_->contentBase());
    // Every web address the app opens is a page of the content server: the member web pages
    // ("http://" + host + path), the partner's top-up page and the download page of the shares.
    d.set(deployment::kMemberWebHost, std::string(kLoopback) + ":" + std::to_string(service_->contentPort()));
    d.set(deployment::kTopUpPageAddress, service_->contentBase() + sim::LocalService::kTopUpPagePath);
    d.set(deployment::kDownloadPageAddress, service_->contentBase() + sim::LocalService::kDownloadPagePath);
    // Names the setting that holds the password, not the password itself, because serviceReport
    // prints this note.
    demoNote_ =
        password
            ? std::string("user ") + sim::World::kDemoUserName + ", VIN " + sim::World::kDemoVin +
                  ", password: the deployment setting " + sim::World::kDemoPasswordSetting
            : std::string("none: the deployment setting ") + sim::World::kDemoPasswordSetting + " is not set";
    return true;
}

// Call after startServices, which fills the four members, and before the app is launched. Ports
// are stored as strings.
void Host::pointAtServices() {
    // Volatile: read before anything the app registers or stores, never written to the file.
    auto& d = fnd::defaults();
    d.setOverride(kSocketHostKey, fnd::Value(socketHost_));
    d.setOverride(kSocketPortKey, fnd::Value(std::to_string(socketPort_)));
    d.setOverride(kHttpHostKey, fnd::Value(httpHost_));
    d.setOverride(kHttpPortKey, fnd::Value(std::to_string(httpPort_)));
}

// Waits for page transitions only, not for requests. At most 61 slices of 0.05 run, about 3
// seconds of loop time, so a transition that never ends cannot hang the caller.
void Host::settle() {
    runFor(0.05);
    for (int i = 0; i < 60 && ui::hasPendingTransitions(); ++i) runFor(0.05);
    ui::runPendingPasses();
}

// An empty list means at rest. The driver is tested because it does not exist until late in
// start().
std::vector<std::string> Host::busy() const {
    std::vector<std::string> out;
    if (fnd::realWorkPending(fnd::mainLoop())) out.push_back("requests in flight");
    if (!defaultSocket::defaultsocket().scoketdelegates().empty()) out.push_back("socket exchanges");
    if (ui::hasPendingTransitions()) out.push_back("page transitions");
    if (driver_) {
        auto views = driver_->busyViews();
        out.insert(out.end(), views.begin(), views.end());
    }
    return out;
}

// Returns what was still busy at the last look, empty when at rest. With 0 seconds it looks once,
// so an empty result then rests on a single look.
std::vector<std::string> Host::settleFully(double seconds) {
    // At rest when two looks a slice apart find nothing busy: work queued by the first slice has
    // run by the second.
    constexpr double kSlice = 0.05;
    const double end = fnd::now() + seconds;
    int quiet = 0;
    for (;;) {
        ui::runPendingPasses();
        auto now = busy();
        // A busy look starts the count again: quiet, busy, quiet, quiet returns at the fourth
        // look.
        quiet = now.empty() ? quiet + 1 : 0;
        if (quiet >= 2 || fnd::now() >= end) return now;
        runFor(kSlice);
    }
}

void Host::runFor(double seconds) {
    fnd::mainLoop().runFor(seconds);
    ui::runPendingPasses();
}

// The predicate is tested before the deadline, so it runs at least once even with 0 seconds and
// gets a last look after the final slice. The wait may pass the limit by about one slice.
bool Host::runUntil(const std::function<bool()>& pred, double seconds) {
    const double end = fnd::now() + seconds;
    for (;;) {
        ui::runPendingPasses();
        if (pred()) return true;
        if (fnd::now() >= end) return false;
        runFor(0.05);
    }
}

std::string Host::serviceReport() const {
    std::string out;
    // An empty option is what made startServices choose the local service, so the same test labels
    // the address; one line may say built-in and the other outside.
    out += "socket " + socketHost_ + ":" + std::to_string(socketPort_) +
           (options_.socket.empty() ? " (built-in)" : " (outside)") + "\n";
    out += "http " + httpHost_ + ":" + std::to_string(httpPort_) +
           (options_.http.empty() ? " (built-in)" : " (outside)") + "\n";
    out += "ftp " + (ftpUrl_.empty() ? ftpNote_ : ftpUrl_) + "\n";
    // With both endpoints outside there is no local service, and these four lines are left out.
    if (service_) {
        out += "content " + service_->contentBase() + "\n";
        out += "unit " + std::string(kLoopback) + ":" + std::to_string(service_->unitPort()) + "\n";
        out += "state " + service_->options().stateFile + "\n";
        out += "demo account " + demoNote_ + "\n";
    }
    out += "network " + std::string(options_.offline ? "offline" : "reachable") + "\n";
    out += "home " + options_.home + "\n";
    return out;
}

}  // namespace host
