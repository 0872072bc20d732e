// A 16 MiB file uploaded and then downloaded again in 256 KiB packets through the local file
// service over loopback, against the curl command line posting the same bytes to the service's
// raw sink in one request and getting them back from its raw route in another, in the same run.
// Prints the ratio (ours ÷ curl) and the peak memory of each phase at the end; exits non-zero
// when either side could not run.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "RatioReporter.h"
#include "VQ.IOS.SDK/VQFileTransfer.h"
#include "VQ.IOS.SDK/VQFileTransferDatabase.h"
#include "foundation/Clock.h"
#include "foundation/Files.h"
#include "foundation/RunLoop.h"
#include "foundation/Runtime.h"
#include "foundation/Text.h"
#include "service/FileService.h"

namespace {

constexpr size_t kFileBytes = 16u << 20;
constexpr int64_t kPacket = 256 << 10;
constexpr const char* kOurs = "PacketUploadDownload";
constexpr const char* kCurl = "CurlRawPostAndGet";
constexpr const char* kRawGuid = "benchraw";
const std::string kKey = "BENCHDEFAULTKEY1";
const std::string kSuffix = ".bin";

// Ends the main loop's run when a transfer finishes or fails.
struct Waiter : VQFileTransmissionDelegate {
    bool ok = false;
    void end(bool success) {
        ok = success;
        fnd::mainLoop().stop();
    }
    void uploadDidFinish(const std::string&) override { end(true); }
    void uploadDidFailed(const std::string&) override { end(false); }
    void uploadDidSendBytes(int64_t, int64_t, const std::string&) override {}
    void downloadDidFinish(const std::string&, const std::string&) override { end(true); }
    void downloadFailed(const std::string&) override { end(false); }
    void downloadFileSize(const std::string&, float, int64_t, const std::string&) override {}
};

struct Fixture {
    Fixture() {
        home = std::filesystem::temp_directory_path() / ("volma-ft-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(home);
        fnd::RuntimeOptions options;
        options.mode = fnd::RuntimeOptions::Mode::Real;
        options.homeDir = home.string();
        if (!std::getenv("VOLMA_RESOURCES")) options.bundleDir = VOLMA_BENCH_RESOURCES;
        runtime = std::make_unique<fnd::Runtime>(options);
        source = (home / "source.bin").string();
        // Made a mebibyte at a time: the whole file in memory would stand in the peak measured.
        bool written = fnd::files::createEmpty(source);
        std::string slice(1u << 20, '\0');
        uint32_t x = 12345;
        for (size_t done = 0; written && done < kFileBytes; done += slice.size()) {
            for (auto& c : slice) {
                x = x * 1664525u + 1013904223u;
                c = static_cast<char>(x >> 24);
            }
            written = fnd::files::append(source, slice);
        }
        service = std::make_unique<sim::FileService>((home / "service").string(), kKey, "");
        service->setDownloadPacketSize(kPacket);
        // The raw route reads the stored file of its guid as it is.
        std::error_code ec;
        ok = written && service->start() > 0 &&
             std::filesystem::copy_file(source, service->pathOf(kRawGuid), ec) && !ec;
    }
    ~Fixture() {
        service.reset();
        VQFileTransferDatabase::closeShared();
        runtime.reset();
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    std::shared_ptr<VQFileTransfer> transfer(const std::string& guid, const std::shared_ptr<Waiter>& waiter) {
        auto t = std::make_shared<VQFileTransfer>();
        t->guid = guid;
        t->protocolVersion = "1.0";
        t->encryptType = "3";
        t->isDefault = "1";
        t->defaultKey = kKey;
        t->fileType = kSuffix;
        t->setVQFileTransmissionDelegate(waiter);
        return t;
    }
    // One upload and one download of the file; false when either did not finish.
    double uploadSeconds = 0, downloadSeconds = 0;
    // A finished task's guid is never transferred again (its row says it is done), so every round
    // trip of the process, across repetitions too, takes a guid of its own.
    bool roundTrip() {
        const double t0 = fnd::now();
        const std::string guid = "bench" + std::to_string(nextGuid++);
        auto waiter = std::make_shared<Waiter>();
        auto up = transfer(guid, waiter);
        up->uploadFile(source, kPacket, service->url(), "upload");
        up->uploadContinue();
        fnd::mainLoop().runFor(120);
        if (!waiter->ok) return false;
        const double t1 = fnd::now();
        uploadSeconds += t1 - t0;
        waiter->ok = false;
        auto down = transfer(guid, waiter);
        std::filesystem::create_directories(home / "dl");
        down->downloadFileToPath((home / "dl").string(), service->url(), "download");
        down->downloadContinue();
        fnd::mainLoop().runFor(120);
        downloadSeconds += fnd::now() - t1;
        const bool same =
            waiter->ok && fnd::files::size(down->downloadFilePath + ".bin") == (long long)kFileBytes;
        fnd::files::remove(down->downloadFilePath + ".bin");
        fnd::files::remove(service->pathOf(guid));
        return same;
    }

    std::filesystem::path home;
    std::unique_ptr<fnd::Runtime> runtime;
    std::unique_ptr<sim::FileService> service;
    std::string source;
    bool ok = false;
    int nextGuid = 0;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The process's peak resident memory (KiB) since the last reset; -1 where the system does not tell.
long peakSinceResetKiB() {
    auto status = fnd::files::read("/proc/self/status");
    if (!status) return -1;
    for (const auto& line : fnd::split(*status, "\n"))
        if (fnd::hasPrefix(line, "VmHWM:")) return std::atol(line.c_str() + 6);
    return -1;
}

// Starts a new peak from the memory in use now (Linux: writing 5 to clear_refs).
void resetPeak() {
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

long gOursPeakKiB = -1, gServiceForCurlPeakKiB = -1;

void BM_Ours(benchmark::State& state) {
    auto& f = fixture();
    resetPeak();
    f.uploadSeconds = f.downloadSeconds = 0;
    for (auto _ : state) {
        if (!f.ok || !f.roundTrip()) {
            state.SkipWithError("the transfer did not finish");
            break;
        }
    }
    gOursPeakKiB = peakSinceResetKiB();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileBytes) * 2);
    if (state.iterations() > 0) {
        state.counters["upload_ms"] = f.uploadSeconds * 1e3 / double(state.iterations());
        state.counters["download_ms"] = f.downloadSeconds * 1e3 / double(state.iterations());
    }
}
BENCHMARK(BM_Ours)->Name(kOurs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

long gCurlPeakKiB = -1;

void BM_Curl(benchmark::State& state) {
    auto& f = fixture();
    // GNU time reports curl's own peak; a forked child's rusage would count this process too.
    const bool timed = std::filesystem::exists("/usr/bin/time");
    const std::string peakFile = (f.home / "curl-peak").string();
    const std::string timing = timed ? "/usr/bin/time -f %M -a -o '" + peakFile + "' " : std::string();
    const std::string received = (f.home / "curl-received").string();
    const std::string post = timing +
                             "curl -s -o /dev/null -f -H 'Content-Type: application/octet-stream' "
                             "--data-binary @'" +
                             f.source + "' '" + f.service->sinkUrl() + "'";
    const std::string get = timing + "curl -s -f -o '" + received + "' '" + f.service->rawUrl(kRawGuid) + "'";
    fnd::files::remove(peakFile);
    resetPeak();
    for (auto _ : state) {
        if (std::system(post.c_str()) != 0 || f.service->sinkBytes() != kFileBytes) {
            state.SkipWithError("the curl command line did not post the file");
            break;
        }
        if (std::system(get.c_str()) != 0 || fnd::files::size(received) != (long long)kFileBytes) {
            state.SkipWithError("the curl command line did not get the file");
            break;
        }
    }
    gServiceForCurlPeakKiB = peakSinceResetKiB();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileBytes) * 2);
    // The largest of the curl runs.
    if (auto peaks = fnd::files::read(peakFile)) {
        for (const auto& line : fnd::split(*peaks, "\n"))
            gCurlPeakKiB = std::max(gCurlPeakKiB, std::atol(line.c_str()));
    }
}
BENCHMARK(BM_Curl)->Name(kCurl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    const int status = vbench::runWithSummaries(
        argc, argv, {{"16 MiB upload + download in 256 KiB packets", kOurs, kCurl, 3.0}});
    const std::string curlPeak =
        gCurlPeakKiB < 0 ? "not measured (no /usr/bin/time)" : std::to_string(gCurlPeakKiB / 1024) + " MiB";
    const auto mib = [](long kib) {
        return kib < 0 ? std::string("not measured") : std::to_string(kib / 1024) + " MiB";
    };
    // Each phase's peak starts from what the process held when it began (the service, the loaded
    // libraries); the source file is made on disk, never held whole.
    std::printf(
        "peak memory: this process (client and service) %s during our transfers, %s while serving curl; "
        "curl %s\n",
        mib(gOursPeakKiB).c_str(), mib(gServiceForCurlPeakKiB).c_str(), curlPeak.c_str());
    return status;
}
