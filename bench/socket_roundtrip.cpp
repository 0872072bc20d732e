// One socket request with parameters, end to end over loopback: the app's exchange (handshake,
// scrambled request, reply collection, unscrambling, delivery on the main loop) against a
// minimal blocking client doing the same two round trips, both against the same local service.

#include <benchmark/benchmark.h>

#include <asio.hpp>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "RatioReporter.h"
#include "connection/Encryption.h"
#include "connection/MessageHeader.h"
#include "connection/defaultSocket.h"
#include "connection/scoketDelegate.h"
#include "foundation/Deployment.h"
#include "foundation/RunLoop.h"
#include "foundation/Runtime.h"
#include "foundation/UserDefaults.h"
#include "service/SocketService.h"

namespace {

// Both clients send these same parameters, so the two benchmarks differ in the client and not in
// the payload.
const fnd::Value kParams = {{"userId", "u1"}, {"dcmNo", "D9"}, {"cycleFlag", "2"}};

// Shared by both benchmarks, so they talk to one service with one key table. Members are destroyed
// in reverse order: the service goes first, while the runtime still exists.
struct Fixture {
    Fixture() {
        home = std::filesystem::temp_directory_path() / ("volma-bench-" + std::to_string(::getpid()));
        fnd::RuntimeOptions options;
        options.mode = fnd::RuntimeOptions::Mode::Real;
        options.homeDir = home.string();
        if (!std::getenv("VOLMA_RESOURCES")) options.bundleDir = VOLMA_BENCH_RESOURCES;
        runtime = std::make_unique<fnd::Runtime>(options);
        // Read after the runtime is built, because the setting comes from its deployment. The
        // service and the raw client use this same table, as both ends must reorder bytes alike.
        table = ScrambleKeyTable::parse(fnd::setting(ScrambleKeyTable::kSettingKey));
        sim::SocketServiceOptions serviceOptions;
        serviceOptions.table = table;
        service = std::make_unique<sim::SocketService>(serviceOptions);
        service->setHandler(msg::queryTravelStatistics, sim::echoHandler);
        service->start();
        fnd::defaults().set(scoketDelegate::kHostKey, "127.0.0.1");
        // The port is asked for after start() and stored before any exchange, so the app's client
        // reaches the local service through its settings.
        fnd::defaults().set(scoketDelegate::kPortKey, static_cast<int>(service->port()));
    }
    // The service stops before the home folder is removed. Passing an error_code keeps a failed
    // removal from throwing out of the destructor.
    ~Fixture() {
        service->stop();
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    std::filesystem::path home;
    std::unique_ptr<fnd::Runtime> runtime;
    std::optional<ScrambleKeyTable> table;
    std::unique_ptr<sim::SocketService> service;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Either outcome stops the main loop, which lets run() in BM_ExchangeClient return. Failures are
// only counted here and reported after the timed loop.
struct Page : defaultScoketDelegate {
    size_t replies = 0, failures = 0;
    void getData(const fnd::Bytes&, long, long, long) override {
        ++replies;
        fnd::mainLoop().stop();
    }
    void error(const net::SocketError&) override {
        ++failures;
        fnd::mainLoop().stop();
    }
    void readTimeOut() override {}
    void writeTimeOut() override {}
};

void BM_ExchangeClient(benchmark::State& state) {
    // Called for its effect: the host and port settings must be in place before the first request,
    // and the set-up stays out of the timing.
    fixture();
    auto page = std::make_shared<Page>();
    for (auto _ : state) {
        defaultSocket::defaultsocket().requestWithMessageType(msg::queryTravelStatistics, 0, kParams, page);
        fnd::mainLoop().run();
    }
    // Let the last exchange close.
    while (!defaultSocket::defaultsocket().scoketdelegates().empty()) fnd::mainLoop().runFor(0.001);
    if (page->failures > 0) state.SkipWithError("an exchange failed");
}

// asio::read blocks until its buffer is full, so the fixed-length header arrives whole and its
// bodyLength sizes the second read exactly. A connection closed early throws.
fnd::Bytes readMessage(asio::ip::tcp::socket& socket, MessageHeader& header) {
    fnd::Bytes head(MessageHeader::kLength, '\0');
    asio::read(socket, asio::buffer(head));
    header = *MessageHeader::decode(head);
    fnd::Bytes body(header.bodyLength, '\0');
    asio::read(socket, asio::buffer(body));
    return body;
}

void BM_RawClient(benchmark::State& state) {
    auto& f = fixture();
    asio::io_context io;
    const asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), f.service->port());
    const fnd::Bytes body = fnd::toJson(kParams);
    for (auto _ : state) {
        asio::ip::tcp::socket socket(io);
        socket.connect(endpoint);
        // Small writes leave at once instead of waiting for earlier data to be acknowledged, which
        // would distort the timing.
        socket.set_option(asio::ip::tcp::no_delay(true));
        MessageHeader handshake;
        handshake.messageType = MessageTypeLogin;
        handshake.function = MessageHeader::kFetchRandomFunction;
        asio::write(socket, asio::buffer(handshake.encode()));
        MessageHeader replyHeader;
        auto random =
            static_cast<uint16_t>(fnd::parseJson(readMessage(socket, replyHeader))->at("rand").get<int>());

        // Scrambling works in place and grows the buffer, so each iteration starts from a fresh
        // copy.
        fnd::Bytes scrambled = body;
        BodyScrambler(random).scrambleBody(scrambled, 3, *f.table);
        MessageHeader request;
        request.messageType = MessageTypeVehicle;
        request.function = 4;
        // The header must name the key index used for scrambling: 3 << 4 is 48, which puts the
        // index in the upper four bits beside the flag.
        request.encryptByte = MessageHeader::kScrambledBit | (3 << 4);
        // Taken after scrambling, which appended two check bytes: a 40-byte body gives a
        // bodyLength of 42, and totalLength adds the header to that.
        request.bodyLength = static_cast<uint32_t>(scrambled.size());
        request.totalLength = request.bodyLength + MessageHeader::kLength;
        asio::write(socket, asio::buffer(request.encode() + scrambled));
        fnd::Bytes reply = readMessage(socket, replyHeader);
        // The reply shares the request's random number but carries its own key index in its
        // header.
        if (!BodyScrambler(random).unscrambleBody(reply, replyHeader.keyIndex(), *f.table)) {
            state.SkipWithError("reply did not unscramble");
            break;
        }
        benchmark::DoNotOptimize(reply);
    }
}

// Wall-clock time counts the waiting on the socket, which this thread's CPU time would leave out.
BENCHMARK(BM_ExchangeClient)->UseRealTime();
BENCHMARK(BM_RawClient)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return vbench::runWithSummaries(
        argc, argv, {{"socket request with parameters", "BM_ExchangeClient", "BM_RawClient", 1.3}});
}
