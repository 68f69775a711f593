// Our split of a command line against the system's own (CommandLineToArgvW), on ASCII
// lines, where the wide and the narrow split must agree.
#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include "framework/CommandLine.h"

namespace sondrel::test {
namespace {

std::vector<std::string> SystemSplit(const std::string& Line) {
    const std::wstring wide(Line.begin(), Line.end());
    int count = 0;
    LPWSTR* words = ::CommandLineToArgvW(wide.c_str(), &count);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        std::string word;
        for (const wchar_t* p = words[i]; *p; ++p) word += static_cast<char>(*p);
        out.push_back(word);
    }
    ::LocalFree(words);
    return out;
}

TEST(CommandLine, AgreesWithTheSystem) {
    // Not "" inside quotes: the system's own split of that is undocumented.
    const char* const lines[] = {
        R"(x.exe a b)",
        R"("C:\Program Files\x.exe" "C:\My Music\take 1.wav" next)",
        R"("C:\a b\x.exe"next)",
        R"(C:\dir\x.exe a.wav)",
        "x.exe a\tb  \t c",
        R"(x.exe C:\My" "Music\a.wav)",
        R"(x.exe "" b)",
        R"(x.exe "unclosed quote  runs to the end)",
        R"(x.exe a\b\\c "C:\dir\\" a\"b a\\\"b a\\\\"b c")",
        R"(x.exe "say \"hi\"")",
    };
    for (const char* line : lines) EXPECT_EQ(SplitCommandLine(line), SystemSplit(line)) << "line: " << line;
}

std::vector<std::wstring> SystemSplit(const std::wstring& Line) {
    int count = 0;
    LPWSTR* words = ::CommandLineToArgvW(Line.c_str(), &count);
    std::vector<std::wstring> out(words, words + count);
    ::LocalFree(words);
    return out;
}

// The program's parameters are split on the UTF-16 line, where names outside every code
// page keep their characters.
TEST(CommandLine, AgreesWithTheSystemOnWideLines) {
    const wchar_t* const lines[] = {
        L"\"C:\\\u97f3\u58f0\\x.exe\" \"Z:\\w\\caf\u00e9 \U0001f3b5.wav\" \u0395\u03bb.wav",
        L"x.exe \"C:\\\uff21\\\" \u00a5\\\"q",
        L"x.exe \u201cquoted\u201d a\u3000b",  // look-alike quotes and blanks are letters
    };
    for (const wchar_t* line : lines) EXPECT_TRUE(SplitCommandLine(std::wstring_view(line)) == SystemSplit(line));
}

}  // namespace
}  // namespace sondrel::test
