#pragma once
// The user-defaults keys of the socket session: a login writes them, every request header and
// the journal read them, a logout removes them.

namespace session {

// "1" once a socket login succeeded; its presence alone marks a logged-in header.
inline constexpr const char* kLoggedInKey = "VOLMAisLogin";
// The session id the login reply named, sent in every header.
inline constexpr const char* kConversationIdKey = "conversationID";
// The header's message counter, moved on by one per request.
inline constexpr const char* kMessageIdKey = "VOLMA_MESSAGEID";

}  // namespace session
