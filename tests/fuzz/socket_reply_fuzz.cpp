// libFuzzer target: reply framing and unscrambling on arbitrary bytes.
// Input layout: byte 0 = number of chunks, bytes 1-2 = random number, byte 3 = scramble key
// index, the rest = the bytes the peer sends, cut into chunks at offsets taken from the data.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "connection/Encryption.h"
#include "connection/ReplyCollector.h"

namespace {

const ScrambleKeyTable kTable{
    {0x00, 0x02, 0x04, 0x06, 0x08, 0x0a, 0x0c, 0x0e, 0x10, 0x12, 0x14, 0x16, 0x18, 0x1a, 0x1c}};

void require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const unsigned chunks = data[0] % 8 + 1;
    const auto random = static_cast<uint16_t>(data[1] | (data[2] << 8));
    const unsigned keyIndex = data[3];
    const std::string_view wire(reinterpret_cast<const char*>(data + 4), size - 4);

    ReplyCollector collector;
    const size_t step = wire.size() / chunks + 1;
    ReplyCollector::State state = ReplyCollector::State::NeedMore;
    for (size_t from = 0; from < wire.size() && state == ReplyCollector::State::NeedMore; from += step) {
        state = collector.feed(wire.substr(from, step));
    }
    if (state == ReplyCollector::State::Complete) {
        const auto& header = *collector.header();
        require(collector.body().size() == header.bodyLength);
        require(header.bodyLength <= ReplyCollector::kMaxBodyLength);
        Encryption encryption{kTable};
        auto plain = encryption.decryptForBodydata(fnd::Bytes(collector.body()), header.keyIndex(), random);
        if (plain) require(plain->size() + 2 == header.bodyLength);
    }

    // Whatever the bytes, scrambling then unscrambling gives them back.
    fnd::Bytes buffer(wire.substr(0, 4096));
    const fnd::Bytes original = buffer;
    const BodyScrambler scrambler(random);
    if (scrambler.scrambleBody(buffer, keyIndex, kTable)) {
        require(buffer.size() == original.size() + 2);
        require(scrambler.unscrambleBody(buffer, keyIndex, kTable));
        require(buffer == original);
    } else {
        require(random == 0);
    }
    return 0;
}
