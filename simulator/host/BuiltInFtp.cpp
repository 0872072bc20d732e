#include "host/BuiltInFtp.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "foundation/Files.h"

namespace host {

namespace {

constexpr const char* kDebianInterpreter = "/usr/bin/python3";
// How long the interpreter may take to import the library and bind its port (real seconds).
constexpr int kStartMilliseconds = 20000;
// The first words of the child's answer line.
constexpr const char* kPortWord = "port ";
constexpr const char* kMissingWord = "missing ";
constexpr const char* kNoPortWord = "noport ";

// The account comes on standard input; the first line on standard output says how the start
// went. Until then standard error goes to the same pipe, so a failing interpreter's own words
// reach the host; afterwards both go nowhere. The server ends when its standard input closes.
constexpr const char* kServerScript = R"PY(
import os, sys
try:
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import FTPServer
except ImportError as e:
    print("missing", e, flush=True)
    sys.exit(0)
import logging, threading
logging.disable(logging.CRITICAL)
os.umask(0o077)  # the uploads are the user's alone
user = sys.stdin.readline().rstrip("\n")
password = sys.stdin.readline().rstrip("\n")
authorizer = DummyAuthorizer()
# What the upload does: change into uploadFiles/ViewLog and store the file there.
authorizer.add_user(user, password, sys.argv[1], perm="ew")
FTPHandler.authorizer = authorizer
try:
    server = FTPServer(("127.0.0.1", 0), FTPHandler)
except OSError as e:
    print("noport", e, flush=True)
    sys.exit(0)
print("port", server.address[1], flush=True)
quiet = os.open(os.devnull, os.O_WRONLY)
os.dup2(quiet, 1)
os.dup2(quiet, 2)
threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()
server.serve_forever()
)PY";

bool isExecutableFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string lastLine(const std::string& text) {
    size_t end = text.find_last_not_of("\r\n");
    if (end == std::string::npos) return {};
    size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1,
                       end + 1 - (start == std::string::npos ? 0 : start + 1));
}

enum class Answer { Given, Ended, TimedOut };

// The child's answer: its first line that begins with an answer word, else all it said before
// it ended or the time ran out.
Answer readAnswer(int fd, std::string* said) {
    for (int waited = 0; waited < kStartMilliseconds;) {
        pollfd p{fd, POLLIN, 0};
        int ready = poll(&p, 1, 100);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            waited += 100;
            continue;
        }
        char buf[512];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Answer::Ended;
        if (said->size() < 65536) said->append(buf, static_cast<size_t>(n));
        for (size_t at = 0, nl; (nl = said->find('\n', at)) != std::string::npos; at = nl + 1) {
            std::string line = said->substr(at, nl - at);
            for (const char* word : {kPortWord, kMissingWord, kNoPortWord})
                if (line.rfind(word, 0) == 0) {
                    *said = line;
                    return Answer::Given;
                }
        }
    }
    return Answer::TimedOut;
}

// A child that died at once reads nothing: the write fails instead of ending the host.
bool writeAll(int fd, const std::string& data) {
    sigset_t pipeSignal, old;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
    ssize_t n = write(fd, data.data(), data.size());
    if (n < 0 && errno == EPIPE) {
        timespec none{0, 0};
        sigtimedwait(&pipeSignal, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return n == static_cast<ssize_t>(data.size());
}

}  // namespace

std::string BuiltInFtp::findInterpreter(const std::string& path) {
    if (isExecutableFile(kDebianInterpreter)) return kDebianInterpreter;
    for (size_t at = 0; at <= path.size();) {
        size_t colon = path.find(':', at);
        if (colon == std::string::npos) colon = path.size();
        std::string dir = path.substr(at, colon - at);
        at = colon + 1;
        // An empty entry is the working folder: not a place to pick an interpreter from.
        if (dir.empty() || dir.front() != '/') continue;
        std::string candidate = fnd::pathJoin(dir, "python3");
        if (isExecutableFile(candidate)) return candidate;
    }
    return {};
}

BuiltInFtp::~BuiltInFtp() {
    stop();
}

bool BuiltInFtp::start(const std::string& interpreter, const std::string& root, const std::string& user,
                       const std::string& password, std::string* why) {
    stop();
    const std::string uploads = fnd::pathJoin(root, "uploadFiles");
    if (!fnd::files::createPrivateDirectory(root) || !fnd::files::createPrivateDirectory(uploads) ||
        !fnd::files::createPrivateDirectory(fnd::pathJoin(uploads, "ViewLog"))) {
        *why = "its folders could not be made in " + root;
        return false;
    }
    if (interpreter.empty()) {
        *why = "no python3 was found (install python3-pyftpdlib)";
        return false;
    }
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) {
        *why = std::string("no pipe: ") + std::strerror(errno);
        return false;
    }
    if (pipe2(out, O_CLOEXEC) != 0) {
        *why = std::string("no pipe: ") + std::strerror(errno);
        close(in[0]), close(in[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    // Nothing else of the host's: its listening sockets and pipes would stay open (and held)
    // in the server for as long as it runs.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    // Isolated (-I: no PYTHON* variables, no user site, no script folder on the path), named by
    // its full path (the interpreter finds its prefix through argv[0]) and with no environment.
    std::vector<std::string> args{interpreter, "-I", "-c", kServerScript, root};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    char* noEnvironment[] = {nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, interpreter.c_str(), &actions, nullptr, argv.data(), noEnvironment);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    if (rc != 0) {
        close(in[1]), close(out[0]);
        *why = interpreter + " could not be started: " + std::strerror(rc);
        return false;
    }
    pid_ = pid;
    input_ = in[1];
    std::string account = user + "\n" + password + "\n";
    const bool sent = writeAll(input_, account);
    account.assign(account.size(), '\0');
    std::string answer;
    // A child that could not read its account has ended: what it said tells why.
    const Answer how = readAnswer(out[0], &answer);
    close(out[0]);
    if (sent && how == Answer::Given && answer.rfind(kPortWord, 0) == 0) {
        int port = std::atoi(answer.c_str() + std::strlen(kPortWord));
        if (port > 0 && port <= 65535) {
            port_ = port;
            return true;
        }
    }
    stop();
    if (how == Answer::TimedOut) {
        *why = "the server did not answer within " + std::to_string(kStartMilliseconds / 1000) + " s";
    } else if (how == Answer::Ended) {
        std::string said = lastLine(answer);
        *why = interpreter + " ended before the server answered" + (said.empty() ? "" : ": " + said);
    } else if (answer.rfind(kMissingWord, 0) == 0) {
        *why = "pyftpdlib is not installed for " + interpreter + " (install python3-pyftpdlib)";
    } else if (answer.rfind(kNoPortWord, 0) == 0) {
        *why = "no loopback port: " + answer.substr(std::strlen(kNoPortWord));
    } else {
        *why = "the server answered \"" + answer + "\"";
    }
    return false;
}

void BuiltInFtp::stop() {
    if (input_ >= 0) close(input_);
    input_ = -1;
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
    port_ = 0;
}

}  // namespace host
