// Narrow text and line breaks at the boundary between our controls and GTK's widgets.
#include <gtest/gtest.h>

#include "core/Exceptions.h"
#include "framework/gtk/LineBreaks.h"
#include "framework/gtk/ShownText.h"
#include "framework/gtk/TextCodec.h"

namespace sondrel::gtk {
namespace {

TEST(LineBreaks, CrLfBecomesLfAndBack) {
    struct {
        std::string crlf, lf;
    } const rows[] = {
        {"", ""}, {"RIFF\r\n", "RIFF\n"}, {"a\r\nb\r\n", "a\nb\n"}, {"no break", "no break"}, {"\r\n\r\n", "\n\n"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(CrLfToLf(row.crlf), row.lf) << row.crlf;
        EXPECT_EQ(LfToCrLf(row.lf), row.crlf) << row.crlf;
    }
}

TEST(LineBreaks, LoneBreaksAreKeptOrCompleted) {
    EXPECT_EQ(CrLfToLf("a\rb\n"), "a\rb\n");          // only the pair is a memo's break
    EXPECT_EQ(LfToCrLf("a\r\nb\nc"), "a\r\nb\r\nc");  // a pasted CR LF does not double
}

TEST(TextCodec, ConvertsFromTheCharacterSet) {
    struct {
        const char* charset;
        std::string narrow, utf8;
    } const rows[] = {
        {"UTF-8", "WAVE 参照", "WAVE 参照"}, {"SHIFT_JIS", "\x83\x4e\x83\x8a\x83\x62\x83\x76", "クリップ"},
        {"SHIFT_JIS", "\x95\x5c", "表"},  // a trail byte that is a backslash in ASCII
        {"ISO-8859-1", "caf\xe9", "café"},   {"EUC-JP", "\xa5\xc7\xa1\xbc\xa5\xbf", "データ"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(NarrowToUtf8(row.narrow, row.charset), row.utf8) << row.charset;
        EXPECT_EQ(Utf8ToNarrow(row.utf8, row.charset), row.narrow) << row.charset;
    }
}

TEST(TextCodec, ReplacesWhatCannotBeReadVisibly) {
    const std::string replacement = "\xEF\xBF\xBD";  // U+FFFD
    struct {
        const char* charset;
        std::string narrow, utf8;
    } const rows[] = {
        {"UTF-8",
         "a\xff"
         "b",
         "a" + replacement + "b"},
        {"UTF-8", "\xe3\x81", replacement + replacement},  // a cut sequence: one per byte
        {"ANSI_X3.4-1968", "data\x80", "data" + replacement},
        {"SHIFT_JIS", "x\x83", "x" + replacement},  // a lead byte with no trail byte
    };
    for (const auto& row : rows) EXPECT_EQ(NarrowToUtf8(row.narrow, row.charset), row.utf8) << row.charset;
}

TEST(TextCodec, WritesAQuestionMarkForWhatTheSetCannotHold) {
    EXPECT_EQ(Utf8ToNarrow("a参b", "ISO-8859-1"), "a?b");
    EXPECT_EQ(Utf8ToNarrow("😀x", "SHIFT_JIS"), "?x");
    EXPECT_EQ(Utf8ToNarrow("é", "ANSI_X3.4-1968"), "?");
}

TEST(TextCodec, AnUnknownCharacterSetIsAnError) { EXPECT_THROW(NarrowToUtf8("x", "NO-SUCH-CHARSET"), Exception); }

TEST(ShownText, GivesBackTheExactBytesWhileTheWidgetShowsThem) {
    TShownText path(false);
    const std::string latin1Path = "/tmp/caf\xe9.wav";  // not UTF-8: shown with U+FFFD
    const std::string shown = path.Show(latin1Path);
    EXPECT_EQ(shown, "/tmp/caf\xEF\xBF\xBD.wav");
    EXPECT_EQ(path.Read(shown), latin1Path);
    EXPECT_EQ(path.Read("/tmp/typed.wav"), "/tmp/typed.wav");  // edited: the widget's text
}

TEST(ShownText, MemoTextHasCrLfOutsideAndLfInside) {
    TShownText memo(true);
    EXPECT_EQ(memo.Show("RIFF\r\nWAVE\r\n"), "RIFF\nWAVE\n");
    EXPECT_EQ(memo.Read("RIFF\nWAVE\n"), "RIFF\r\nWAVE\r\n");
    EXPECT_EQ(memo.Read("RIFF\nedited\n"), "RIFF\r\nedited\r\n");
}

}  // namespace
}  // namespace sondrel::gtk
