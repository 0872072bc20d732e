/*
 * Runs a Python FTP server as a child process for the lifetime of the object. The constructor
 * spawns it with standard output on a pipe; the script binds port 0, then prints the port it got,
 * so reading that line also shows that the socket is bound. The destructor ends the child and
 * reaps it.
 */
#include "support/FtpServer.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

extern char** environ;

namespace vtest {
namespace {

const char* kServerScript = R"(
import sys, logging
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
logging.disable(logging.CRITICAL)
root, user, password = sys.argv[1:4]
auth = DummyAuthorizer()
auth.add_user(user, password, root, perm="elradfmwMT")
FTPHandler.authorizer = auth
FTPHandler.auth_failed_timeout = 0
server = FTPServer(("127.0.0.1", 0), FTPHandler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
)";

}  // namespace

FtpServer::FtpServer(const std::string& root, const std::string& user, const std::string& password) {
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args{"/usr/bin/python3", "-c", kServerScript, root, user, password};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this end open, a child that died before printing would give no end of
    // file, and the loop below would wait out its timeout.
    close(out[1]);
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    // The line may come in pieces; the 120 seconds limit each wait, not the whole loop.
    while (pid_ > 0 && line.find('\n') == std::string::npos && poll(&p, 1, 120000) == 1) {
        char buf[64];
        ssize_t n = read(out[0], buf, sizeof(buf));
        if (n <= 0) break;
        line.append(buf, static_cast<size_t>(n));
    }
    close(out[0]);
    // Parsing stops at the newline: "40123\n" gives 40123, and no output gives 0.
    port_ = static_cast<uint16_t>(std::atoi(line.c_str()));
}

FtpServer::~FtpServer() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

}  // namespace vtest
