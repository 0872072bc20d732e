// volma: the app on this machine, against the built-in local service, driven by commands.
//
//   volma [--home DIR] [--socket HOST:PORT] [--http HOST:PORT] [--ftp URL] [--deployment FILE]
//         [--offline] [--screen WxH] [--scale N] [--script FILE|-]
//
// Exit status: 0 when the script ran to its end (or quit), 1 when a command failed (an expect,
// a target not found, an act refused), 2 for bad usage.

#include <editline/readline.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "foundation/Files.h"
#include "host/Commands.h"
#include "host/Host.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

void usage() {
    std::fprintf(stderr,
                 "usage: volma [options]\n"
                 "  --home DIR           the app's home folder (default %s)\n"
                 "  --socket HOST:PORT   use an outside socket service (the built-in one is not started)\n"
                 "  --http HOST:PORT     use an outside HTTP service\n"
                 "  --ftp URL            the FTP server for journal uploads (ftp://user:password@host:port)\n"
                 "  --deployment FILE    property list overriding deployment settings (service too)\n"
                 "  --offline            the network reports unreachable\n"
                 "  --log                echo the app's log lines to standard error\n"
                 "  --screen WxH         screen size in points (default 320x568)\n"
                 "  --scale N            pixels per point (default 2)\n"
                 "  --script FILE|-      run commands from a file or standard input, then exit\n"
                 "Without --script an interactive prompt reads commands; type help.\n",
                 host::defaultHome().c_str());
}

bool parseScreen(const std::string& s, double& w, double& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    char* end = nullptr;
    std::string a = s.substr(0, x), b = s.substr(x + 1);
    w = std::strtod(a.c_str(), &end);
    if (a.empty() || *end) return false;
    h = std::strtod(b.c_str(), &end);
    if (b.empty() || *end) return false;
    return w >= 1 && h >= 1 && w <= 4096 && h <= 4096;
}

// Runs a script; stops at the first failing line.
int runScript(host::Host& h, std::istream& in, const std::string& name) {
    host::Interpreter interp(h, std::cout);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::string message;
        auto outcome = interp.run(line, message);
        std::cout.flush();
        switch (outcome) {
            case host::Interpreter::Outcome::Ok:
                break;
            case host::Interpreter::Outcome::Quit:
                return 0;
            case host::Interpreter::Outcome::Failed:
                std::cerr << name << ":" << lineNo << ": " << message << "\n";
                return kExitFailed;
            case host::Interpreter::Outcome::BadUsage:
                std::cerr << name << ":" << lineNo << ": " << message << "\n";
                return kExitUsage;
        }
    }
    return 0;
}

// The prompt: the app keeps running between keystrokes.
host::Host* g_host = nullptr;
host::Interpreter* g_interp = nullptr;
bool g_done = false;

void onLine(char* raw) {
    if (!raw) {  // end of input
        g_done = true;
        std::cout << "\n";
        return;
    }
    std::string line = raw;
    std::free(raw);
    if (line.find_first_not_of(" \t") != std::string::npos) add_history(line.c_str());
    std::string message;
    auto outcome = g_interp->run(line, message);
    std::cout.flush();
    if (outcome == host::Interpreter::Outcome::Quit) g_done = true;
    if (!message.empty()) std::cerr << message << "\n";
}

int runInteractive(host::Host& h) {
    host::Interpreter interp(h, std::cout);
    g_host = &h;
    g_interp = &interp;
    std::cout << "volma: the app is running"
              << (h.appLaunched() ? "" : " (no app in this build: empty window)") << "; type help\n"
              << h.serviceReport();
    std::cout.flush();
    rl_callback_handler_install("volma> ", onLine);
    while (!g_done) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        if (poll(&p, 1, 0) > 0) {
            rl_callback_read_char();
            continue;
        }
        h.runFor(0.03);
    }
    rl_callback_handler_remove();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    host::HostOptions options;
    if (const char* env = std::getenv("VOLMA_RESOURCES"); env && *env)
        options.resources = env;
    else
        options.resources = VOLMA_DEFAULT_RESOURCES;
    std::string script;
    bool haveScript = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto next = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        std::string value;
        bool ok = true;
        if (arg == "--home") {
            ok = next(options.home);
        } else if (arg == "--socket") {
            ok = next(options.socket) && host::parseHostPort(options.socket).has_value();
        } else if (arg == "--http") {
            ok = next(options.http) && host::parseHostPort(options.http).has_value();
        } else if (arg == "--ftp") {
            ok = next(options.ftp);
        } else if (arg == "--deployment") {
            ok = next(options.deployment);
        } else if (arg == "--offline") {
            options.offline = true;
        } else if (arg == "--log") {
            options.logEcho = true;
        } else if (arg == "--screen") {
            ok = next(value) && parseScreen(value, options.screenWidth, options.screenHeight);
        } else if (arg == "--scale") {
            char* end = nullptr;
            ok = next(value);
            if (ok) options.scale = std::strtod(value.c_str(), &end);
            ok = ok && !value.empty() && !*end && options.scale >= 1 && options.scale <= 4;
        } else if (arg == "--script") {
            ok = next(script);
            haveScript = true;
        } else if (arg == "-h" || arg == "--help") {
            usage();
            return 0;
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "volma: bad option %s\n", arg.c_str());
            usage();
            return kExitUsage;
        }
    }
    std::ifstream file;
    if (haveScript && script != "-") {
        file.open(script);
        if (!file) {
            std::fprintf(stderr, "volma: cannot read %s\n", script.c_str());
            return kExitUsage;
        }
    }

    host::Host h(options);
    std::string error;
    if (!h.start(&error)) {
        std::fprintf(stderr, "volma: %s\n", error.c_str());
        return kExitFailed;
    }
    if (haveScript) return script == "-" ? runScript(h, std::cin, "stdin") : runScript(h, file, script);
    if (!isatty(STDIN_FILENO)) return runScript(h, std::cin, "stdin");
    return runInteractive(h);
}
