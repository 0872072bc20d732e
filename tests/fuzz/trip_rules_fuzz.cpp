// libFuzzer target: the trip pages' reply readers (the statistics texts, the driving behaviour,
// the week and month charts) on one reply body.

#include "fuzz/FuzzRuntime.h"
#include "fuzz/PageReply.h"
#include "trip/StatisticsCharts.h"
#include "trip/TravelRules.h"

// Turns the reply body into one dictionary for the text readers, then gathers the objects nested
// in it as records for the charts. The dictionary comes from the raw bytes, so the text readers
// run even when the input is not JSON, while the charts then get no records. Results go unchecked;
// a fault shows as a crash, an uncaught exception or a sanitizer report.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Home::get();
    const auto reply = fuzz::pageReply(data, size);

    const fnd::Value dic = trip::dictionaryOf(reply.bytes);
    trip::mileageTexts(dic);
    trip::mileageRowHeight(dic);
    trip::scoreTexts(dic, "安全");
    for (bool day : {false, true}) trip::speedFuelTexts(dic, day);
    trip::tripTexts(dic);
    for (const auto* page :
         {&trip::drivingBehaviourPage(), &trip::dayPage(), &trip::weekPage(), &trip::monthPage()}) {
        // Four pages times three behaviours make twelve ratings, each with its page's own keys and
        // reading.
        for (auto b : {trip::Behaviour::Acceleration, trip::Behaviour::Turns, trip::Behaviour::Braking})
            trip::rateDrivingBehaviour(b, trip::textAt(dic, page->countKey(b)),
                                       trip::textAt(dic, page->mileageKey), page->reading);
    }

    // The charts read the reply's period records.
    std::vector<fnd::Value> records;
    // Any object in the reply counts as a record, copied in the order collected, up to 32.
    for (const fnd::Value* v : reply.values)
        if (v->is_object() && records.size() < 32) records.push_back(*v);
    for (const auto* table : {&trip::weekCharts(), &trip::monthCharts()}) {
        for (const auto& columns : trip::chartColumns(*table, records)) trip::highestColumn(columns);
        for (int page = 0; page < static_cast<int>(table->pages.size()); ++page)
            for (const auto& record : records) trip::chartPageTexts(*table, page, record);
    }
    fuzz::endInput();
    return 0;
}
