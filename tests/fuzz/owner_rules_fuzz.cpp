// libFuzzer target: the owner pages' reply readers (violations, points, the message centre,
// rescue phones) on one reply body.

#include "fuzz/FuzzRuntime.h"
#include "fuzz/PageReply.h"
#include "owner/MessageRules.h"
#include "owner/PointsRules.h"
#include "owner/RescueRules.h"
#include "owner/ViolationRules.h"

// Reads one input both as raw bytes and as parsed JSON, because the readers here differ in which
// they take. Those that need a value are skipped when the bytes are not JSON; the others still
// run. Results go unchecked, so a fault shows as a crash, an uncaught exception or a sanitizer
// report.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Home::get();
    const auto reply = fuzz::pageReply(data, size);

    const auto violations = violation::readReply(reply.bytes);
    // detailTexts takes one record, so a list that is not an array is passed over.
    if (violations.list.is_array())
        for (const auto& record : violations.list) violation::detailTexts(record);

    if (auto ok = points::okReply(reply.bytes)) {
        points::rankText(*ok);
        for (const auto& record : points::records(*ok)) {
            points::avatarName(record);
            points::rankName(record);
            points::taskPointText(record);
            points::isComplete(record);
        }
    }

    // The rows are built anew for each input, so nothing one reply does to them reaches the next.
    fnd::Value rows = messages::placeholders();
    messages::applyReply(rows, reply.bytes);
    if (reply.value) messages::unreadText(*reply.value);

    rescue::isShown(reply.value);
    rescue::isStored(reply.value);
    if (reply.value) {
        const auto sections = rescue::split(fnd::member(*reply.value, "result"));
        for (const auto& record : sections.insurerArr) rescue::rowFor(record, "4008205566");
        for (const auto& record : sections.tableArr) rescue::rowFor(record, "4008205566");
    }
    for (const fnd::Value* v : reply.values) {
        violation::yuanText(*v);
        points::headName(*v);
    }
    fuzz::endInput();
    return 0;
}
