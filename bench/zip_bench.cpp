// Unpacking one archive (a skin-like tree: text, JSON and incompressible images, about 40 MB
// unpacked) with the platform's zip extraction against the unzip command on the same archive,
// in the same run. Prints the ratio (ours ÷ the command's) at the end; exits non-zero when
// either side could not run.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "RatioReporter.h"
#include "foundation/Zip.h"

// POSIX leaves this declaration to the program. Passing it on gives the child this process's
// environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr const char* kOurs = "ZipExtract";
constexpr const char* kCommandLine = "UnzipCommand";

// Returns the command's exit status, or -1 when it could not be started or waited for, or was
// ended by a signal. The arguments are taken by value because argv points into their writable
// buffers, which must live until the spawn. The program is looked up on PATH, and only its
// standard output is discarded, so error messages still show.
int run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Builds the tree and the archive once for both benchmarks: 12 themes with 20 images and 20
// layouts each, 480 files in all.
struct Fixture {
    Fixture() {
        home = fs::temp_directory_path() / ("volma-zip-bench-" + std::to_string(::getpid()));
        fs::path tree = home / "tree";
        // The fixed seed makes repeated runs of one build unpack the same data.
        std::mt19937 gen(7);
        uint64_t bytes = 0;
        for (int d = 0; d < 12; ++d) {
            fs::path dir = tree / ("theme" + std::to_string(d)) / "images";
            fs::create_directories(dir);
            for (int i = 0; i < 20; ++i) {
                // Images: random bytes, stored as they are.
                std::string img(40 * 1024 + (gen() % (80 * 1024)), '\0');
                for (auto& c : img) c = static_cast<char>(gen());
                // The temporary stream closes at the end of the statement, so the file is complete
                // before zip reads it.
                std::ofstream(dir / ("icon" + std::to_string(i) + ".png"), std::ios::binary) << img;
                bytes += img.size();
                // Text: compressible lines.
                std::string text;
                for (int line = 0; line < 1500; ++line)
                    text += "{\"id\":" + std::to_string(line) + ",\"name\":\"按钮" +
                            std::to_string(gen() % 100) + "\",\"colour\":\"#" +
                            std::to_string(gen() % 999999) + "\"}\n";
                std::ofstream(dir.parent_path() / ("layout" + std::to_string(i) + ".json"), std::ios::binary)
                    << text;
                bytes += text.size();
            }
        }
        unpacked = bytes;
        archive = (home / "skin.zip").string();
        // Changing into the tree first makes the entry names relative to it. A failing cd or zip
        // leaves ok false, and unpackEach then skips both benchmarks.
        ok = run({"sh", "-c", "cd '" + tree.string() + "' && zip -qrX '" + archive + "' ."}) == 0;
    }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(home, ec);
    }
    fs::path home;
    std::string archive;
    uint64_t unpacked = 0;
    bool ok = false;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Unpacks the archive into an emptied folder each iteration; `unpack` gives "" or what failed.
void unpackEach(benchmark::State& state, const char* folder,
                const std::function<std::string(const std::string& dest)>& unpack) {
    auto& f = fixture();
    // Checked before the loop, since neither side has anything to unpack without the archive.
    if (!f.ok) {
        state.SkipWithError("the zip command did not make the archive (scripts/install-deps)");
        return;
    }
    const fs::path dest = f.home / folder;
    for (auto _ : state) {
        // Clearing the previous output is not part of the measurement, but without it later
        // iterations would overwrite files instead of creating them. On the first pass the folder
        // is missing, which remove_all accepts.
        state.PauseTiming();
        fs::remove_all(dest);
        state.ResumeTiming();
        if (std::string error = unpack(dest.string()); !error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    // Throughput is given in unpacked bytes, the same amount for both sides whatever the archive's
    // size.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.unpacked));
}

void BM_ZipExtract(benchmark::State& state) {
    unpackEach(state, "ours", [](const std::string& dest) {
        auto r = fnd::zip::extract(fixture().archive, dest);
        return r ? std::string() : std::string(fnd::zip::errorName(r.error));
    });
}
BENCHMARK(BM_ZipExtract)->Name(kOurs)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnzipCommand(benchmark::State& state) {
    unpackEach(state, "command", [](const std::string& dest) {
        // With -o unzip never stops to ask about overwriting. Any non-zero status counts as a
        // failure, and the time includes starting the process.
        return run({"unzip", "-q", "-o", fixture().archive, "-d", dest}) == 0
                   ? std::string()
                   : std::string("the unzip command did not run (scripts/install-deps)");
    });
}
// The work happens in a child process, so this process's own CPU time would miss nearly all of it.
BENCHMARK(BM_UnzipCommand)->Name(kCommandLine)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    auto t = vbench::runPair(argc, argv, kOurs, kCommandLine, "zip bench");
    if (!t) return 1;
    // The goal is only printed: a ratio above 1.5 still exits with 0. The times are in seconds,
    // hence the factor of 1000.
    std::printf("zip bench: %.1f MB unpacked, ours %.1f ms, unzip %.1f ms, ratio %.2fx (goal <= 1.5x)\n",
                double(fixture().unpacked) / 1e6, t->ours * 1000, t->reference * 1000, t->ratio());
    return 0;
}
