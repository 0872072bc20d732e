#pragma once
// A real FTP server for tests: Debian's pyftpdlib, run by /usr/bin/python3 (the first python3 on
// the PATH may be an installation without it) on a loopback port the OS picks, with one user and
// a root folder. port() is 0 when the server could not start; the test then fails.

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace vtest {

class FtpServer {
  public:
    FtpServer(const std::string& root, const std::string& user, const std::string& password);
    ~FtpServer();
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;
    uint16_t port() const { return port_; }

  private:
    pid_t pid_ = -1;
    uint16_t port_ = 0;
};

}  // namespace vtest
