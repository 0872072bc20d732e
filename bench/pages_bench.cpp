// Opening each page that a menu row opens (the tiles of the home page open the same pages), in
// this process against the built-in local service on loopback, as a person does: the app host
// starts the app, logs the demo account in, and each open is a tap on the row of its tab's menu.
// The loop then runs until the page is settled: no transition running, no socket exchange, HTTP
// request or owed service answer left, and still so a moment later. Measured on the main thread:
// its CPU time from the tap to the settled page (time spent waiting on the network is no CPU
// time), and the CPU time of a screen shot of the settled page: the render of the screen
// ("shot") and, apart, writing it as a PNG file ("+png").
//
//   pages_bench [--opens=N] [--page=ROW] [--benchmark_min_time=...]
//
// N opens per page (default 5; a --benchmark_min_time argument, as the smoke runs give every
// benchmark, makes it 1); --page opens only the page of that menu row. Prints a table (first
// open, median of the opens, render and PNG file) and summary
// lines; exits non-zero only when a page could not be opened.

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "connection/MemberProfile.h"
#include "connection/defaultSocket.h"
#include "foundation/RealWork.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "host/Commands.h"
#include "host/Host.h"
#include "ui/Application.h"
#include "ui/Page.h"
#include "ui/Rasterizer.h"

namespace {

constexpr double kGoalMs = 16;
constexpr double kShotGoalMs = 50;

struct PageRow {
    const char* tab;
    const char* row;
};

// Every row of the three tab menus, in menu order.
constexpr PageRow kPages[] = {
    {"爱车", "行程分析"},     {"爱车", "车辆状态"},         {"爱车", "车辆位置"},
    {"爱车", "导航"},         {"爱车", "泊车指引"},         {"爱车", "紧急救援"},
    {"预约查询", "代办预约"}, {"预约查询", "保养维修预约"}, {"预约查询", "违章查询"},
    {"预约查询", "4S店查询"}, {"预约查询", "流量查询"},     {"我的", "个人中心"},
    {"我的", "我的蓝币"},     {"我的", "我的预约"},         {"我的", "活动查看"},
    {"我的", "消息中心"},     {"我的", "意见反馈"},         {"我的", "系统设置"},
};

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

class Bench {
  public:
    explicit Bench(const std::string& home) : host_(options(home)), interpreter_(host_, output_) {}

    bool start(std::string* error) {
        if (!host_.start(error)) return false;
        if (!host_.appLaunched()) {
            *error = "the app was not launched";
            return false;
        }
        // Past the guide pages of a first start, then the demo login through the mine tab; the
        // member login by VIN that follows it runs in the background.
        if (command("expect 首页 2", false)) {
            command("expect 首页 20");
        } else {
            command("swipe - 3");
            command("tap guide_3");
            command("expect 首页 20");
        }
        for (const char* line : {"tab 我的", "tap 个人中心", "expect 忘记密码 10", "type userID volma",
                                 "type password volma2026", "tap loginButton", "expect 我的 10"}) {
            if (!command(line)) {
                *error = "demo login: " + message_;
                return false;
            }
        }
        host_.runUntil([] { return fnd::defaults().has(loginByVin::kKorvionIsLogin); }, 30);
        settle();
        return true;
    }

    struct Open {
        bool ok = false;
        double tapToSettledMs = 0, renderMs = 0, shotMs = 0;  // shot: render and PNG file
        std::string page, why;
    };

    Open open(const PageRow& p) {
        Open o;
        if (!command(std::string("tab ") + p.tab)) {
            o.why = message_;
            return o;
        }
        settle();
        auto shown = host_.driver().visiblePage();
        const std::string menu = shown ? shown->className() : std::string();
        const double t0 = threadCpuMs();
        if (!command(std::string("tap ") + p.row)) {
            o.why = message_;
            return o;
        }
        o.tapToSettledMs = settle() - t0;
        auto page = host_.driver().visiblePage();
        o.page = page ? page->className() : std::string("(none)");
        if (o.page == menu) {
            o.why = "the tap left the menu on screen";
            leave();
            return o;
        }

        const double s0 = threadCpuMs();
        auto pixels = ui::raster::renderScreen();
        o.renderMs = threadCpuMs() - s0;
        o.ok = ui::raster::writePng(pixels, shotFile_, &o.why);
        o.shotMs = threadCpuMs() - s0;

        std::error_code ec;
        std::filesystem::remove(shotFile_, ec);
        leave();
        return o;
    }

  private:
    static host::HostOptions options(const std::string& home) {
        host::HostOptions o;
        o.home = home;
        if (!std::getenv("VOLMA_RESOURCES")) o.resources = VOLMA_BENCH_RESOURCES;
        return o;
    }

    bool command(const std::string& line, bool reportFailure = true) {
        output_.str({});
        message_.clear();
        const auto outcome = interpreter_.run(line, message_);
        if (outcome != host::Interpreter::Outcome::Ok && reportFailure)
            std::fprintf(stderr, "%s: %s\n", line.c_str(), message_.c_str());
        return outcome == host::Interpreter::Outcome::Ok;
    }

    static bool quiet() {
        return !ui::hasPendingTransitions() && defaultSocket::defaultsocket().scoketdelegates().empty() &&
               !fnd::realWorkPending(fnd::mainLoop());
    }

    // Runs the loop until the app is quiet twice in a row, a short while apart, or 30 seconds
    // passed; the main thread's CPU time then.
    double settle() {
        int quietChecks = 0;
        for (int i = 0; i < 1500 && quietChecks < 2; ++i) {
            host_.runFor(0.02);
            quietChecks = quiet() ? quietChecks + 1 : 0;
        }
        return threadCpuMs();
    }

    // Back to the tab's menu: alerts answered, the pushed pages popped.
    void leave() {
        for (int i = 0; i < 5; ++i) {
            if (ui::Application::shared().topPanel()) {
                command("alert 0", false);
                continue;
            }
            if (!command("back", false)) break;
            settle();
        }
        settle();
    }

    host::Host host_;
    std::ostringstream output_;
    host::Interpreter interpreter_;
    std::string message_;
    std::string shotFile_ =
        (std::filesystem::temp_directory_path() / ("volma-pages-shot-" + std::to_string(::getpid()) + ".png"))
            .string();
};

}  // namespace

int main(int argc, char** argv) {
    int opens = 5;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--page=", 7) == 0) {
            only = argv[i] + 7;
        } else if (std::strncmp(argv[i], "--opens=", 8) == 0) {
            opens = std::max(1, std::atoi(argv[i] + 8));
        } else if (std::strncmp(argv[i], "--benchmark_min_time", 20) == 0) {
            opens = 1;
        } else {
            std::fprintf(stderr, "usage: %s [--opens=N] [--page=ROW]\n", argv[0]);
            return 2;
        }
    }
    const auto home =
        std::filesystem::temp_directory_path() / ("volma-pages-bench-" + std::to_string(::getpid()));
    int status = 0;
    {
        Bench bench(home.string());
        std::string error;
        if (!bench.start(&error)) {
            std::fprintf(stderr, "pages_bench: %s\n", error.c_str());
            std::filesystem::remove_all(home);
            return 1;
        }
        std::printf("%-30s %9s %9s %9s %9s %9s  %s\n", "page", "open 1st", "open med", "shot 1st", "shot med",
                    "+png med", "row");
        double slowest = 0, slowestShot = 0;
        std::string slowestRow, slowestShotRow;
        for (const auto& p : kPages) {
            if (!only.empty() && only != p.row) continue;
            std::vector<double> cpu, renders, files;
            std::string page, why;
            for (int n = 0; n < opens; ++n) {
                auto o = bench.open(p);
                if (!o.ok) {
                    why = o.why;
                    break;
                }
                page = o.page;
                cpu.push_back(o.tapToSettledMs);
                renders.push_back(o.renderMs);
                files.push_back(o.shotMs - o.renderMs);
            }
            if (cpu.empty()) {
                std::printf("%-30s not opened: %s  %s\n", "-", why.c_str(), p.row);
                status = 1;
                continue;
            }
            // A page is judged by its slower figure: the first open (nothing of it cached yet)
            // or the usual one.
            const double open = std::max(cpu.front(), median(cpu)),
                         shot = std::max(renders.front(), median(renders));
            std::printf("%-30s %9.2f %9.2f %9.2f %9.2f %9.2f  %s\n", page.c_str(), cpu.front(), median(cpu),
                        renders.front(), median(renders), median(files), p.row);
            if (open > slowest) slowest = open, slowestRow = p.row;
            if (shot > slowestShot) slowestShot = shot, slowestShotRow = p.row;
        }
        std::printf(
            "summary page open, main-thread CPU from tap to settled page (first or median of %d): "
            "slowest %s %.2f ms (goal <= %.0f ms: %s)\n",
            opens, slowestRow.c_str(), slowest, kGoalMs, slowest <= kGoalMs ? "met" : "missed");
        std::printf(
            "summary shot, render of a settled page at 320x568 scale 2 (first or median of %d): "
            "slowest %s %.2f ms (goal < %.0f ms: %s)\n",
            opens, slowestShotRow.c_str(), slowestShot, kShotGoalMs,
            slowestShot < kShotGoalMs ? "met" : "missed");
    }
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return status;
}
