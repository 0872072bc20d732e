#include "net/AsyncSocket.h"

#include <sys/socket.h>

#include <array>
#include <asio.hpp>
#include <optional>

#include "foundation/Clock.h"
#include "foundation/RealWork.h"
#include "net/Curl.h"

namespace net {

void SocketReceiver::didConnect(AsyncSocket&, const std::string&, uint16_t) {}
void SocketReceiver::didWrite(AsyncSocket&, long) {}
void SocketReceiver::didRead(AsyncSocket&, const std::string&, long) {}
double SocketReceiver::shouldTimeoutRead(AsyncSocket&, long, double, size_t) {
    return 0;
}
double SocketReceiver::shouldTimeoutWrite(AsyncSocket&, long, double, size_t) {
    return 0;
}
void SocketReceiver::willDisconnectWithError(AsyncSocket&, const SocketError&) {}
void SocketReceiver::didDisconnect(AsyncSocket&) {}

namespace {
using Buffer = std::array<char, 64 * 1024>;
}  // namespace

struct AsyncSocket::Impl {
    // A name lookup runs on the resolver's own thread and makes no progress the loop could see
    // until it ends; it does end by itself, within the resolver's own time-outs. So it counts as
    // real work while it runs, which the loop waits for (within its bound) rather than moving
    // virtual time past it.
    class LookupWork {
      public:
        LookupWork() : link_(detail::MainLink::current()) { link_->beginWork(); }
        ~LookupWork() { link_->endWork(); }
        LookupWork(const LookupWork&) = delete;
        LookupWork& operator=(const LookupWork&) = delete;

      private:
        std::shared_ptr<detail::MainLink> link_;
    };

    explicit Impl(asio::io_context& ctx) : io(ctx), socket(ctx), resolver(ctx), lookupHold(ctx) {}
    asio::io_context& io;
    asio::ip::tcp::socket socket;
    asio::ip::tcp::resolver resolver;
    // Holds a lookup's answer back for lookupDelay real seconds (tests: a slow resolver).
    asio::steady_timer lookupHold;
    double lookupDelay = 0;
    // Shared with the pending completion so a cancelled read never writes into freed memory.
    // Not zeroed: only what a receive wrote into it is ever read.
    std::shared_ptr<Buffer> buffer = std::make_shared_for_overwrite<Buffer>();
    double readStarted = 0, writeStarted = 0;
    // The address connected to when it was given as a literal: the peer without asking the socket.
    std::optional<asio::ip::tcp::endpoint> literalPeer;
    // Set while one of the socket's own completions runs (see InCompletion).
    bool inCompletion = false;
    // The front write went out whole inside the running completion; told when that ends.
    bool sentAtOnce = false;
    // Held while the front write is on its way, so a draining peer holds the test clock.
    std::optional<fnd::IoInFlight> writeInFlight;
    // Held while a name is looked up.
    std::optional<LookupWork> lookupInFlight;
};

// While the socket's connect or read completion runs (and its receiver's events with it), a
// write that goes out whole at once is told when that completion ends rather than through a
// completion of its own: a handler queued then would make the loop look for network events once
// more, with no wait, before running it. The event still comes after the call that caused it.
class AsyncSocket::InCompletion {
  public:
    explicit InCompletion(AsyncSocket& s) : s_(s), gen_(s.gen_), outer_(!s.impl_->inCompletion) {
        s_.impl_->inCompletion = true;
    }
    ~InCompletion() {
        if (!outer_) return;
        while (s_.gen_ == gen_ && s_.impl_->sentAtOnce) {
            s_.impl_->sentAtOnce = false;
            s_.finishWrite(gen_);
        }
        s_.impl_->inCompletion = false;
        s_.impl_->sentAtOnce = false;
    }
    InCompletion(const InCompletion&) = delete;
    InCompletion& operator=(const InCompletion&) = delete;

  private:
    AsyncSocket& s_;
    uint64_t gen_;
    bool outer_;
};

std::shared_ptr<AsyncSocket> AsyncSocket::create(std::weak_ptr<SocketReceiver> receiver) {
    return std::shared_ptr<AsyncSocket>(new AsyncSocket(std::move(receiver)));
}

AsyncSocket::AsyncSocket(std::weak_ptr<SocketReceiver> receiver)
    : receiver_(std::move(receiver)), impl_(std::make_unique<Impl>(fnd::mainLoop().io())) {}

AsyncSocket::~AsyncSocket() {
    teardown();
}

template <class F>
void AsyncSocket::emit(F&& f) {
    auto self = shared_from_this();  // the receiver may drop its last reference to us
    if (auto r = receiver_.lock()) f(*r);
}

void AsyncSocket::delayLookupForTesting(double realSeconds) {
    impl_->lookupDelay = realSeconds;
}

uint16_t AsyncSocket::localPort() const {
    std::error_code ec;
    auto ep = impl_->socket.local_endpoint(ec);
    return ec ? 0 : ep.port();
}

bool AsyncSocket::connect(const std::string& host, uint16_t port, double timeout, SocketError* error) {
    if (state_ != State::Disconnected) {
        if (error) *error = {SocketErrorCode::AlreadyConnected, "already connected"};
        return false;
    }
    state_ = State::Connecting;
    uint64_t gen = ++gen_;
    std::weak_ptr<AsyncSocket> weak = weak_from_this();
    if (host.empty() || port == 0) {
        // Refused at once, but still told as events: a caller that ignores the result must
        // not wait forever.
        SocketError e{SocketErrorCode::BadParameters, host.empty() ? "no host given" : "port 0"};
        if (error) *error = e;
        asio::post(impl_->io, [weak, gen, e] {
            auto s = weak.lock();
            if (s && s->gen_ == gen) s->closeWithError(e);
        });
        return false;
    }
    host_ = host;
    port_ = port;
    if (timeout > 0) {
        connectTimer_ = fnd::Timer::schedule(timeout, false, [weak, gen](fnd::Timer&) {
            auto s = weak.lock();
            if (s && s->gen_ == gen && s->state_ == State::Connecting)
                s->closeWithError({SocketErrorCode::ConnectTimeout, "connect timed out"});
        });
    }
    auto connected = [weak, gen](const std::error_code& ec, const auto&...) {
        auto s = weak.lock();
        if (!s || s->gen_ != gen) return;
        if (ec) {
            s->closeWithError({SocketErrorCode::ConnectFailed, ec.message()});
            return;
        }
        const InCompletion scope(*s);
        s->onConnected(gen);
    };
    impl_->literalPeer.reset();
    std::error_code notLiteral;
    const asio::ip::address literal = asio::ip::make_address(host, notLiteral);
    if (!notLiteral) {
        // A literal address needs no lookup, and a lookup is a round trip through another thread.
        impl_->literalPeer = asio::ip::tcp::endpoint(literal, port);
        impl_->socket.async_connect(*impl_->literalPeer, connected);
        return true;
    }
    auto resolved = [weak, gen, connected](const std::error_code& ec,
                                           const asio::ip::tcp::resolver::results_type& results) {
        auto s = weak.lock();
        if (!s || s->gen_ != gen) return;
        s->impl_->lookupInFlight.reset();
        if (ec) {
            s->closeWithError({SocketErrorCode::ConnectFailed, "cannot resolve host: " + ec.message()});
            return;
        }
        asio::async_connect(s->impl_->socket, results, connected);
    };
    impl_->lookupInFlight.emplace();
    impl_->resolver.async_resolve(
        host, std::to_string(port), asio::ip::resolver_base::numeric_service,
        [weak, gen, resolved](const std::error_code& ec, asio::ip::tcp::resolver::results_type results) {
            auto s = weak.lock();
            if (!s || s->gen_ != gen) return;
            if (s->impl_->lookupDelay <= 0) {
                resolved(ec, results);
                return;
            }
            s->impl_->lookupHold.expires_after(
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(s->impl_->lookupDelay)));
            s->impl_->lookupHold.async_wait(
                [resolved, ec, results](const std::error_code&) { resolved(ec, results); });
        });
    return true;
}

void AsyncSocket::onConnected(uint64_t gen) {
    state_ = State::Connected;
    if (connectTimer_) connectTimer_->invalidate();
    connectTimer_.reset();
    std::error_code ec;
    // Messages go out whole, one write each, and the peer answers before the next: waiting to
    // fill a segment only delays them.
    impl_->socket.set_option(asio::ip::tcp::no_delay(true), ec);
    ec.clear();
    const auto peer = impl_->literalPeer ? *impl_->literalPeer : impl_->socket.remote_endpoint(ec);
    peerHost_ = ec ? host_ : peer.address().to_string();
    peerPort_ = ec ? port_ : peer.port();
    emit([&](SocketReceiver& r) { r.didConnect(*this, peerHost_, peerPort_); });
    if (gen_ != gen) return;  // the receiver disconnected from inside the event
    pumpWrites();
    if (gen_ != gen) return;
    receive();
    pumpReads();
}

void AsyncSocket::write(std::string bytes, double timeout, long tag) {
    writes_.push_back({std::make_shared<std::string>(std::move(bytes)), timeout, tag});
    pumpWrites();
}

void AsyncSocket::read(double timeout, long tag) {
    reads_.push_back({timeout, tag});
    pumpReads();
}

void AsyncSocket::armTimer(fnd::TimerPtr& timer, double seconds, bool forWrite, double startedAt) {
    if (timer) timer->invalidate();
    timer.reset();
    if (seconds <= 0) return;
    std::weak_ptr<AsyncSocket> weak = weak_from_this();
    uint64_t gen = gen_;
    timer = fnd::Timer::schedule(seconds, false, [weak, gen, forWrite, startedAt](fnd::Timer&) {
        auto s = weak.lock();
        if (s && s->gen_ == gen) s->onTimeout(forWrite, startedAt);
    });
}

void AsyncSocket::onTimeout(bool forWrite, double startedAt) {
    if (forWrite ? writes_.empty() : reads_.empty()) return;
    uint64_t gen = gen_;
    long tag = forWrite ? writes_.front().tag : reads_.front().tag;
    size_t done = forWrite ? writes_.front().done : 0;
    double elapsed = fnd::now() - startedAt;
    double extension = 0;
    emit([&](SocketReceiver& r) {
        extension = forWrite ? r.shouldTimeoutWrite(*this, tag, elapsed, done)
                             : r.shouldTimeoutRead(*this, tag, elapsed, done);
    });
    if (gen_ != gen) return;
    if (extension > 0) {
        armTimer(forWrite ? writeTimer_ : readTimer_, extension, forWrite, startedAt);
        return;
    }
    closeWithError(forWrite ? SocketError{SocketErrorCode::WriteTimeout, "write timed out"}
                            : SocketError{SocketErrorCode::ReadTimeout, "read timed out"});
}

void AsyncSocket::pumpWrites() {
    if (state_ != State::Connected || writing_ || writes_.empty()) return;
    writing_ = true;
    impl_->writeInFlight.emplace(fnd::mainLoop());
    impl_->writeStarted = fnd::now();
    armTimer(writeTimer_, writes_.front().timeout, true, impl_->writeStarted);
    writeSome();
}

void AsyncSocket::writeSome() {
    auto& w = writes_.front();
    if (impl_->inCompletion && !impl_->sentAtOnce) {
        // Whatever does not go out now (or an error) is left to the asynchronous write below.
        const ssize_t n = ::send(impl_->socket.native_handle(), w.bytes->data() + w.done,
                                 w.bytes->size() - w.done, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) w.done += static_cast<size_t>(n);
        if (w.done == w.bytes->size()) {
            impl_->sentAtOnce = true;
            return;
        }
    }
    std::weak_ptr<AsyncSocket> weak = weak_from_this();
    uint64_t gen = gen_;
    auto bytes = w.bytes;
    impl_->socket.async_write_some(asio::buffer(bytes->data() + w.done, bytes->size() - w.done),
                                   [weak, gen, bytes](const std::error_code& ec, size_t n) {
                                       auto s = weak.lock();
                                       if (!s || s->gen_ != gen) return;
                                       if (ec) {
                                           s->closeWithError({SocketErrorCode::Io, ec.message()});
                                           return;
                                       }
                                       auto& front = s->writes_.front();
                                       front.done += n;
                                       if (n > 0 && s->impl_->writeInFlight)
                                           s->impl_->writeInFlight->progressed();
                                       if (front.done < front.bytes->size()) {
                                           s->writeSome();
                                           return;
                                       }
                                       s->finishWrite(gen);
                                   });
}

// The front write went out whole: tell it and start the next.
void AsyncSocket::finishWrite(uint64_t gen) {
    long tag = writes_.front().tag;
    writes_.pop_front();
    writing_ = false;
    impl_->writeInFlight.reset();
    if (writeTimer_) writeTimer_->invalidate();
    writeTimer_.reset();
    emit([&](SocketReceiver& r) { r.didWrite(*this, tag); });
    if (gen_ != gen) return;
    pumpWrites();
    if (gen_ == gen && peerClosed_) afterDelivery();
}

void AsyncSocket::receive() {
    if (state_ != State::Connected || receiving_ || peerClosed_ || unread_.size() >= kMaxUnreadBytes) return;
    receiving_ = true;
    std::weak_ptr<AsyncSocket> weak = weak_from_this();
    uint64_t gen = gen_;
    auto buffer = impl_->buffer;
    impl_->socket.async_read_some(asio::buffer(*buffer),
                                  [weak, gen, buffer](const std::error_code& ec, size_t n) {
                                      auto s = weak.lock();
                                      if (!s || s->gen_ != gen) return;
                                      const InCompletion scope(*s);
                                      s->receiving_ = false;
                                      if (ec == asio::error::eof) {
                                          s->peerClosed_ = true;
                                          s->afterDelivery();
                                          return;
                                      }
                                      if (ec) {
                                          s->closeWithError({SocketErrorCode::Io, ec.message()});
                                          return;
                                      }
                                      s->unread_.append(buffer->data(), n);
                                      s->pumpReads();
                                      if (s->gen_ == gen) s->receive();
                                  });
}

void AsyncSocket::pumpReads() {
    if (state_ != State::Connected || reads_.empty()) return;
    if (!readTimer_ && reads_.front().timeout > 0) {
        impl_->readStarted = fnd::now();
        armTimer(readTimer_, reads_.front().timeout, false, impl_->readStarted);
    }
    if (unread_.empty()) return;
    long tag = reads_.front().tag;
    reads_.pop_front();
    if (readTimer_) readTimer_->invalidate();
    readTimer_.reset();
    std::string chunk = std::move(unread_);
    unread_.clear();
    emit([&](SocketReceiver& r) { r.didRead(*this, chunk, tag); });
    afterDelivery();
}

// After a chunk went out or the peer closed: resume reading, close when the peer is gone and
// nothing it sent is left, or serve the next read.
void AsyncSocket::afterDelivery() {
    if (state_ != State::Connected) return;
    if (peerClosed_ && unread_.empty()) {
        // A half-closed peer may still take our writes; a pending read can never be served.
        if (!reads_.empty()) {
            closeWithError({SocketErrorCode::ClosedByPeer, "closed by peer"});
        } else if (writes_.empty()) {
            teardown();
            emit([&](SocketReceiver& r) { r.didDisconnect(*this); });
        }
        return;
    }
    receive();
    pumpReads();
}

void AsyncSocket::disconnect() {
    if (state_ == State::Disconnected) {
        writes_.clear();
        reads_.clear();
        return;
    }
    teardown();
    // Told on a later turn, also when the owner connects again at once: the receiver hears the
    // old connection close before the new one stands.
    std::weak_ptr<AsyncSocket> weak = weak_from_this();
    asio::post(impl_->io, [weak] {
        if (auto s = weak.lock()) s->emit([&](SocketReceiver& r) { r.didDisconnect(*s); });
    });
}

void AsyncSocket::closeWithError(SocketError error) {
    teardown();
    emit([&](SocketReceiver& r) { r.willDisconnectWithError(*this, error); });
    emit([&](SocketReceiver& r) { r.didDisconnect(*this); });
}

void AsyncSocket::teardown() {
    ++gen_;
    state_ = State::Disconnected;
    std::error_code ec;
    impl_->resolver.cancel();
    impl_->lookupHold.cancel();
    impl_->socket.close(ec);
    for (auto* t : {&connectTimer_, &readTimer_, &writeTimer_}) {
        if (*t) (*t)->invalidate();
        t->reset();
    }
    writes_.clear();
    reads_.clear();
    writing_ = receiving_ = peerClosed_ = false;
    impl_->writeInFlight.reset();
    impl_->lookupInFlight.reset();
    unread_.clear();
    peerHost_.clear();
    peerPort_ = 0;
}

}  // namespace net
