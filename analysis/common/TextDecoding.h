#pragma once
// Tag texts decoded by their declared encoding first, then by what they validly are, then by
// the legacy code page the user's programs wrote in; and which of those was used.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sondrel {

struct TDecodedText {
    std::string Text;      // UTF-8
    std::string Encoding;  // "ASCII", "UTF-8", "CP932", ..., or "none" when nothing read them
};

// The length of the well-formed UTF-8 sequence that bytes begin with (1 to 4), or 0: no
// overlong form, no surrogate, nothing past U+10FFFF, no sequence cut short.
std::size_t Utf8SequenceLength(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);

// declared: an encoding the file names for the text ("" for none); legacy: the fallback.
// Where no encoding reads the bytes, each byte from 0x80 up stands as U+FFFD, and the
// encoding is "none": the JSON keeps the bytes themselves.
TDecodedText DecodeText(std::string_view bytes, const std::string& declared, const std::string& legacy);

// An encoding's name as people read it: "none" and "unknown" in the user's language, the
// names themselves as they are.
std::string EncodingShown(const std::string& encoding);

// A RIFF CSET chunk's code page as an encoding name ("CP932"; "" for 0, which names none).
std::string CodePageEncoding(std::uint16_t codePage);

// A code point as UTF-8, in one to four bytes; the caller keeps to U+10FFFF and leaves out
// surrogates.
void AppendUtf8(std::string& out, std::uint32_t point);

// Latin-1 bytes as UTF-8.
std::string Latin1ToUtf8(std::string_view bytes);

}  // namespace sondrel
