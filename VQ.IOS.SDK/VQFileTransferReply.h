#pragma once
// A file-server reply opened down to its result: the percent-escaped outer JSON, the data layer
// under the default key, the body under the key the data layer names. Pure, so it can be tested
// and fuzzed without a transfer.

#include <string>

#include "foundation/Value.h"

struct VQFileTransferReply {
    // Empty when the reply could not be decoded, also for a "0000" whose body does not open.
    std::string error;
    std::string message;
    // The body's "result" object (null unless error is "0000").
    fnd::Value result;

    // An upload's success may come without a result (`resultOptional`): it reads as an empty one.
    static VQFileTransferReply decode(const std::string& text, const std::string& defaultKey,
                                      const std::string& dynamicKey, bool resultOptional = false);
};
