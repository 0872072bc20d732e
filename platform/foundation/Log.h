#pragma once
// One log with a capturable sink. The library's lines read "VQ.IOS.SDK_<class>_<op>_<text>".
// Never pass a password, its digest, a key, a session key or a whole envelope here.

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace fnd {

class LogSink {
  public:
    // Also echo to stderr (the app host turns this on).
    void setEcho(bool echo) { echo_ = echo; }
    void write(std::string line);
    // Lines written to standard output by code that prints there.
    void writeStdout(std::string line);
    std::vector<std::string> lines() const;
    std::vector<std::string> stdoutLines() const;
    bool contains(std::string_view part) const;
    void clear();

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_, stdout_;
    bool echo_ = false;
};

void log(std::string line);
// "VQ.IOS.SDK_" + cls + "_" + op + "_" + text
void sdkLog(std::string_view cls, std::string_view op, std::string_view text);
void printStdout(std::string line);

}  // namespace fnd
