#include <gtest/gtest.h>

#include "analysis/common/TerminalEscape.h"

namespace sondrel::test {
namespace {

TEST(EscapeForTerminal, ControlBytesAndTheBackslashBecomeCEscapes) {
    struct {
        std::string in, out;
    } const cases[] = {
        {"fmt ", "fmt "},
        {"", ""},
        {"W\nVE", "W\\nVE"},
        {"\r\t\a\b\v\f", "\\r\\t\\x07\\x08\\x0B\\x0C"},
        {"\x1b[2J", "\\x1B[2J"},  // a terminal's clear-screen stays text
        {std::string("a\0b", 3), "a\\x00b"},
        {"\x01\x1f\x7f", "\\x01\\x1F\\x7F"},
        {"C:\\wav\\x1b", "C:\\\\wav\\\\x1b"},  // a backslash of the file never reads as an escape
        {" ~", " ~"},
        {"\x80\x9b\xe6\x97\xa5\xff", "\x80\x9b\xe6\x97\xa5\xff"},  // bytes from 0x80 as they are
    };
    for (const auto& c : cases) EXPECT_EQ(EscapeForTerminal(c.in), c.out) << ::testing::PrintToString(c.in);
}

TEST(EscapeForTerminal, EveryByteBelowSpaceAndDeleteIsEscaped) {
    for (int byte = 0; byte < 256; ++byte) {
        const std::string out = EscapeForTerminal(std::string(1, static_cast<char>(byte)));
        const bool control = byte < 0x20 || byte == 0x7F;
        EXPECT_EQ(out.size() > 1, control || byte == '\\') << byte;
        for (const char c : out) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << byte;
    }
}

TEST(EscapeForTerminal, EveryByteAtEveryPlaceOfALongRunIsTreatedAlike) {
    // Plain runs are looked at eight bytes at a time: each byte, beside neighbours from
    // either end of the plain range, at each place of a word and of the tail.
    for (int byte = 0; byte < 256; ++byte) {
        const std::string one = EscapeForTerminal(std::string(1, static_cast<char>(byte)));
        for (const char neighbour : {'\x20', '\x7E', '\x80', '\xFF'}) {
            for (std::size_t at = 0; at < 19; ++at) {
                std::string in(19, neighbour);
                in[at] = static_cast<char>(byte);
                const std::string expected = in.substr(0, at) + one + in.substr(at + 1);
                ASSERT_EQ(EscapeForTerminal(in), expected) << byte << " at " << at;
            }
        }
    }
}

}  // namespace
}  // namespace sondrel::test
