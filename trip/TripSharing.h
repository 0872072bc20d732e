#pragma once
// Sharing a trip page: a picture of the whole navigation stack on screen, the share sheet with
// the product's text, the content links, then the share task's points claimed for a logged-in
// user. The claim goes out on every press, whatever the user then does with the sheet; the
// service decides what it grants.

#include <memory>
#include <string>

#include "kits/Sharing.h"
#include "ui/Page.h"
#include "widgets/ReplyForPage.h"

namespace trip {

inline constexpr const char* kShareFinishedLog = "share to sns name is %@";
// The deployment setting holding the sheet's text.
inline constexpr const char* kProductNameSetting = "productName";

// The platforms the sheet offers, in order.
const std::vector<std::string>& sharedPlatforms();

// The share action of a trip page; `journalCode` names the page. The claim's reply goes to
// `taskReply`, which the page keeps (made here on first use), so that a forced logout of the
// claim knows the page.
void shareTripPage(const std::shared_ptr<ui::Page>& page, const std::weak_ptr<kits::ShareReceiver>& receiver,
                   const std::string& journalCode, std::shared_ptr<widgets::UnreadReply>& taskReply);
// The share sheet's did-finish: a line naming the platform for a finished share, nothing else.
void shareFinished(const kits::ShareResponse& response);

}  // namespace trip
