#pragma once
// Outside tools the media tests check our files with: a real MP3 decoder and an image reader.
// A missing tool fails the test: these checks are the point of the tests that use them.

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace mediatest {

struct ToolRun {
    int status = -1;
    std::string out;  // standard output and error together
};

inline std::string quoted(const std::string& text) {
    std::string q = "'";
    for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline ToolRun runTool(const std::string& command) {
    ToolRun r;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
    if (!pipe) return r;
    std::array<char, 512> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe.get())) > 0) r.out.append(buf.data(), n);
    r.status = pclose(pipe.release());
    return r;
}

inline bool haveTool(const std::string& name) {
    return runTool("command -v " + name).status == 0;
}

}  // namespace mediatest
