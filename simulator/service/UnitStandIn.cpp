/*
 * A small TCP server that plays a car unit taking a new Wi-Fi password. Each connection is read
 * until one whole frame has arrived; the frame is checked, the password is written into the shared
 * World, and a result frame goes back before the socket closes. The mode can make it stay silent,
 * hang up or cut its answer short instead. Accepting, reading and answering run on one thread
 * started by start(), so the socket set needs no lock, while the mode and the records are shared
 * with callers under the mutex. stop() hands the shutdown to that thread and then joins it.
 */
#include "service/UnitStandIn.h"

#include <array>
#include <asio.hpp>
#include <set>
#include <thread>

#include "foundation/Text.h"

namespace sim {

namespace {

constexpr size_t kMaxFrame = 4096;

// The caller must make sure that at + 1 is inside the view. The casts keep bytes from 0x80 up from
// being sign-extended; 0x01 0x2C gives 300.
uint16_t be16(std::string_view b, size_t at) {
    return static_cast<uint16_t>((static_cast<uint8_t>(b[at]) << 8) | static_cast<uint8_t>(b[at + 1]));
}

uint8_t xorOf(std::string_view b) {
    uint8_t x = 0;
    for (char c : b) x ^= static_cast<uint8_t>(c);
    return x;
}

}  // namespace

// Returns 0 while the length field is still incomplete, which the reader takes as a sign to wait
// for more. A counted length of 9 makes a frame of 16 bytes.
size_t unitFrameLength(std::string_view b) {
    if (b.size() < 6) return 0;
    // Start bytes, the two fixed bytes, the length field, the counted bytes, the check byte.
    return 6 + be16(b, 4) + 1;
}

// After the nine fixed and length bytes come two strings, each with a two-byte length that counts
// its closing zero. The smallest frame, with both strings empty, is therefore 16 bytes.
std::optional<UnitPassword> readUnitPasswordFrame(std::string_view b) {
    if (b.size() < 16 || static_cast<uint8_t>(b[0]) != 0x55 || static_cast<uint8_t>(b[1]) != 0xAA ||
        static_cast<uint8_t>(b[2]) != 0xF0 || static_cast<uint8_t>(b[3]) != 0xF8)
        return std::nullopt;
    if (unitFrameLength(b) != b.size() || b[6] != 0x00 || b[7] != 0x2F || b[8] != 0x03) return std::nullopt;
    const size_t a = be16(b, 9);
    // A zero length would leave no room for the closing zero and make a - 1 wrap below. The second
    // test keeps the next length field inside the frame.
    if (a == 0 || 11 + a + 2 > b.size()) return std::nullopt;
    const size_t p = be16(b, 11 + a);
    if (p == 0 || 13 + a + p + 1 != b.size()) return std::nullopt;
    if (b[10 + a] != 0 || b[12 + a + p] != 0) return std::nullopt;
    // The sum leaves out the start bytes and stops before the password's closing zero, which was
    // just checked and can't change an XOR.
    if (xorOf(b.substr(2, 11 + a + p - 1)) != static_cast<uint8_t>(b.back())) return std::nullopt;
    return UnitPassword{std::string(b.substr(11, a - 1)), std::string(b.substr(13 + a, p - 1))};
}

// The length field says 5: three fixed bytes, the result and a zero. The check byte covers
// everything after the start bytes, 0x21 for result 0 and 0x20 for result 1.
std::string unitAnswerFrame(uint8_t result) {
    std::string body{'\xF0', '\xF8', '\x00', '\x05', '\x00', '\x2F', '\x03', static_cast<char>(result),
                     '\x00'};
    return std::string("\x55\xAA", 2) + body + static_cast<char>(xorOf(body));
}

struct UnitStandIn::Impl {
    explicit Impl(std::shared_ptr<World> w) : world(std::move(w)) {}
    std::shared_ptr<World> world;
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor{io};
    std::thread thread;
    std::set<std::shared_ptr<asio::ip::tcp::socket>> sockets;
    int port = -1;
    mutable std::mutex mutex;
    Mode mode = Mode::Answer;
    bool keepRecords = false;
    std::vector<UnitPassword> received;

    // Changes the password of the unit the world knows by that number; false when none.
    bool apply(const UnitPassword& frame) {
        // Numbers are compared without regard to ASCII case, and every car whose unit matches gets
        // the password.
        bool known = false;
        world->edit([&](fnd::Value& data) {
            for (auto& [vin, car] : data["cars"].items()) {
                auto& unit = car["unit"];
                if (!unit.is_object() ||
                    fnd::toUpperAscii(fnd::stringMember(unit, "dcmNo")) != fnd::toUpperAscii(frame.dcmNo))
                    continue;
                unit["wifiPassword"] = frame.password;
                known = true;
            }
            return 0;
        });
        return known;
    }

    void accept() {
        acceptor.async_accept([this](std::error_code ec, asio::ip::tcp::socket s) {
            // Closing the acceptor in stop() completes the pending accept with an error, which
            // ends the chain here.
            if (ec) return;
            auto sock = std::make_shared<asio::ip::tcp::socket>(std::move(s));
            sockets.insert(sock);
            read(sock, std::make_shared<std::string>());
            accept();
        });
    }

    void read(std::shared_ptr<asio::ip::tcp::socket> sock, std::shared_ptr<std::string> in) {
        // The handler holds the chunk and the input buffer, as both must live until the read
        // completes.
        auto chunk = std::make_shared<std::array<char, 1024>>();
        sock->async_read_some(asio::buffer(*chunk), [this, sock, in, chunk](std::error_code ec, size_t n) {
            if (ec) return close(sock);
            in->append(chunk->data(), n);
            const size_t whole = unitFrameLength(*in);
            // Wrong start bytes end the connection as soon as two bytes are in, without waiting
            // for a length that would mean nothing.
            if (in->size() > kMaxFrame || (in->size() >= 2 && (static_cast<uint8_t>((*in)[0]) != 0x55 ||
                                                               static_cast<uint8_t>((*in)[1]) != 0xAA)))
                return close(sock);
            if (whole == 0 || in->size() < whole) return read(sock, in);
            // Bytes beyond the first frame are dropped, and nothing more is read from this
            // connection.
            answer(sock, in->substr(0, whole));
        });
    }

    void answer(std::shared_ptr<asio::ip::tcp::socket> sock, const std::string& frame) {
        auto taken = readUnitPasswordFrame(frame);
        Mode m;
        {
            std::lock_guard lock(mutex);
            m = mode;
            // Well-formed frames are recorded in every mode, even when they get no answer. The
            // lock is released before the world is edited.
            if (taken && keepRecords) received.push_back(*taken);
        }
        // The socket stays in the set, so the peer sees an open connection without an answer until
        // stop().
        if (m == Mode::Silent) return;
        if (m == Mode::Close) return close(sock);
        // Only Answer mode reaches the world. A malformed frame or an unknown unit gives result 1.
        const bool changed = m == Mode::Answer && taken && apply(*taken);
        auto out = std::make_shared<std::string>(unitAnswerFrame(changed ? 0 : 1));
        // Five bytes end inside the length field, so the peer can't even work out the frame's
        // length.
        if (m == Mode::Short) out->resize(5);
        asio::async_write(*sock, asio::buffer(*out),
                          [this, sock, out](std::error_code, size_t) { close(sock); });
    }

    void close(const std::shared_ptr<asio::ip::tcp::socket>& sock) {
        // Errors are ignored because the peer may already be gone, and the socket must still be
        // closed and forgotten.
        std::error_code ec;
        sock->shutdown(asio::ip::tcp::socket::shutdown_both, ec);
        sock->close(ec);
        sockets.erase(sock);
    }
};

UnitStandIn::UnitStandIn(std::shared_ptr<World> world) : impl_(std::make_unique<Impl>(std::move(world))) {}

UnitStandIn::~UnitStandIn() {
    stop();
}

int UnitStandIn::start(const std::string& host, int port) {
    // A second start while running returns the current port and ignores its arguments.
    if (impl_->port > 0) return impl_->port;
    std::error_code ec;
    auto address = asio::ip::make_address(host, ec);
    if (ec || port < 0 || port > 65535) return -1;
    asio::ip::tcp::endpoint endpoint(address, static_cast<uint16_t>(port));
    impl_->acceptor.open(endpoint.protocol(), ec);
    // Each step runs only if the one before succeeded, so the first error reaches the check below.
    if (!ec) impl_->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) impl_->acceptor.bind(endpoint, ec);
    if (!ec) impl_->acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        impl_->acceptor.close(ec);
        return -1;
    }
    // Read back from the socket, because with port 0 the system chooses the number.
    impl_->port = impl_->acceptor.local_endpoint().port();
    // The first accept must be queued before the thread starts, as run() returns at once when it
    // has no work.
    impl_->accept();
    impl_->thread = std::thread([this] { impl_->io.run(); });
    return impl_->port;
}

void UnitStandIn::stop() {
    if (impl_->port <= 0) return;
    // Posted so that the acceptor and the sockets are touched only by the thread that uses them.
    asio::post(impl_->io, [this] {
        std::error_code ec;
        impl_->acceptor.close(ec);
        // A copy, since close() erases from the set that would otherwise be walked.
        auto all = impl_->sockets;
        for (auto& s : all) impl_->close(s);
        impl_->io.stop();
    });
    // After the join no handler is running, so the members can be destroyed.
    impl_->thread.join();
    impl_->port = -1;
}

int UnitStandIn::port() const {
    return impl_->port;
}

void UnitStandIn::setMode(Mode mode) {
    std::lock_guard lock(impl_->mutex);
    impl_->mode = mode;
}

void UnitStandIn::keepRecords(bool on) {
    std::lock_guard lock(impl_->mutex);
    impl_->keepRecords = on;
}

std::vector<UnitPassword> UnitStandIn::received() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->received;
}

}  // namespace sim
