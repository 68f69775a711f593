/*
 * Two single-pass byte scans that convert line endings in opposite directions, each leaving a lone
 * CR untouched.
 */
#include "framework/gtk/LineBreaks.h"

namespace sondrel::gtk {

std::string CrLfToLf(std::string_view Text) {
    std::string out;
    out.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size(); ++i) {
        // A CR is dropped only when an LF follows it, so "a\r\nb" becomes "a\nb" and a trailing
        // "\r" stays.
        if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') continue;
        out += Text[i];
    }
    return out;
}

std::string LfToCrLf(std::string_view Text) {
    std::string out;
    out.reserve(Text.size() + Text.size() / 16);
    for (std::size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] == '\n' && (i == 0 || Text[i - 1] != '\r')) out += '\r';
        out += Text[i];
    }
    return out;
}

}  // namespace sondrel::gtk
