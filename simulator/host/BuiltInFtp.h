#pragma once
// The host's built-in FTP server for journal uploads: pyftpdlib in a child interpreter on a
// loopback port the OS picks. The interpreter runs isolated, by its full path and with an empty
// environment, so whatever python3 comes first in PATH (a virtual environment, say) cannot
// change what it imports; of the host's descriptors it gets only its standard input, output and
// error. Its one account may change folders and store files, nothing else:
// the uploads cannot be listed, read, renamed, deleted or have their modes changed through it.

#include <sys/types.h>

#include <string>

namespace host {

class BuiltInFtp {
  public:
    // Debian's /usr/bin/python3 (the packaged library lives beside it), else the first python3
    // in `path` (a PATH value), by its full path; "" when there is none.
    static std::string findInterpreter(const std::string& path);

    BuiltInFtp() = default;
    ~BuiltInFtp();
    BuiltInFtp(const BuiltInFtp&) = delete;
    BuiltInFtp& operator=(const BuiltInFtp&) = delete;

    // Makes root/uploadFiles/ViewLog (the user's alone; the app's client makes no folders) and
    // starts the server there with the account, which it gets on a pipe (on no command line).
    // False with the reason a person can act on in *why.
    bool start(const std::string& interpreter, const std::string& root, const std::string& user,
               const std::string& password, std::string* why);
    void stop();
    int port() const { return port_; }
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    int input_ = -1;  // the child ends when this closes, also when the host dies
    int port_ = 0;
};

}  // namespace host
