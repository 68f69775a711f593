/*
 * Turns text bytes into UTF-8 and names the encoding that was used. DecodeText tries a declared
 * encoding first, then plain ASCII, then valid UTF-8, then a legacy code page, and finally
 * replaces every non-ASCII byte. Converted wraps ConvertToUtf8 and refuses results holding C1
 * controls. The other functions check UTF-8, widen Latin-1, name a code page and translate the two
 * special labels.
 */
#include "analysis/TextDecoding.h"

#include <algorithm>
#include <optional>

#include "core/TextEncoding.h"
#include "core/Translation.h"

namespace sondrel {

bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        std::size_t extra = 0;
        std::uint32_t point = 0;
        if (b < 0x80) {
            ++i;
            continue;
        }
        // The lead byte gives the length: 0x80 to 0xC1 (continuation bytes and overlong two-byte
        // leads) and 0xF5 and up are refused.
        if (b >= 0xC2 && b <= 0xDF) extra = 1, point = b & 0x1Fu;
        else if (b >= 0xE0 && b <= 0xEF) extra = 2, point = b & 0x0Fu;
        else if (b >= 0xF0 && b <= 0xF4) extra = 3, point = b & 0x07u;
        else return false;
        // Fails when fewer than extra bytes follow the lead, as in a sequence cut at the end of
        // the input.
        if (bytes.size() - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            point = (point << 6) | (c & 0x3Fu);
        }
        // Overlong forms, surrogates and points past U+10FFFF are not UTF-8.
        if ((extra == 2 && point < 0x800) || (extra == 3 && point < 0x10000) || point > 0x10FFFF ||
            (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

std::string Latin1ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else {
            // Each byte becomes the code point of the same value, so 0xE9 gives C3 A9.
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

std::string CodePageEncoding(std::uint16_t codePage) {
    // Code page 0 gives empty text; other unlisted pages become "CP" and the number, so 1252 gives
    // CP1252.
    if (codePage == 0) return "";
    if (codePage == 65001) return "UTF-8";
    if (codePage == 28591) return "ISO-8859-1";
    return "CP" + std::to_string(codePage);
}

std::string EncodingShown(const std::string& encoding) {
    // Only the labels "none" and "unknown" are translated, while real encoding names are shown as
    // they are.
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
    // In UTF-8, a C1 control is 0xC2 followed by a byte below 0xA0, and one such pair rejects the
    // whole conversion.
    for (std::size_t i = 0; i + 1 < text->size(); ++i)
        if (static_cast<unsigned char>((*text)[i]) == 0xC2 && static_cast<unsigned char>((*text)[i + 1]) < 0xA0)
            return std::nullopt;
    return text;
}

}  // namespace

TDecodedText DecodeText(std::string_view bytes, const std::string& declared, const std::string& legacy) {
    // A declared encoding is used when it converts without C1 controls; if not, the bytes are
    // judged as if none had been declared.
    if (!declared.empty())
        if (std::optional<std::string> text = Converted(bytes, declared)) return {std::move(*text), declared};
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // ASCII is tested before UTF-8 because all-ASCII text is both, and it gets the narrower label.
    if (ascii) return {std::string(bytes), "ASCII"};
    if (IsValidUtf8(bytes)) return {std::string(bytes), "UTF-8"};
    if (!legacy.empty())
        if (std::optional<std::string> text = Converted(bytes, legacy)) return {std::move(*text), legacy};
    std::string text;
    // As a last resort, ASCII is kept and each other byte becomes U+FFFD, under the label "none".
    for (char c : bytes) text += static_cast<unsigned char>(c) < 0x80 ? std::string(1, c) : std::string("\xEF\xBF\xBD");
    return {std::move(text), "none"};
}

}  // namespace sondrel
