// The file-name check over names and code pages, and the text our controls show for
// narrow bytes. Runs under Wine with the other unit tests; every code page is named, so
// the process's own does not matter.
#include <gtest/gtest.h>

#include <optional>

#include "framework/win32/NarrowName.h"
#include "framework/win32/TextConversion.h"

namespace sondrel::win32 {
namespace {

std::optional<std::string> Narrow(const std::wstring& wide, unsigned codePage) {
    try {
        return NarrowFileName(wide, codePage);
    } catch (const EFileNameError&) {
        return std::nullopt;
    }
}

TEST(NarrowFileName, IsExactOrRefused) {
    const std::nullopt_t refused = std::nullopt;
    struct {
        const wchar_t* wide;
        std::optional<std::string> cp1252, cp932, cp1253, utf8;
    } const rows[] = {
        {L"Z:\\w\\plain name.wav", "Z:\\w\\plain name.wav", "Z:\\w\\plain name.wav", "Z:\\w\\plain name.wav",
         "Z:\\w\\plain name.wav"},
        // The best fit would give "cafe.wav", another file's name.
        {L"caf\u00e9.wav", "caf\xe9.wav", refused, refused, "caf\xc3\xa9.wav"},
        {L"\u97f3\u58f0\u30c6\u30b9\u30c8.wav", refused, "\x89\xb9\x90\xba\x83\x65\x83\x58\x83\x67.wav", refused,
         "\xe9\x9f\xb3\xe5\xa3\xb0\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88.wav"},
        // Code page 932 has the Greek letters but not the accented one.
        {L"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac.wav", refused, refused,
         "\xc5\xeb\xeb\xe7\xed\xe9\xea\xdc.wav",
         "\xce\x95\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9\xce\xba\xce\xac.wav"},
        {L"\U0001f3b5.wav", refused, refused, refused, "\xf0\x9f\x8e\xb5.wav"},
        // In code page 932 the best fit for the yen sign is 0x5C, a backslash: another folder.
        {L"Z:\\w\\\u00a5.wav", "Z:\\w\\\xa5.wav", refused, "Z:\\w\\\xa5.wav", "Z:\\w\\\xc2\xa5.wav"},
        // The best fit for a full-width A is A.
        {L"\uff21.wav", refused, "\x82\x60.wav", refused, "\xef\xbc\xa1.wav"},
        // A lone surrogate is in no code page, not even UTF-8.
        {L"x\xd800.wav", refused, refused, refused, refused},
        {L"", "", "", "", ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Narrow(row.wide, 1252), row.cp1252) << "1252";
        EXPECT_EQ(Narrow(row.wide, 932), row.cp932) << "932";
        EXPECT_EQ(Narrow(row.wide, 1253), row.cp1253) << "1253";
        EXPECT_EQ(Narrow(row.wide, 65001), row.utf8) << "65001";
    }
}

TEST(NarrowFileName, TheRefusalNamesTheCodePageAndTheFile) {
    const std::wstring name = L"Z:\\w\\\u97f3\u58f0.wav";
    try {
        NarrowFileName(name, 1252);
        FAIL() << "not refused";
    } catch (const EFileNameError& error) {
        EXPECT_EQ(error.Message(),
                  "Z:\\w\\??.wav: the chosen file's name cannot be written in the system's code page (code page 1252)");
        // The box shows the name as the system spells it, the rest as it is.
        EXPECT_EQ(MessageText(error.Message()),
                  name + L": the chosen file's name cannot be written in the system's code page (code page 1252)");
    }
    EXPECT_EQ(MessageText("Z:\\w\\plain.wav: cannot open the file"), L"Z:\\w\\plain.wav: cannot open the file");
}

TEST(CheckNarrowName, TakesOnlyTheNameItself) {
    const std::wstring wide = L"Z:\\w\\plain.wav";
    EXPECT_NO_THROW(CheckNarrowName("Z:\\w\\plain.wav", wide));
    // What a narrow call gives for a name it cannot hold, or for one it spelt otherwise.
    EXPECT_THROW(CheckNarrowName("Z:\\w\\?.wav", L"Z:\\w\\\U0001f3b5.wav"), EFileNameError);
    EXPECT_THROW(CheckNarrowName("Z:\\w\\plain.wa", wide), EFileNameError);
}

TEST(ShownAnsi, EveryByteIsSeen) {
    const std::wstring fffd = L"\xfffd";
    struct {
        unsigned codePage;
        std::string narrow;
        std::wstring shown;
    } const rows[] = {
        {65001, "WAVE \xe5\x8f\x82\xe7\x85\xa7", L"WAVE \u53c2\u7167"},
        {65001,
         "RI\xff"
         "F\r\n",
         L"RI" + fffd + L"F\r\n"},
        {65001, "\xe3\x81", fffd + fffd},  // a cut sequence: one for each byte
        {65001, "\xe3\x81\x82\xe3", L"\u3042" + fffd},
        {932, "\x83\x4e\x83\x8a", L"\u30af\u30ea"},
        {932, "\x95\x5c", L"\u8868"},  // the trail byte is a backslash in ASCII
        {932, "x\x83", L"x" + fffd},   // a lead byte with no trail byte
        {1252, "caf\xe9", L"caf\u00e9"},
    };
    for (const auto& row : rows) EXPECT_EQ(ShownAnsi(row.narrow, row.codePage), row.shown) << row.codePage;
}

}  // namespace
}  // namespace sondrel::win32
