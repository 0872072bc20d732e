/*
 * Serves framed messages over TCP on a single asio thread. start() binds and launches that thread;
 * it accepts connections, cuts their bytes into header and body, unscrambles the body if needed,
 * takes the reply from a script or a handler and writes it in chunks before turning to that
 * connection's next message. Sockets and connections are touched on that thread once it runs,
 * while handlers, scripts and records are shared with callers under mutex_. Pending work is
 * counted in Impl so that a probe registered with fnd can tell whether an answer is still to come.
 */
#include "service/SocketService.h"

#include <poll.h>

#include <array>
#include <asio.hpp>
#include <atomic>
#include <random>
#include <thread>

#include "connection/ReplyCollector.h"
#include "foundation/Log.h"
#include "foundation/RealWork.h"

namespace sim {
namespace {

// Counts the running handler as owing an answer while it lives.
struct Owing {
    // Refers to the counter rather than copying it, so the counter must outlive this object.
    std::atomic<int>& n;
    explicit Owing(std::atomic<int>& c) : n(c) { ++n; }
    ~Owing() { --n; }
    // A copy would subtract twice for a single addition.
    Owing(const Owing&) = delete;
    Owing& operator=(const Owing&) = delete;
};

constexpr auto kAcceptRetry = std::chrono::milliseconds(50);

SocketReply errorReply(const char* code, const char* text) {
    return SocketReply::json(fnd::Value{{"errCode", code}, {"errDesc", text}});
}

}  // namespace

SocketReply echoHandler(const SocketRequest& request) {
    fnd::Value reply{{"errCode", "0"}, {"errDesc", ""}};
    auto parsed = fnd::parseJson(request.body);
    // A body that is not JSON comes back as a JSON string instead of being refused.
    reply["echo"] = parsed ? *parsed : fnd::Value(request.body);
    return SocketReply::json(reply);
}

struct SocketService::Impl {
    // Declared first and so destroyed last: the acceptor, the timers and the sockets below all
    // depend on it.
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor{io};
    // The pause before accepting again after an accept failed for want of resources.
    asio::steady_timer acceptRetry{io};
    bool acceptFailing = false;  // told once per stretch of such failures
    std::thread thread;
    // Holds a share of each open connection. close() drops it, and handlers still pending keep the
    // object alive with their own.
    std::set<std::shared_ptr<Connection>> connections;
    // Not locked, because it is used on the io thread alone.
    std::mt19937 rng{std::random_device{}()};
    std::atomic<size_t> accepted{0};
    std::atomic<size_t> open{0};
    std::atomic<uint16_t> port{0};
    bool running = false;
    // What a test's virtual clock waits for (owes()): replies going out and read handlers
    // running, and the sockets whose waiting bytes or connections the thread has not taken up.
    std::atomic<int> owing{0};
    // Guards handles, which the io thread changes while the probe reads them.
    std::mutex handlesMutex;
    std::set<int> handles;
    size_t probe = 0;

    void addHandle(int h) {
        std::lock_guard lock(handlesMutex);
        handles.insert(h);
    }
    void removeHandle(int h) {
        std::lock_guard lock(handlesMutex);
        handles.erase(h);
    }
    // An answer the service is going to give is still to come. A silent reply owes nothing.
    bool owes() {
        if (owing > 0) return true;
        std::lock_guard lock(handlesMutex);  // a handle leaves the set before its socket closes
        std::vector<pollfd> fds;
        // The listening socket is in this set too, where POLLIN means that a connection is queued.
        for (int h : handles) fds.push_back({h, POLLIN, 0});
        // The zero timeout makes this a look, not a wait. A failed poll counts as nothing owed.
        if (fds.empty() || ::poll(fds.data(), fds.size(), 0) <= 0) return false;
        for (const auto& f : fds)
            if (f.revents & POLLIN) return true;
        return false;
    }
};

struct SocketService::Connection : std::enable_shared_from_this<Connection> {
    Connection(SocketService& s, asio::ip::tcp::socket sock, size_t id)
        : service(s), socket(std::move(sock)), id(id) {}

    SocketService& service;
    asio::ip::tcp::socket socket;
    size_t id;
    std::array<char, 16384> chunk{};
    // Bytes received but not yet cut into messages: perhaps part of one, perhaps several.
    fnd::Bytes in;
    // The number the scrambling is based on, per connection. It stays 0 until a handshake or a
    // scrambled reply sets it.
    uint16_t random = 0;
    bool busy = false;  // a reply is going out; later requests wait for it (setBusy)
    bool closed = false;
    bool peerGone = false;  // the client closed while a reply was still going out
    asio::steady_timer timer{socket.get_executor()};

    // The socket is made non-blocking first, because a read that found nothing would otherwise
    // stall the one thread serving all connections.
    void start() {
        std::error_code ec;
        socket.non_blocking(true, ec);
        service.impl_->addHandle(socket.native_handle());
        readMore();
    }

    void setBusy(bool b) {
        // Repeated calls with the same value must not count. finishReply() clears the flag and may
        // then call close(), which clears it again; without this test owing would drop by two for
        // one reply.
        if (b == busy) return;
        busy = b;
        service.impl_->owing += b ? 1 : -1;
    }

    void readMore() {
        auto self = shared_from_this();
        // Waits for the bytes and reads them in the handler, so they stay in the socket (where
        // owes() sees them) until the handler counts itself as owing.
        socket.async_wait(asio::socket_base::wait_read, [self](std::error_code ec) {
            const Owing owing{self->service.impl_->owing};
            // The connection may have been closed after this wait was set up but before its
            // handler ran.
            if (self->closed) return;
            size_t n = 0;
            if (!ec) {
                n = self->socket.read_some(asio::buffer(self->chunk), ec);
                // The socket was reported ready but had nothing to read, so wait again.
                if (ec == asio::error::would_block || ec == asio::error::try_again) {
                    self->readMore();
                    return;
                }
            }
            if (ec) {
                // The client closed (as it does after every reply) or the link broke.
                if (self->busy)
                    self->peerGone = true;
                else
                    self->close(false);
                // Reading ends here for good: a socket at end of stream stays readable, so another
                // wait would fire at once, over and over. If a reply is still going out,
                // finishReply() does the closing.
                return;
            }
            self->in.append(self->chunk.data(), n);
            // Recorded before parsing, so bytes that turn out to be malformed are kept as well.
            self->service.record(self->id, std::string_view(self->chunk.data(), n));
            self->process();
            // Reading goes on while a reply is being sent. The new bytes collect in the buffer
            // until finishReply() calls process().
            self->readMore();
        });
    }

    // Handles whole messages in the buffer, one at a time.
    void process() {
        // Sending a reply sets busy and ends the loop, which keeps replies in the order of their
        // requests. A silent reply leaves busy unset, so the next message is taken at once.
        while (!busy && !closed && in.size() >= 2) {
            // Two bytes are enough to turn away a foreign protocol, without waiting for a full
            // header that may never come.
            if (in[0] != 'V' || in[1] != 'Q') {
                fnd::log("SocketService: message without a header; closing");
                close(false);
                return;
            }
            auto header = MessageHeader::decode(in);
            if (!header) return;
            // Checked before waiting for the body, so the buffer does not grow towards an
            // excessive announced length.
            if (header->bodyLength > ReplyCollector::kMaxBodyLength) {
                fnd::log("SocketService: announced body too long; closing");
                close(false);
                return;
            }
            const size_t whole = MessageHeader::kLength + header->bodyLength;
            // The message is still incomplete; it stays in the buffer and its header is decoded
            // again when more bytes arrive.
            if (in.size() < whole) return;
            SocketRequest request;
            request.header = *header;
            request.rawHeader = in.substr(0, MessageHeader::kLength);
            request.body = in.substr(MessageHeader::kLength, header->bodyLength);
            request.scrambled = header->scrambled();
            request.connection = id;
            // Removed before handling, so the next message starts at the front. The request holds
            // its own copies.
            in.erase(0, whole);
            handle(std::move(request));
        }
    }

    uint16_t drawRandom() {
        if (service.options_.fixedRandom) return *service.options_.fixedRandom;
        // Starts at 1 because send() takes 0 to mean that no number has been drawn yet. A
        // fixedRandom is used as it stands.
        std::uniform_int_distribution<int> d(1, 0xFFFF);
        return static_cast<uint16_t>(d(service.impl_->rng));
    }

    void handle(SocketRequest request) {
        // The same type and function with a body is not a handshake and goes through dispatch()
        // like other messages.
        const bool handshake = request.header.messageType == MessageTypeLogin &&
                               request.header.function == MessageHeader::kFetchRandomFunction &&
                               request.header.bodyLength == 0;
        SocketReply reply;
        bool ok = true;
        if (handshake) {
            // With a scripted handshake the number is read back out of the scripted body, so both
            // sides work with what the client was told. It is cut to 16 bits, so 65537 becomes 1;
            // a body that does not parse gives 0.
            if (auto s = service.scripted(MessageTypeLogin, MessageHeader::kFetchRandomFunction)) {
                reply = *s;
                auto parsed = fnd::parseJson(reply.body);
                random =
                    parsed ? static_cast<uint16_t>(fnd::longLongValue(fnd::member(*parsed, "rand")) & 0xFFFF)
                           : 0;
            } else {
                random = drawRandom();
                reply = SocketReply::json(fnd::Value{{"rand", random}});
            }
            // Filled in only where the script left them open, so a test can answer with another
            // type or function.
            if (!reply.messageType) reply.messageType = MessageTypeLogin;
            if (!reply.function) reply.function = MessageHeader::kFetchRandomReplyFunction;
        } else if (request.scrambled) {
            BodyScrambler scrambler(random);
            // Needs a table from the options as well as the number drawn for this connection. On
            // failure no handler runs and the client gets an error reply.
            if (!service.options_.table ||
                !scrambler.unscrambleBody(request.body, request.header.keyIndex(), *service.options_.table)) {
                ok = false;
            }
        }
        // Recorded after the unscrambling step, so received() shows the body as a handler would
        // see it. Requests that could not be unscrambled are recorded too.
        service.record(request);
        if (!handshake) {
            bool handled = false;
            if (ok) {
                reply = service.dispatch(request, handled);
            } else {
                // Plain, since the peer evidently does not share our scrambling.
                reply = errorReply("1", "body could not be unscrambled");
                reply.scramble = SocketReply::Scramble::Plain;
            }
        }
        send(request, reply);
    }

    void send(const SocketRequest& request, const SocketReply& reply) {
        // Returns before busy is set, so nothing is owed and process() moves on to the next
        // message.
        if (reply.silent) return;
        // Auto mirrors the request: a scrambled request gets a scrambled reply, a plain one a
        // plain reply.
        bool scramble = reply.scramble == SocketReply::Scramble::Scrambled ||
                        (reply.scramble == SocketReply::Scramble::Auto && request.scrambled);
        fnd::Bytes body = reply.body;
        MessageHeader h;
        h.messageType = reply.messageType.value_or(request.header.messageType);
        h.function = reply.function.value_or(request.header.function);
        h.messageID = request.header.messageID;
        h.status = reply.status;
        if (scramble) {
            // The reply's own key index comes first, then the fixed one from the options, then a
            // draw from 0 to 14. The draw is made even when its result is not used, so the
            // generator advances either way.
            unsigned key = reply.keyIndex.value_or(service.options_.fixedKeyIndex.value_or(
                std::uniform_int_distribution<unsigned>(0, 14)(service.impl_->rng)));
            // A scrambled reply on a connection without a number draws one here and keeps it for
            // later messages.
            if (random == 0) random = drawRandom();
            if (!body.empty() && service.options_.table) {
                BodyScrambler(random).scrambleBody(body, key, *service.options_.table);
            }
            // The key index goes into the high four bits: 5 becomes 0x50, combined with the
            // scrambled bit. Larger values lose their upper bits, so 19 is sent as 3.
            h.encryptByte = static_cast<uint8_t>(MessageHeader::kScrambledBit | ((key & 0x0F) << 4));
        }
        // Overrides the header byte alone; the body stays scrambled or plain as decided above.
        if (reply.encryptByte) h.encryptByte = *reply.encryptByte;
        // May differ from the real size of the body, which lets a test announce a wrong length.
        // The total length follows the announced value.
        h.bodyLength = reply.announcedLength.value_or(static_cast<uint32_t>(body.size()));
        h.totalLength = h.bodyLength + static_cast<uint32_t>(MessageHeader::kLength);
        fnd::Bytes bytes = h.encode() + body;
        // The cut counts header and body together. Trailing bytes are added afterwards, so they
        // are sent even behind a cut message.
        if (reply.cutAfter && *reply.cutAfter < bytes.size()) bytes.resize(*reply.cutAfter);
        bytes += reply.trailing;

        std::vector<fnd::Bytes> chunks;
        size_t from = 0;
        // Positions must rise and lie inside the message; others are skipped. Ten bytes split at
        // 4, 4, 7 and 12 give chunks of 4, 3 and 3 bytes.
        for (size_t at : reply.splitAt) {
            if (at <= from || at >= bytes.size()) continue;
            chunks.push_back(bytes.substr(from, at - from));
            from = at;
        }
        // Runs even without splits, so there is at least one chunk, possibly an empty one.
        chunks.push_back(bytes.substr(from));
        // Set before the initial delay, so a reply that is merely waiting already counts as owed
        // and holds back later requests.
        setBusy(true);
        sendChunks(std::make_shared<std::vector<fnd::Bytes>>(std::move(chunks)), 0, reply.delay,
                   reply.chunkDelay, reply.ending, reply.beforeChunk);
    }

    // Writes one chunk and calls itself for the next, until an index past the end finishes the
    // reply. The first wait is the reply's delay, the later ones chunkDelay. The chunks are shared
    // because their memory must last until the asynchronous write is done.
    void sendChunks(std::shared_ptr<std::vector<fnd::Bytes>> chunks, size_t index, double wait,
                    double chunkDelay, SocketReply::Ending ending, std::function<void(size_t)> before) {
        auto self = shared_from_this();
        auto go = [self, chunks, index, chunkDelay, ending, before] {
            if (self->closed) return;
            if (index >= chunks->size()) {
                self->finishReply(ending);
                return;
            }
            // Not called for the first chunk, only between one chunk and the next.
            if (index > 0 && before) before(index);
            asio::async_write(self->socket, asio::buffer((*chunks)[index]),
                              [self, chunks, index, chunkDelay, ending, before](std::error_code ec, size_t) {
                                  if (ec) {
                                      self->close(false);
                                      return;
                                  }
                                  self->sendChunks(chunks, index + 1, chunkDelay, chunkDelay, ending, before);
                              });
        };
        // There is no pause after the last chunk, so the ending follows at once.
        if (wait > 0 && index < chunks->size()) {
            timer.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(wait)));
            timer.async_wait([go](std::error_code ec) {
                // close() cancels the timer, and the rest of the reply is then dropped.
                if (!ec) go();
            });
        } else {
            go();
        }
    }

    void finishReply(SocketReply::Ending ending) {
        // Cleared first, because process() does nothing while the connection is busy.
        setBusy(false);
        switch (ending) {
            case SocketReply::Ending::KeepOpen:
                // Once the client has gone, requests still in the buffer are dropped. Otherwise
                // process() takes up those that arrived during the reply.
                if (peerGone)
                    close(false);
                else
                    process();
                return;
            case SocketReply::Ending::Close:
                close(false);
                return;
            case SocketReply::Ending::Reset:
                close(true);
                return;
        }
    }

    void close(bool reset) {
        // Several paths can lead here for one connection; a second pass would lower the open count
        // again.
        if (closed) return;
        closed = true;
        // Gives back the owed count if the connection ends in the middle of a reply.
        setBusy(false);
        // Has to come before the socket closes: the system may reuse the number, and owes() would
        // then poll something else.
        service.impl_->removeHandle(socket.native_handle());
        std::error_code ec;
        timer.cancel();
        if (reset) {
            // Lingering for zero seconds makes the close below send a reset instead of an orderly
            // end.
            socket.set_option(asio::socket_base::linger(true, 0), ec);
        } else {
            socket.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
        }
        socket.close(ec);
        service.impl_->open--;
        // Releases the set's share. The caller still holds one, so the object survives until this
        // call returns.
        service.impl_->connections.erase(shared_from_this());
    }
};

SocketService::SocketService(SocketServiceOptions options)
    : options_(std::move(options)), impl_(std::make_unique<Impl>()) {
    setHandler(kEchoType, kEchoFunction, echoHandler);
}

SocketService::~SocketService() {
    // Joins the thread before the members it uses are destroyed.
    stop();
}

bool SocketService::start(std::string* error) {
    if (impl_->running) return true;
    std::error_code ec;
    auto address = asio::ip::make_address(options_.host, ec);
    if (ec) {
        if (error) *error = "bad listen address " + options_.host;
        return false;
    }
    asio::ip::tcp::endpoint endpoint(address, options_.port);
    impl_->acceptor.open(endpoint.protocol(), ec);
    // Each step runs only if the one before it succeeded, so ec still holds the first error below.
    if (!ec) impl_->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) impl_->acceptor.bind(endpoint, ec);
    if (!ec) impl_->acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        if (error)
            *error = "cannot listen on " + options_.host + ":" + std::to_string(options_.port) + ": " +
                     ec.message();
        // Comes after the message is built, since it overwrites ec. It also lets a later start()
        // open the acceptor again.
        impl_->acceptor.close(ec);
        return false;
    }
    // Asked of the socket, because with port 0 in the options the system picks one.
    impl_->port = impl_->acceptor.local_endpoint().port();
    impl_->running = true;
    impl_->addHandle(impl_->acceptor.native_handle());
    // Holds a plain pointer to Impl, so stop() has to remove the probe before Impl goes away.
    impl_->probe = fnd::addPeerBusyProbe([impl = impl_.get()] { return impl->owes(); });

    std::error_code nb;
    impl_->acceptor.non_blocking(true, nb);
    // A connection reset while it was queued is reported as such rather than waited past:
    // otherwise the accept below polls for the next connection without a limit, holding the
    // thread (and the test clock, while the connection counts as owed).
    impl_->acceptor.set_option(asio::socket_base::enable_connection_aborted(true), nb);
    // The function refers to itself weakly, since a strong reference would form a cycle and never
    // be freed. The thread's lambda holds the strong one until the loop ends.
    auto accept = std::make_shared<std::function<void()>>();
    *accept = [this, weakAccept = std::weak_ptr<std::function<void()>>(accept)] {
        // Waits for the connection and takes it up in the handler, counted as owing from before
        // it leaves the listening socket (where owes() sees it) until its own socket is watched:
        // a thread kept off the processor in between must not look idle to a test's clock.
        impl_->acceptor.async_wait(asio::socket_base::wait_read, [this, weakAccept](std::error_code ec) {
            if (ec) return;  // stopped
            const Owing owing{impl_->owing};
            asio::ip::tcp::socket sock(impl_->io);
            // An injected fault takes the place of the accept, so the connection stays in the
            // queue for a later try.
            if (options_.acceptFault) ec = options_.acceptFault();
            if (!ec) impl_->acceptor.accept(sock, ec);
            if (ec == asio::error::would_block || ec == asio::error::try_again ||
                ec == asio::error::connection_aborted || ec == std::errc::protocol_error) {
                // Nothing to accept now: a connection that is gone, or none at all.
                if (auto next = weakAccept.lock()) (*next)();
                return;
            }
            if (ec) {
                if (!impl_->acceptor.is_open()) return;  // stopped
                // Out of descriptors or memory: the connection stays queued (and owed) and the
                // listening socket ready, so waiting again at once would spin. Try again shortly.
                if (!impl_->acceptFailing)
                    fnd::log("SocketService: accept failed (" + ec.message() + "); retrying");
                impl_->acceptFailing = true;
                impl_->acceptRetry.expires_after(kAcceptRetry);
                impl_->acceptRetry.async_wait([weakAccept](std::error_code waited) {
                    if (waited) return;  // stopped
                    if (auto next = weakAccept.lock()) (*next)();
                });
                return;
            }
            impl_->acceptFailing = false;
            sock.set_option(asio::ip::tcp::no_delay(true), ec);
            // Ids start at 1, which record() relies on when it subtracts one for the index.
            size_t id = ++impl_->accepted;
            // Records no bytes but makes an entry, so a client that connects and sends nothing
            // still shows up in rawConnections().
            record(id, {});
            auto conn = std::make_shared<Connection>(*this, std::move(sock), id);
            impl_->connections.insert(conn);
            impl_->open++;
            conn->start();
            if (auto next = weakAccept.lock()) (*next)();
        });
    };
    // The first wait is set up before run(), which would return at once if it had no work.
    impl_->thread = std::thread([this, accept] {
        (*accept)();
        impl_->io.run();
    });
    return true;
}

// Must not be called from a handler: handlers run on the very thread that is joined here.
void SocketService::stop() {
    if (!impl_->running) return;
    fnd::removePeerBusyProbe(impl_->probe);
    // Posted rather than done here, because sockets and connections belong to the io thread.
    asio::post(impl_->io, [this] {
        std::error_code ec;
        impl_->acceptor.close(ec);
        impl_->acceptRetry.cancel();
        // Works on a copy, as close() erases from the set being walked. The copy also keeps the
        // connections alive meanwhile.
        auto all = impl_->connections;
        for (auto& c : all) c->close(false);
        // Makes run() return without working through the handlers just cancelled.
        impl_->io.stop();
    });
    impl_->thread.join();
    impl_->running = false;
    std::lock_guard lock(impl_->handlesMutex);
    impl_->handles.clear();
}

uint16_t SocketService::port() const {
    return impl_->port;
}

void SocketService::setHandler(int8_t type, uint16_t function, SocketHandler handler) {
    std::lock_guard lock(mutex_);
    // Replaces an earlier handler for the same type and function, the built-in echo included.
    handlers_[{type, function}] = std::move(handler);
}

SocketHandler SocketService::handler(const SocketMessage& m) const {
    std::lock_guard lock(mutex_);
    auto it = handlers_.find({m.type, m.function});
    return it == handlers_.end() ? SocketHandler() : it->second;
}

void SocketService::script(int8_t type, uint16_t function, SocketReply reply) {
    std::lock_guard lock(mutex_);
    scripts_[{type, function}] = std::move(reply);
}

void SocketService::clearScripts() {
    std::lock_guard lock(mutex_);
    scripts_.clear();
}

// Returns a copy and leaves the script in place, so it answers each matching request until it is
// replaced or cleared.
std::optional<SocketReply> SocketService::scripted(int8_t type, uint16_t function) const {
    std::lock_guard lock(mutex_);
    auto it = scripts_.find({type, function});
    if (it == scripts_.end()) return std::nullopt;
    return it->second;
}

SocketReply SocketService::dispatch(const SocketRequest& request, bool& handled) {
    // A script wins over a handler for the same message, so a test can override one without
    // removing it.
    if (auto s = scripted(request.header.messageType, request.header.function)) {
        handled = true;
        return *s;
    }
    SocketHandler handler;
    {
        // The handler is copied under the lock and called after its release, so a slow one does
        // not hold up callers that need mutex_.
        std::lock_guard lock(mutex_);
        auto it = handlers_.find({request.header.messageType, request.header.function});
        if (it != handlers_.end()) handler = it->second;
    }
    if (!handler) {
        handled = false;
        return errorReply("1", "unknown message");
    }
    handled = true;
    return handler(request);
}

void SocketService::keepRecords(bool on) {
    std::lock_guard lock(mutex_);
    // Switching records off stops new entries; those already made remain.
    keepRecords_ = on;
}

void SocketService::record(size_t connection, std::string_view bytes) {
    std::lock_guard lock(mutex_);
    if (!keepRecords_) return;
    // Connection 3 is kept at index 2. Growing to the id leaves empty entries for connections
    // accepted while records were off.
    if (raw_.size() < connection) raw_.resize(connection);
    raw_[connection - 1].append(bytes);
}

void SocketService::record(const SocketRequest& request) {
    std::lock_guard lock(mutex_);
    if (keepRecords_) received_.push_back(request);
}

std::vector<SocketRequest> SocketService::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::vector<fnd::Bytes> SocketService::rawConnections() const {
    std::lock_guard lock(mutex_);
    return raw_;
}

size_t SocketService::connectionsAccepted() const {
    // Counts accepts over the service's lifetime; a closing connection lowers openConnections()
    // but not this.
    return impl_->accepted;
}
size_t SocketService::openConnections() const {
    return impl_->open;
}

}  // namespace sim
