/*
 * Keeps log lines and standard-output lines in two bounded lists in memory and echoes them when
 * asked. The free functions pass each line to the current Runtime's sink; while none is installed
 * they print it directly and nothing is kept.
 */
#include "foundation/Log.h"

#include <algorithm>
#include <cstdio>

#include "foundation/Runtime.h"

namespace fnd {
namespace {

// A long-running app must not grow without bound; the oldest lines go first.
constexpr size_t kMaxLines = 100000;
constexpr size_t kTrimLines = 20000;

void keepBounded(std::vector<std::string>& lines) {
    if (lines.size() > kMaxLines) lines.erase(lines.begin(), lines.begin() + kTrimLines);
}

}  // namespace

void LogSink::write(std::string line) {
    std::lock_guard lock(mutex_);
    // Printing comes before the move below, which takes the text out of line.
    if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
    lines_.push_back(std::move(line));
    keepBounded(lines_);
}

void LogSink::writeStdout(std::string line) {
    std::lock_guard lock(mutex_);
    if (echo_) {
        std::fprintf(stdout, "%s\n", line.c_str());
        // Standard output may be buffered; the flush shows the line at once.
        std::fflush(stdout);
    }
    stdout_.push_back(std::move(line));
    keepBounded(stdout_);
}

// Returns a copy, so the caller can walk it while other threads write.
std::vector<std::string> LogSink::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> LogSink::stdoutLines() const {
    std::lock_guard lock(mutex_);
    return stdout_;
}

bool LogSink::contains(std::string_view part) const {
    std::lock_guard lock(mutex_);
    auto has = [part](const std::string& line) { return line.find(part) != std::string::npos; };
    return std::any_of(lines_.begin(), lines_.end(), has) || std::any_of(stdout_.begin(), stdout_.end(), has);
}

void LogSink::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
    stdout_.clear();
}

void log(std::string line) {
    if (!Runtime::installed()) {
        std::fprintf(stderr, "%s\n", line.c_str());
        return;
    }
    Runtime::current().log().write(std::move(line));
}

void sdkLog(std::string_view cls, std::string_view op, std::string_view text) {
    std::string line = "VQ.IOS.SDK_";
    line.append(cls).append("_").append(op).append("_").append(text);
    log(std::move(line));
}

void printStdout(std::string line) {
    if (!Runtime::installed()) {
        std::fprintf(stdout, "%s\n", line.c_str());
        return;
    }
    Runtime::current().log().writeStdout(std::move(line));
}

}  // namespace fnd
