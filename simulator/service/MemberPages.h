#pragma once
// The web pages the content server makes from the world: the message list of one kind for one
// user (serving it marks those messages read, as the member web site does, so the next 103/11
// summary counts fewer) and the partner's top-up page. Texts from the world are escaped.

#include <map>
#include <string>

#include "foundation/Value.h"
#include "service/ContentServer.h"
#include "service/World.h"

namespace sim {

using Query = std::map<std::string, std::string>;

// "/msglist?type=N&userid=U&area=A": the user's messages of kind N, newest first.
ContentServer::Answer messageListPage(World& world, const Query& query);
// "/html/mobile/pay/pay.jsp?cardNo=...": the top-up page for the card.
ContentServer::Answer topUpPage(const Query& query);

// Whether the user has read the message: read in the data file, or its list was served since
// (the kept section "readMessages"). The caller holds the world's lock.
bool messageRead(const fnd::Value& data, const std::string& userId, const fnd::Value& message);

// Text for HTML: & < > " and ' escaped.
std::string escapeHtml(const std::string& text);

}  // namespace sim
