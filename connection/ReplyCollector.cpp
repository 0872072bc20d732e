/*
 * Gathers one reply from chunks as a small state machine. feed keeps bytes until a header decodes,
 * then takes only what the announced body still needs, and judgeBody decides when the reply is
 * whole. States other than NeedMore are final until reset, except that readOnPastSessionEnd can
 * resume a SessionEnded reply. Once Complete, the buffer holds exactly header and body, which
 * body() relies on.
 */
#include "connection/ReplyCollector.h"

#include <algorithm>

ReplyCollector::State ReplyCollector::feed(std::string_view chunk) {
    if (state_ != State::NeedMore) return state_;
    if (!header_) {
        // Only header bytes are kept until the header is whole, so a peer that never sends
        // "VQ" cannot make the buffer grow.
        buffer_.append(chunk);
        // A first chunk of one byte is compared with "V" alone, so a split start is not rejected.
        const size_t starting = std::min<size_t>(buffer_.size(), 2);
        if (std::string_view(buffer_).substr(0, starting) != std::string_view("VQ").substr(0, starting)) {
            return state_ = State::BadStart;
        }
        header_ = MessageHeader::decode(buffer_);
        if (!header_) return state_;
        // Judged before the length, so a status 10 reply ends here whatever size it announces;
        // readOnPastSessionEnd makes the length check itself.
        if (header_->status == MessageHeader::kStatusSessionEnded) return state_ = State::SessionEnded;
        if (header_->bodyLength > kMaxBodyLength) return state_ = State::TooLong;
        buffer_.reserve(MessageHeader::kLength + header_->bodyLength);
    } else {
        const size_t want = MessageHeader::kLength + header_->bodyLength;
        // With a 10-byte body of which 4 bytes are held, a chunk of 8 gives room 6, and the other
        // 2 count as surplus.
        const size_t room = want > buffer_.size() ? want - buffer_.size() : 0;
        buffer_.append(chunk.substr(0, room));
        surplus_ += chunk.size() - std::min(room, chunk.size());
    }
    return judgeBody();
}

ReplyCollector::State ReplyCollector::readOnPastSessionEnd() {
    if (state_ != State::SessionEnded) return state_;
    state_ = State::NeedMore;
    if (header_->bodyLength > kMaxBodyLength) return state_ = State::TooLong;
    buffer_.reserve(MessageHeader::kLength + header_->bodyLength);
    // Body bytes that came with the header are still in the buffer, so the reply can be Complete
    // without another feed.
    return judgeBody();
}

ReplyCollector::State ReplyCollector::judgeBody() {
    const size_t want = MessageHeader::kLength + header_->bodyLength;
    if (buffer_.size() < want) return state_;
    // Trims what followed the body in the chunk that completed the header; for later chunks feed
    // has already trimmed, and this adds 0.
    surplus_ += buffer_.size() - want;
    buffer_.resize(want);
    return state_ = State::Complete;
}

std::string_view ReplyCollector::body() const {
    if (state_ != State::Complete) return {};
    return std::string_view(buffer_).substr(MessageHeader::kLength);
}

void ReplyCollector::reset() {
    state_ = State::NeedMore;
    buffer_.clear();
    header_.reset();
    surplus_ = 0;
}

const char* describe(ReplyCollector::State state) {
    switch (state) {
        case ReplyCollector::State::NeedMore:
            return "reply incomplete";
        case ReplyCollector::State::Complete:
            return "reply complete";
        case ReplyCollector::State::SessionEnded:
            return "session ended by the service";
        case ReplyCollector::State::BadStart:
            return "reply does not start with a message header";
        case ReplyCollector::State::TooLong:
            return "reply body longer than the accepted limit";
    }
    return "unknown";
}
