/*
 * Opens the share sheet for a trip page and then, in the same call, claims the share task when the
 * login flag is set and a profile can be read. The sheet's outcome comes back separately through
 * shareFinished, which at most writes a log line, so the two functions share no state.
 */
#include "trip/TripSharing.h"

#include "connection/DeploymentKeys.h"
#include "connection/ProfileFile.h"
#include "connection/SessionKeys.h"
#include "connection/completeTask.h"
#include "connection/writeJournal.h"
#include "foundation/Deployment.h"
#include "foundation/Format.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "ui/NavigationStack.h"
#include "ui/Rasterizer.h"
#include "ui/Screen.h"

namespace trip {

// Built on the first call and then kept, so the returned reference stays valid for later callers.
const std::vector<std::string>& sharedPlatforms() {
    static const std::vector<std::string> kPlatforms = {
        kits::sharePlatforms::sina,       kits::sharePlatforms::tencent, kits::sharePlatforms::wxsession,
        kits::sharePlatforms::wxtimeline, kits::sharePlatforms::qzone,   kits::sharePlatforms::qq};
    return kPlatforms;
}

void shareTripPage(const std::shared_ptr<ui::Page>& page, const std::weak_ptr<kits::ShareReceiver>& receiver,
                   const std::string& journalCode, std::shared_ptr<widgets::UnreadReply>& taskReply) {
    if (!page) return;
    writeJournal::writeJournalWithFirstNo(journalCode, "");

    // The bar and the page under it, as the user sees them.
    auto nav = page->navigationController();
    ui::ViewPtr whole = nav ? nav->view() : page->view();
    // Taken before the sheet opens, so the sheet is not in the picture; the screen's scale keeps
    // its full pixel density.
    auto picture = ui::snapshot(whole, ui::screen::scale());

    kits::SocialShare::showShareSheet(page, fnd::setting(deployment::kSharingAppKey),
                                      fnd::setting(kProductNameSetting), picture, sharedPlatforms(),
                                      receiver);
    const std::string download = fnd::setting(deployment::kDownloadPageAddress);
    // QZone and QQ both get the download page as their link; no link is set here for the other
    // four platforms.
    kits::SocialShare::setQzoneUrl(download);
    kits::SocialShare::setQQUrl(download);

    // The sheet is already open at this point, so a user without a login can still share but
    // claims nothing.
    if (fnd::defaults().integerForKey(session::kLoggedInKey) == 0) return;
    auto profile = ProfileFile::read();
    if (!profile) return;
    if (!taskReply) taskReply = std::make_shared<widgets::UnreadReply>(page);
    completeTask(fnd::stringMember(*profile, "userId"), tasks::kShare, taskReply);
}

void shareFinished(const kits::ShareResponse& response) {
    if (response.responseCode != kits::ShareResponse::kSuccess) return;
    std::string platform;
    // The platform's name is the first key of the data object. Data of another type, or an empty
    // object, leaves the name empty and the line is still logged.
    if (response.data.is_object() && !response.data.empty()) platform = response.data.begin().key();
    fnd::log(fnd::format(kShareFinishedLog, platform));
}

}  // namespace trip
