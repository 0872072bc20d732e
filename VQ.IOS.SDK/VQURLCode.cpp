/*
 * Passes percent escaping and decoding of texts on to the foundation helpers and keeps no state.
 */
#include "VQ.IOS.SDK/VQURLCode.h"

#include "foundation/Text.h"

std::string VQURLCode::encodeToPercentEscapeString(std::string_view text) {
    return fnd::percentEscapeKeepTilde(text);
}

std::optional<std::string> VQURLCode::decodeFromPercentEscapeString(std::string_view text) {
    return fnd::percentDecodePlusAsSpace(text);
}
