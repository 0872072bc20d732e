/*
 * Serves GET requests over HTTP, first from routes that compute an answer and then from files
 * under one folder, with 404 when neither fits. start builds the server and runs it in the
 * background, and stop shuts it down. The request list and its switch are guarded by the mutex;
 * the routes are read without it, so add them before start.
 */
#include "service/ContentServer.h"

#include <httplib.h>
#include <sys/stat.h>

#include "foundation/Files.h"
#include "foundation/Text.h"
#include "service/HttpServing.h"
#include "service/ServerThread.h"

namespace sim {

ContentServer::ContentServer(std::string folder) : folder_(std::move(folder)) {}

ContentServer::~ContentServer() {
    // The request handler captured this, so serving must stop before the members are destroyed.
    stop();
}

std::string ContentServer::fileFor(const std::string& folder, std::string_view path) {
    if (folder.empty() || path.empty() || path.size() > 512 || path[0] != '/') return "";
    std::string_view rest = path.substr(1);
    if (rest.empty()) return "";
    // Each part a plain name: no empty parts, no "." or ".." and nothing hidden.
    size_t start = 0;
    // The <= lets a trailing slash show up as an empty last part: "/a/" leaves "a/", the second
    // round starts at 2, the end, and the path is refused.
    while (start <= rest.size()) {
        size_t end = rest.find('/', start);
        if (end == std::string_view::npos) end = rest.size();
        std::string_view part = rest.substr(start, end - start);
        if (part.empty() || part[0] == '.' || part.find('\\') != std::string_view::npos ||
            part.find('\0') != std::string_view::npos)
            return "";
        start = end + 1;
    }
    auto regular = [](const std::string& file) {
        struct stat st {};
        // lstat does not follow a link in the last position, so a symbolic link there is not
        // served.
        return lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    };
    std::string file = fnd::pathJoin(folder, std::string(rest));
    if (regular(file)) return file;
    // The member web pages have addresses without a suffix ("/integral"): their .html file.
    const std::string_view last = rest.substr(rest.rfind('/') + 1);
    if (last.find('.') == std::string_view::npos && regular(file + ".html")) return file + ".html";
    return "";
}

std::string ContentServer::contentType(std::string_view path) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {".html", "text/html; charset=UTF-8"},
        {".json", "application/json; charset=UTF-8"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".gif", "image/gif"},
        {".zip", "application/zip"},
        {".txt", "text/plain; charset=UTF-8"},
    };
    for (const auto& [suffix, type] : kTypes)
        if (fnd::hasSuffix(path, suffix)) return type;
    return "application/octet-stream";
}

void ContentServer::route(const std::string& path, Route answer) {
    routes_[path] = std::move(answer);
}

int ContentServer::start(const std::string& host, int port) {
    // A second start changes nothing and gives the port in use; the new host and port are ignored.
    if (server_) return port_;
    server_ = makeServer();
    server_->set_keep_alive_max_count(1);
    server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard lock(mutex_);
            // The full target with its query is kept, also for requests that end in 404.
            if (keepRecords_) requested_.push_back(req.target);
        }
        if (auto it = routes_.find(req.path); it != routes_.end()) {
            std::map<std::string, std::string> query;
            for (const auto& [k, v] : req.params) query[k] = v;
            Answer a = it->second(query);
            res.status = a.status;
            res.set_content(a.body, a.type);
            return;
        }
        const std::string file = fileFor(folder_, req.path);
        auto bytes = file.empty() ? std::nullopt : fnd::files::read(file);
        if (!bytes) {
            res.status = 404;
            res.set_content("not found", "text/plain");
            return;
        }
        // The type comes from the file found, not the address, so "/integral" answered from
        // integral.html is sent as HTML.
        res.set_content(*bytes, contentType(file));
    });
    port_ = serveInBackground(server_, thread_, host, port);
    return port_;
}

void ContentServer::stop() {
    stopServing(server_, thread_);
    port_ = -1;
}

std::string ContentServer::base() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void ContentServer::keepRecords(bool on) {
    std::lock_guard lock(mutex_);
    // Switching off stops new entries but keeps those already collected.
    keepRecords_ = on;
}

std::vector<std::string> ContentServer::requested() const {
    std::lock_guard lock(mutex_);
    return requested_;
}

}  // namespace sim
