#include "analysis/common/TerminalEscape.h"

#include <cstdint>
#include <cstring>

namespace sondrel {

namespace {

bool Plain(unsigned char byte) { return byte >= 0x20 && byte != 0x7F && byte != '\\'; }

// Whether any of the eight bytes of word needs an escape: one below 0x20, 0x7F or the
// backslash. Exact for the word as a whole (a borrow can only come from a byte that
// matched), so that a report's lines, plain nearly always, go eight bytes at a time.
bool AnyToEscape(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
    const std::uint64_t below = (word - kOnes * 0x20) & ~word;
    const std::uint64_t del = word ^ (kOnes * 0x7F), backslash = word ^ (kOnes * '\\');
    return ((below | ((del - kOnes) & ~del) | ((backslash - kOnes) & ~backslash)) & kHigh) != 0;
}

// The end of the run of plain bytes that starts at i.
std::size_t PlainRunEnd(std::string_view bytes, std::size_t i) {
    for (std::uint64_t word; i + 8 <= bytes.size(); i += 8) {
        std::memcpy(&word, bytes.data() + i, 8);
        if (AnyToEscape(word)) break;
    }
    while (i < bytes.size() && Plain(static_cast<unsigned char>(bytes[i]))) ++i;
    return i;
}

}  // namespace

std::string EscapeForTerminal(std::string_view Bytes) {
    std::string out;
    out.reserve(Bytes.size());
    AppendEscapedForTerminal(out, Bytes);
    return out;
}

void AppendEscapedForTerminal(std::string& out, std::string_view Bytes) {
    // No reserve here: it would grow out to the exact size at every call, dropping the
    // string's own doubling.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::size_t i = 0;
    while (i < Bytes.size()) {
        // Runs of plain bytes at once: nearly every line is one such run.
        const std::size_t end = PlainRunEnd(Bytes, i);
        out.append(Bytes.data() + i, end - i);
        if (end == Bytes.size()) break;
        const auto byte = static_cast<unsigned char>(Bytes[end]);
        switch (byte) {
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\\': out += "\\\\"; break;
            default:
                out += "\\x";
                out += kHex[byte >> 4];
                out += kHex[byte & 0xF];
        }
        i = end + 1;
    }
}

}  // namespace sondrel
