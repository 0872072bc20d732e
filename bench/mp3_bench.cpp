// Converting ten minutes of recorded samples to MP3: the library's conversion against the lame
// command line with the same settings on a copy of the same samples without the 4096-byte
// lead-in, in the same run. Prints the ratio of the two (ours ÷ the command line's) at the end;
// exits non-zero when either side could not run.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <string>

#include "RatioReporter.h"
#include "VQ.IOS.SDK/media/VQAudio.h"
#include "foundation/Runtime.h"

namespace {

constexpr int kSeconds = 600;
constexpr const char* kOurs = "PCMtoMP3";
constexpr const char* kCommandLine = "LameCommandLine";

struct Fixture {
    Fixture() {
        home = std::filesystem::temp_directory_path() / ("volma-mp3-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(home);
        fnd::RuntimeOptions options;
        options.mode = fnd::RuntimeOptions::Mode::Real;
        options.homeDir = home.string();
        if (!std::getenv("VOLMA_RESOURCES")) options.bundleDir = VOLMA_BENCH_RESOURCES;
        runtime = std::make_unique<fnd::Runtime>(options);

        // A tone with some noise over it, stereo 16-bit at 4000 Hz, after a lead-in.
        pcm = (home / "in.pcm").string();
        raw = (home / "in.raw").string();
        std::string samples;
        samples.reserve(size_t(kSeconds) * 4000 * 4);
        std::mt19937 gen(42);
        std::normal_distribution<double> noise(0, 900);
        for (int f = 0; f < kSeconds * 4000; ++f) {
            double t = f / 4000.0;
            for (int c = 0; c < 2; ++c) {
                double v = 9000 * std::sin(2 * std::numbers::pi * (c ? 330.0 : 440.0) * t) + noise(gen);
                auto s = static_cast<uint16_t>(static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0)));
                samples.push_back(static_cast<char>(s & 0xff));
                samples.push_back(static_cast<char>(s >> 8));
            }
        }
        std::ofstream(pcm, std::ios::binary) << std::string(4096, '\0') << samples;
        std::ofstream(raw, std::ios::binary) << samples;
    }
    ~Fixture() {
        runtime.reset();
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    std::filesystem::path home;
    std::unique_ptr<fnd::Runtime> runtime;
    std::string pcm, raw;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_PCMtoMP3(benchmark::State& state) {
    auto& f = fixture();
    auto audio = VQAudio::make();
    std::string out = (f.home / "ours.mp3").string();
    for (auto _ : state) audio->PCMtoMP3(f.pcm, out);
    state.counters["mp3_bytes"] = double(std::filesystem::file_size(out));
}
BENCHMARK(BM_PCMtoMP3)->Name(kOurs)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LameCommandLine(benchmark::State& state) {
    auto& f = fixture();
    std::string out = (f.home / "cli.mp3").string();
    std::string command = "lame --quiet -r -s 4 --bitwidth 16 --signed --little-endian --vbr-new -V 4 '" +
                          f.raw + "' '" + out + "' 2>/dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("the lame command line did not run (scripts/install-deps)");
            break;
        }
    }
    if (std::filesystem::exists(out)) state.counters["mp3_bytes"] = double(std::filesystem::file_size(out));
}
BENCHMARK(BM_LameCommandLine)->Name(kCommandLine)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return vbench::runWithSummaries(
        argc, argv, {{"MP3 of " + std::to_string(kSeconds) + " s of PCM", kOurs, kCommandLine, 1.1}});
}
