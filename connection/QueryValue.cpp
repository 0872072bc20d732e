/*
 * Escapes a query value in two passes, the text helper's and then four separators. "%" is left
 * alone here, so escapes from the first pass are not escaped again: "a&b" ends as "a%26b".
 */
#include "connection/QueryValue.h"

#include "foundation/Text.h"

std::string escapeQueryValue(std::string_view value) {
    std::string out;
    for (char c : fnd::percentEscapeQueryValue(value)) {
        switch (c) {
            case '&':
                out += "%26";
                break;
            case '=':
                out += "%3D";
                break;
            case '+':
                out += "%2B";
                break;
            case ';':
                out += "%3B";
                break;
            default:
                out += c;
        }
    }
    return out;
}
