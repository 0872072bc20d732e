// The host's built-in FTP server, a real pyftpdlib child on a loopback port: it starts whatever
// python3 comes first in PATH and whatever the PYTHON* variables say, names why it did not start,
// and its account may store the journal uploads and nothing else.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <optional>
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
