/*
 * Sends one vehicle-data request on the page's own socket and gathers the reply in chunks until
 * the collector reports a whole body, a session end or bytes it cannot use. The finished write
 * arms the first read, and a reply still incomplete arms the next. Outcomes reach the page through
 * its virtual hooks, and the socket is disconnected before queryAnswered runs.
 */
#include "vehicle/PlainVehicleQuery.h"

#include "connection/Messages.h"
#include "connection/PlainFrame.h"
#include "connection/VehicleDataRequest.h"
#include "foundation/Format.h"
#include "foundation/Log.h"

void PlainVehicleQuery::startQuery(const std::shared_ptr<net::SocketReceiver>& self) {
    mutableData.clear();
    length = 0;
    collector_.reset();
    if (!mysocket) mysocket = net::AsyncSocket::create(self);
    plainframe::send(*mysocket,
                     plainframe::frameFor(msg::queryVehicleData, vehicledata::queryVehicleDataParameters()));
}

void PlainVehicleQuery::didWrite(net::AsyncSocket& sock, long) {
    sock.read(kTimeout, plainframe::kTag);
}

void PlainVehicleQuery::didRead(net::AsyncSocket& sock, const std::string& data, long) {
    if (&sock != mysocket.get()) return;
    // Noted before feeding, so the length is stored and the log written once, on the chunk that
    // completes the header.
    const bool hadHeader = collector_.header().has_value();
    auto state = collector_.feed(data);
    if (!hadHeader && collector_.header()) {
        length = static_cast<int32_t>(collector_.header()->bodyLength);
        fnd::log(fnd::format("vehicle query reply: type %d function %d status %d",
                             collector_.header()->messageType, collector_.header()->function,
                             collector_.header()->status));
    }
    if (state == ReplyCollector::State::SessionEnded) {
        if (querySessionEnded()) {
            sock.disconnect();
            return;
        }
        // The page chose to go on: the switch judges the state returned here, and a further read
        // is armed only if that is NeedMore.
        state = collector_.readOnPastSessionEnd();
    }
    switch (state) {
        case ReplyCollector::State::SessionEnded:  // ended above
            return;
        case ReplyCollector::State::NeedMore:
            sock.read(kTimeout, plainframe::kTag);
            break;
        case ReplyCollector::State::Complete:
            mutableData = fnd::Bytes(collector_.body());
            sock.disconnect();
            queryAnswered(mutableData);
            break;
        case ReplyCollector::State::BadStart:
        case ReplyCollector::State::TooLong:
            fnd::log(fnd::format("vehicle query: %@", describe(state)));
            sock.disconnect();
            queryFailed();
            break;
    }
    // Also follows queryAnswered and queryFailed; the early returns skip it.
    queryChunkHandled();
}

// Returning 0 grants no extra time, so the socket's failure follows.
double PlainVehicleQuery::shouldTimeoutRead(net::AsyncSocket&, long, double, size_t) {
    queryTimedOut();
    return 0;
}

double PlainVehicleQuery::shouldTimeoutWrite(net::AsyncSocket&, long, double, size_t) {
    queryTimedOut();
    return 0;
}

void PlainVehicleQuery::willDisconnectWithError(net::AsyncSocket& sock, const net::SocketError&) {
    if (&sock == mysocket.get()) queryFailed();
}
