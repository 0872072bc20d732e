// The host's built-in FTP server, a real pyftpdlib child on a loopback port: it starts whatever
// python3 comes first in PATH and whatever the PYTHON* variables say, names why it did not start,
// it holds none of the host's sockets or pipes, and its account may store the journal uploads
// and nothing else.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "foundation/Files.h"
#include "foundation/RunLoop.h"
#include "host/BuiltInFtp.h"
#include "net/FtpClient.h"
#include "support/TestRuntime.h"

namespace {

// A folder as `python3 -m venv` lays one out without the system's packages: its bin/python3 is
// a link to Debian's, and the interpreter started by that path imports only the folder's own.
std::string makeBareVenv() {
    std::string dir = vtest::makeTempDir("volma-venv-");
    EXPECT_TRUE(fnd::files::createDirectories(dir + "/bin"));
    EXPECT_EQ(symlink("/usr/bin/python3", (dir + "/bin/python3").c_str()), 0);
    EXPECT_TRUE(fnd::files::writeAtomic(dir + "/pyvenv.cfg",
                                        "home = /usr/bin\ninclude-system-site-packages = false\n"));
    return dir;
}

// Sets environment variables for one test and puts them back afterwards.
class Environment {
  public:
    void set(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        setenv(name.c_str(), value.c_str(), 1);
    }
    ~Environment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// An FTP control connection: each command gets its reply's last line.
class Control {
  public:
    explicit Control(int port) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(static_cast<uint16_t>(port));
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
            close(fd_);
            fd_ = -1;
        }
        greeting = reply();
    }
    ~Control() {
        if (fd_ >= 0) close(fd_);
    }
    std::string send(const std::string& command) {
        std::string line = command + "\r\n";
        if (fd_ < 0 ||
            ::send(fd_, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
            return "not sent";
        return reply();
    }
    std::string greeting;

  private:
    // The reply's last line ("NNN text"); a failed login takes the server a few seconds.
    std::string reply() {
        for (;;) {
            size_t nl;
            while ((nl = buffer_.find("\r\n")) != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 2);
                if (line.size() >= 4 && std::isdigit(static_cast<unsigned char>(line[0])) && line[3] == ' ')
                    return line;
            }
            pollfd p{fd_, POLLIN, 0};
            if (fd_ < 0 || poll(&p, 1, 60000) != 1) return "no reply";
            char buf[512];
            ssize_t n = recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) return "closed";
            buffer_.append(buf, static_cast<size_t>(n));
        }
    }
    int fd_ = -1;
    std::string buffer_;
};

std::string code(const std::string& reply) {
    return reply.substr(0, 3);
}

TEST(BuiltInFtp, StartsBesideAnotherPythonInPath) {
    std::string venv = makeBareVenv();
    Environment env;
    const char* path = std::getenv("PATH");
    env.set("PATH", venv + "/bin:" + (path ? path : "/usr/bin:/bin"));
    env.set("PYTHONHOME", venv);
    env.set("PYTHONPATH", venv);
    const std::string interpreter = host::BuiltInFtp::findInterpreter(std::getenv("PATH"));
    EXPECT_EQ(interpreter, "/usr/bin/python3");
    host::BuiltInFtp ftp;
    std::string why;
    ASSERT_TRUE(ftp.start(interpreter, vtest::makeTempDir("volma-ftp-"), "journal", "pw", &why)) << why;
    EXPECT_GT(ftp.port(), 0);
    Control c(ftp.port());
    EXPECT_EQ(code(c.greeting), "220");
}

TEST(BuiltInFtp, NamesWhyItDidNotStart) {
    const std::string venv = makeBareVenv();
    const std::string file = vtest::makeTempDir("volma-ftp-") + "/a-file";
    ASSERT_TRUE(fnd::files::writeAtomic(file, "x"));
    struct Case {
        std::string interpreter, root, why;
    };
    for (const auto& c : std::vector<Case>{
             {"/usr/bin/python3", file + "/service-ftp", "its folders could not be made in " + file},
             {"", "", "no python3 was found"},
             {"/nonexistent/python3", "", "/nonexistent/python3 could not be started: "},
             // The bare environment's interpreter has no pyftpdlib.
             {venv + "/bin/python3", "", "pyftpdlib is not installed for " + venv + "/bin/python3"},
             // An interpreter that refuses the isolated mode's flag: its own words come through.
             {"/bin/sh", "", "/bin/sh ended before the server answered: "},
         }) {
        host::BuiltInFtp ftp;
        std::string why;
        std::string root = c.root.empty() ? vtest::makeTempDir("volma-ftp-") : c.root;
        EXPECT_FALSE(ftp.start(c.interpreter, root, "journal", "pw", &why)) << c.interpreter;
        EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
        EXPECT_EQ(ftp.port(), 0);
    }
}

// The sockets and pipes a process holds, as /proc names them ("socket:[inode]"), by descriptor.
std::map<int, std::string> socketsAndPipes(const std::string& process) {
    std::map<int, std::string> held;
    const std::string folder = "/proc/" + process + "/fd";
    for (const auto& entry : fnd::files::list(folder)) {
        char target[256];
        ssize_t n = readlink((folder + "/" + entry).c_str(), target, sizeof target - 1);
        if (n <= 0) continue;
        std::string what(target, static_cast<size_t>(n));
        if (what.rfind("socket:", 0) == 0 || what.rfind("pipe:", 0) == 0)
            held[std::atoi(entry.c_str())] = what;
    }
    return held;
}

TEST(BuiltInFtp, TheServerHoldsNoneOfTheHostsSocketsOrPipes) {
    // A listening socket and a pipe the host holds open across a program start, as a service's
    // library may leave them.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);

    host::BuiltInFtp ftp;
    std::string why;
    ASSERT_TRUE(ftp.start("/usr/bin/python3", vtest::makeTempDir("volma-ftp-"), "journal", "pw", &why))
        << why;
    const auto hosts = socketsAndPipes("self");
    ASSERT_TRUE(hosts.count(listener) && hosts.count(pipeEnds[0]) && hosts.count(pipeEnds[1]));
    std::set<std::string> hostHeld;
    for (const auto& [fd, what] : hosts) hostHeld.insert(what);

    // Standard input is the host's pipe of the account and the end of the server; standard output
    // and error were the answer's pipe. Everything above them the server opened itself.
    const auto server = socketsAndPipes(std::to_string(ftp.pid()));
    EXPECT_TRUE(server.count(STDIN_FILENO));
    int own = 0;
    for (const auto& [fd, what] : server) {
        if (fd <= STDERR_FILENO) continue;
        EXPECT_FALSE(hostHeld.count(what)) << "descriptor " << fd << " is the host's " << what;
        ++own;
    }
    EXPECT_GE(own, 1);  // its listening socket
    Control c(ftp.port());
    EXPECT_EQ(code(c.greeting), "220");
    ftp.stop();
    close(listener);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

struct Uploads : net::FtpReceiver {
    int completed = 0, failed = 0;
    void ftpUploadCompleted(net::FtpClient&, const net::FtpUpload&) override { ++completed; }
    void ftpRequestFailed(net::FtpClient&, const net::FtpUpload&, const std::string&) override { ++failed; }
};

TEST(BuiltInFtp, TheAccountStoresUploadsAndDoesNothingElse) {
    vtest::TestRuntime rt;
    fnd::mainLoop().setIoGrace(10);  // the upload is real I/O on the client's own thread
    const std::string root = vtest::makeTempDir("volma-ftp-") + "/service-ftp";
    const std::string password = "a-fresh-password";
    host::BuiltInFtp ftp;
    std::string why;
    ASSERT_TRUE(ftp.start("/usr/bin/python3", root, "journal", password, &why)) << why;
    const std::string viewLog = root + "/uploadFiles/ViewLog";

    // The app's own upload.
    const std::string local = fnd::pathJoin(fnd::documentsDirectory(), "A_1.txt");
    ASSERT_TRUE(fnd::files::writeAtomic(local, "journal lines"));
    auto uploads = std::make_shared<Uploads>();
    auto client = net::FtpClient::create(
        {"127.0.0.1", static_cast<uint16_t>(ftp.port()), "journal", password}, uploads);
    client->addUpload(local, "uploadFiles/ViewLog/A_1.txt");
    client->startProcessing();
    ASSERT_TRUE(rt.runUntil([&] { return uploads->completed + uploads->failed == 1; }));
    EXPECT_EQ(uploads->completed, 1);
    EXPECT_EQ(fnd::files::read(viewLog + "/A_1.txt"), "journal lines");

    // Another password is refused.
    {
        Control c(ftp.port());
        EXPECT_EQ(code(c.send("USER journal")), "331");
        EXPECT_EQ(code(c.send("PASS devpass1")), "530");
    }
    // The account's own password lets nothing but changing folders through.
    Control c(ftp.port());
    EXPECT_EQ(code(c.send("USER journal")), "331");
    EXPECT_EQ(code(c.send("PASS " + password)), "230");
    EXPECT_EQ(code(c.send("CWD uploadFiles/ViewLog")), "250");
    for (const char* refused :
         {"LIST", "NLST", "MLSD", "MLST A_1.txt", "STAT A_1.txt", "SIZE A_1.txt", "MDTM A_1.txt",
          "RETR A_1.txt", "APPE A_1.txt", "DELE A_1.txt", "RNFR A_1.txt", "SITE CHMOD 777 A_1.txt",
          "MKD more", "RMD /uploadFiles/ViewLog"})
        EXPECT_EQ(code(c.send(refused)), "550") << refused;
    EXPECT_EQ(fnd::files::read(viewLog + "/A_1.txt"), "journal lines");
    EXPECT_FALSE(fnd::files::exists(viewLog + "/more"));
}

}  // namespace
