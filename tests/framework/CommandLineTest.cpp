// How a Windows command line splits into the program's name and its arguments.
#include <gtest/gtest.h>

#include "framework/CommandLine.h"

namespace sondrel::test {
namespace {

using TWords = std::vector<std::string>;

struct TCase {
    const char* Line;
    TWords Words;
};

// The program's name and each rule for the arguments, with the cases where they meet.
const TCase kCases[] = {
    {R"(Sondrel.exe)", {"Sondrel.exe"}},
    {R"()", {""}},
    {R"(Sondrel.exe   )", {"Sondrel.exe"}},
    {R"("C:\Program Files\Sondrel\Sondrel.exe" a.wav)", {R"(C:\Program Files\Sondrel\Sondrel.exe)", "a.wav"}},
    {R"("C:\a b\x.exe"next)", {R"(C:\a b\x.exe)", "next"}},  // the next word starts after the quote
    {R"(C:\dir\x.exe a.wav)", {R"(C:\dir\x.exe)", "a.wav"}},
    {R"(C:\dir\x"y.exe z)", {R"(C:\dir\x"y.exe)", "z"}},  // no quote processing in an unquoted name
    {"x.exe a\tb  \t c", {"x.exe", "a", "b", "c"}},
    {R"(x.exe "C:\My Music\take 1.wav")", {"x.exe", R"(C:\My Music\take 1.wav)"}},
    {R"(x.exe C:\My" "Music\a.wav)", {"x.exe", R"(C:\My Music\a.wav)"}},  // quotes mid-word
    {R"(x.exe "" b)", {"x.exe", "", "b"}},                                // an empty argument
    {R"(x.exe "unclosed quote  runs to the end)", {"x.exe", "unclosed quote  runs to the end"}},
    {R"(x.exe a\b\\c)", {"x.exe", R"(a\b\\c)"}},                    // backslashes before no quote
    {R"(x.exe "C:\dir\\" next)", {"x.exe", R"(C:\dir\)", "next"}},  // 2n before a quote: n, and it closes
    {R"(x.exe a\"b)", {"x.exe", R"(a"b)"}},                         // 2n+1: n and a quote
    {R"(x.exe a\\\"b)", {"x.exe", R"(a\"b)"}},
    {R"(x.exe a\\\\"b c")", {"x.exe", R"(a\\b c)"}},
    {R"(x.exe "a""b c")", {"x.exe", R"(a"b c)"}},  // "" inside quotes is one quote
    {R"(x.exe "say \"hi\"")", {"x.exe", R"(say "hi")"}},
};

std::wstring Widened(std::string_view Ascii) { return {Ascii.begin(), Ascii.end()}; }

TEST(CommandLine, SplitsAsTheSystemDoes) {
    for (const TCase& c : kCases) {
        EXPECT_EQ(SplitCommandLine(c.Line), c.Words) << "line: " << c.Line;
        // The system's own UTF-16 line splits by the same rules.
        std::vector<std::wstring> wide;
        for (const std::string& word : c.Words) wide.push_back(Widened(word));
        EXPECT_EQ(SplitCommandLine(std::wstring_view(Widened(c.Line))), wide) << "wide line: " << c.Line;
    }
}

// In UTF-16 every unit of a character outside ASCII is itself, never a quote or a backslash.
TEST(CommandLine, AWideLineKeepsEveryCharacter) {
    EXPECT_EQ(SplitCommandLine(std::wstring_view(L"x.exe \"C:\\\u97f3 \U0001f3b5\\\\\" caf\u00e9.wav")),
              (std::vector<std::wstring>{L"x.exe", L"C:\\\u97f3 \U0001f3b5\\", L"caf\u00e9.wav"}));
}

// Shift-JIS: 表 is 95 5C and ソ is 83 5C; their trail byte is no backslash.
bool ShiftJisLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
#define HYO "\x95\x5c"
#define SO "\x83\x5c"

TEST(CommandLine, ATrailByteIsNoBackslash) {
    const TCase cases[] = {
        {"x.exe \"C:\\" SO " " HYO "\" next", {"x.exe", "C:\\" SO " " HYO, "next"}},
        {"x.exe C:\\" HYO "\\\"q", {"x.exe", "C:\\" HYO "\"q"}},  // a real backslash after it still counts
        {"\"C:\\" HYO "\" a", {"C:\\" HYO, "a"}},
        {"C:\\" HYO ".exe a", {"C:\\" HYO ".exe", "a"}},
        {"x.exe " HYO "\"a b\"", {"x.exe", HYO "a b"}},
    };
    for (const TCase& c : cases) EXPECT_EQ(SplitCommandLine(c.Line, ShiftJisLead), c.Words) << "line: " << c.Line;
    // Without the code page's lead bytes, 5C before the quote escapes it.
    EXPECT_EQ(SplitCommandLine("x.exe \"" HYO "\" b"), (TWords{"x.exe", "\x95\" b"}));
}

}  // namespace
}  // namespace sondrel::test
