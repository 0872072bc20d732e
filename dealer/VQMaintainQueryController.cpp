/*
 * Supplies the booking-form side of the shared two-page container: the maintenance form comes
 * first and the repair form second, with a journal event for each of the container's moments and
 * for going back.
 */
#include "dealer/VQMaintainQueryController.h"

#include "connection/JournalEvents.h"
#include "connection/writeJournal.h"
#include "dealer/VQProtectController.h"
#include "dealer/VQRepairController.h"

std::pair<ui::PagePtr, ui::PagePtr> VQMaintainQueryController::makeChildren() {
    return {std::make_shared<VQProtectController>(), std::make_shared<VQRepairController>()};
}

const char* VQMaintainQueryController::journalCode(Moment moment) const {
    switch (moment) {
        case Moment::Built:
            return journal::kMaintainQuery;
        case Moment::ToFirst:
            return journal::kMaintainSegment0;
        case Moment::ToSecond:
            return journal::kMaintainSegment1;
    }
    // Reached only by a value outside the three enumerators; nullptr is the base's sign for no
    // event.
    return nullptr;
}

void VQMaintainQueryController::backTolast() {
    writeJournal::writeJournalWithFirstNo(journal::kMaintainBack, "");
    VQBookingContainer::backTolast();
}
