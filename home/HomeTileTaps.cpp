/*
 * Turns a tap on a menu tile into its effects. The login, unit and member gates are gathered into
 * one TapState, home::decideTap picks an action from the tile's name and that state, and the
 * switch carries it out through the caller's push and scene functions. Nothing is cached between
 * taps, so a change in the stored settings or the profile file counts from the next tap on.
 */
#include "home/HomeTileTaps.h"

#include "connection/JournalEvents.h"
#include "connection/MemberProfile.h"
#include "connection/MemberProfileKeys.h"
#include "connection/ProfileFile.h"
#include "connection/SessionKeys.h"
#include "connection/VehicleDataRequest.h"
#include "connection/writeJournal.h"
#include "foundation/Format.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "home/VQAddInterestsController.h"
#include "ui/AlertView.h"
#include "ui/SceneRegistry.h"

bool home::loggedIn() {
    return fnd::defaults().integerForKey(session::kLoggedInKey) != 0;
}

bool home::unitUnbound() {
    auto profile = ProfileFile::read();
    if (!profile) return false;
    const auto& dcmNo = fnd::member(*profile, vehicledata::kUnitKey);
    // The type test has to come first, because get_ref may only be asked for a string that is
    // really there.
    return dcmNo.is_string() && dcmNo.get_ref<const std::string&>().empty();
}

void home::showUnboundAlert() {
    ui::AlertView::create(home::kUnboundTitle, home::kUnboundMessage, nullptr, home::kOk)->show();
}

void home::tapTile(const BJGridItem& item, long count, const TileTapActions& actions) {
    const TapState state{.loggedIn = loggedIn(),
                         .unitUnbound = unitUnbound(),
                         .memberLoggedIn = fnd::defaults().has(loginByVin::kKorvionIsLogin),
                         .member = fnd::defaults().integerForKey(member::kIsMember) != 0};
    const bool addTile = item.index == count - 1;
    // The add tile passes nothing and a tile without a name passes the empty text, so decideTap
    // can tell them apart. With a count of 5, index 4 is the add tile.
    const auto decision = home::decideTap(
        addTile ? std::nullopt : std::optional<std::string>(item.menuName.value_or("")), state);
    // The add tile is left out because the AddInterests case below writes its own event.
    if (decision.journal && !addTile) {
        fnd::log(fnd::format("numStr= %@", *decision.journal));
        writeJournal::writeJournalWithFirstNo(*decision.journal, "");
    }
    fnd::log(fnd::format("%ld,%lud", item.index, count));

    switch (decision.action) {
        case home::TapAction::AddInterests:
            writeJournal::writeJournalWithFirstNo(journal::kHomeTileAdded, "");
            actions.push(std::make_shared<VQAddInterestsController>());
            break;
        case home::TapAction::Scene:
            actions.push(actions.scene(decision.scene));
            break;
        case home::TapAction::Rescue:
            actions.push(ui::SceneRegistry::createPage("RescueViewController"));
            break;
        case home::TapAction::UnboundAlert:
            showUnboundAlert();
            break;
        case home::TapAction::MemberLogin:
            writeJournal::getKorvonData();
            break;
        case home::TapAction::MemberAlert:
            ui::AlertView::create(home::kMemberOnlyTitle, std::nullopt, nullptr, home::kOk)->show();
            break;
    }
}
