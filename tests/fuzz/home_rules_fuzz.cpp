// libFuzzer target: the home page's reply readers (the driving panel, the menu badges, the
// reminders) on one reply body.

#include "fuzz/FuzzRuntime.h"
#include "fuzz/PageReply.h"
#include "home/HomeRules.h"
#include "home/ReminderRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Home::get();
    const auto reply = fuzz::pageReply(data, size);

    if (reply.value) home::panelFill(*reply.value);
    if (auto list = home::badgeList(reply.bytes)) {
        for (const char* name : home::kMenuNames)
            if (const fnd::Value* entry = home::badgeEntryFor(*list, name)) home::badgeImageForFlag(*entry);
    }
    if (home::reminderKind(reply.value)) {
        for (long on : {0L, 1L}) home::reminderAlert(reply.value, on, "", home::reminderDay(1.8e9));
    }
    fuzz::endInput();
    return 0;
}
