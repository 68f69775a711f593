/*
 * Turns tag bytes into UTF-8 text and names the encoding that read them. DecodeText tries, in
 * order, the encoding the file declares, plain ASCII, well-formed UTF-8 and the legacy code page.
 * Each code page's result passes through Converted, which rejects any output holding C1 controls.
 * When every step fails, the ASCII bytes are kept and each other byte becomes U+FFFD. The helpers
 * beside it check UTF-8 sequences, encode code points and map CSET code pages to encoding names.
 */
#include "analysis/common/TextDecoding.h"

#include <algorithm>
#include <optional>

#include "core/TextEncoding.h"
#include "core/Translation.h"

namespace sondrel {

// Leads 0x80 to 0xC1 and 0xF5 up take length 0: continuation bytes cannot lead, and C0/C1 leads
// could only start overlong two-byte forms.
std::size_t Utf8SequenceLength(std::string_view bytes) {
    if (bytes.empty()) return 0;
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80) return 1;
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || bytes.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((at(i) & 0xC0) != 0x80) return 0;
    // The remaining faults show in the second byte alone. For example, E0 80 80 passes the
    // continuation test but fails here as overlong, because 0x80 < 0xA0.
    const unsigned char second = at(1);
    if (lead == 0xE0 && second < 0xA0) return 0;  // overlong
    if (lead == 0xED && second > 0x9F) return 0;  // a surrogate
    if (lead == 0xF0 && second < 0x90) return 0;  // overlong
    if (lead == 0xF4 && second > 0x8F) return 0;  // past U+10FFFF
    return length;
}

bool IsValidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        // Each step skips a whole sequence, so continuation bytes are never taken as leads; any
        // zero length rejects the whole text.
        const std::size_t length = Utf8SequenceLength(bytes.substr(i));
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// A two-byte example: U+00E9 gives 0xC0|(0xE9>>6) = 0xC3, then 0x80|(0xE9&0x3F) = 0xA9.
void AppendUtf8(std::string& out, std::uint32_t point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

std::string Latin1ToUtf8(std::string_view bytes) {
    std::string out;
    // Only a lower bound: every byte from 0x80 up grows to two.
    out.reserve(bytes.size());
    for (char c : bytes) AppendUtf8(out, static_cast<unsigned char>(c));
    return out;
}

std::string CodePageEncoding(std::uint16_t codePage) {
    if (codePage == 0) return "";
    if (codePage == 65001) return "UTF-8";
    if (codePage == 28591) return "ISO-8859-1";
    // Any other page keeps its number, so 932 gives "CP932".
    return "CP" + std::to_string(codePage);
}

std::string EncodingShown(const std::string& encoding) {
    if (encoding == "none") return Tr("none");
    if (encoding == "unknown") return Tr("unknown");
    return encoding;
}

namespace {

// A code page's conversion, unless it gives C1 controls (U+0080 to U+009F): those are the
// bytes a code page leaves undefined, which Windows passes through and iconv refuses, and
// no text means them.
std::optional<std::string> Converted(std::string_view bytes, const std::string& encoding) {
    std::optional<std::string> text = ConvertToUtf8(bytes, encoding);
    if (!text) return text;
    // A C1 control encodes as 0xC2 followed by 0x80 to 0x9F. A 0xC2 in UTF-8 output can only be a
    // lead byte, so this pair test finds each one.
    for (std::size_t i = 0; i + 1 < text->size(); ++i)
        if (static_cast<unsigned char>((*text)[i]) == 0xC2 && static_cast<unsigned char>((*text)[i + 1]) < 0xA0)
            return std::nullopt;
    return text;
}

}  // namespace

TDecodedText DecodeText(std::string_view bytes, const std::string& declared, const std::string& legacy) {
    // A declared encoding that fails to convert is not final: the bytes still go through the
    // checks below.
    if (!declared.empty())
        if (std::optional<std::string> text = Converted(bytes, declared)) return {std::move(*text), declared};
    const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) return {std::string(bytes), "ASCII"};
    if (IsValidUtf8(bytes)) return {std::string(bytes), "UTF-8"};
    if (!legacy.empty())
        if (std::optional<std::string> text = Converted(bytes, legacy)) return {std::move(*text), legacy};
    std::string text;
    // Each such byte becomes EF BF BD, so "A\xE9" with no encoding that reads it turns into "A"
    // then U+FFFD.
    for (char c : bytes) text += static_cast<unsigned char>(c) < 0x80 ? std::string(1, c) : std::string("\xEF\xBF\xBD");
    return {std::move(text), "none"};
}

}  // namespace sondrel
