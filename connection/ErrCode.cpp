/*
 * Looks up errCode only after ruling out missing and non-object replies.
 */
#include "connection/ErrCode.h"

std::string errCodeOf(const std::optional<fnd::Value>& reply) {
    if (!reply || !reply->is_object()) return {};
    return fnd::textOf(fnd::member(*reply, "errCode"));
}
