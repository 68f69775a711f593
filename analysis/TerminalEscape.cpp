/*
 * Makes bytes fit to show on a terminal: runs of plain bytes are copied as they are, newline, tab,
 * carriage return and backslash become two-character escapes, and any other control byte becomes
 * \x and two hex digits.
 */
#include "analysis/TerminalEscape.h"

namespace sondrel {

namespace {

// Bytes from 0x80 up count as plain, so UTF-8 passes through; a backslash does not, so that every
// escape can be read back without doubt.
bool Plain(unsigned char byte) { return byte >= 0x20 && byte != 0x7F && byte != '\\'; }

}  // namespace

std::string EscapeForTerminal(std::string_view Bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(Bytes.size());
    std::size_t i = 0;
    while (i < Bytes.size()) {
        // Runs of plain bytes at once: nearly every line is one such run.
        std::size_t end = i;
        while (end < Bytes.size() && Plain(static_cast<unsigned char>(Bytes[end]))) ++end;
        out.append(Bytes.data() + i, end - i);
        if (end == Bytes.size()) break;
        const auto byte = static_cast<unsigned char>(Bytes[end]);
        switch (byte) {
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\\': out += "\\\\"; break;
            default:
                // A control byte such as 0x01 becomes \x01, with capital hex digits.
                out += "\\x";
                out += kHex[byte >> 4];
                out += kHex[byte & 0xF];
        }
        i = end + 1;
    }
    return out;
}

}  // namespace sondrel
