// What a drop of URIs names, and the open-file dialog's filter.
#include <gtest/gtest.h>

#include "framework/gtk/FileFilter.h"
#include "framework/gtk/FormCss.h"
#include "framework/gtk/GtkHeaders.h"
#include "framework/gtk/UriList.h"

namespace sondrel::gtk {
namespace {

using Paths = std::vector<std::string>;

// Only file URIs with no host, or with localhost, give paths. Percent escapes decode to raw bytes,
// so %E9 gives the single byte 0xE9 and not UTF-8. Lines starting with # are skipped. A last line
// with no break still counts. A bare path or another scheme gives nothing.
TEST(UriList, TakesLocalFilesInOrderDecoded) {
    struct {
        std::string list;
        Paths paths;
    } const rows[] = {
        {"file:///tmp/a.wav\r\n", {"/tmp/a.wav"}},
        {"file:///tmp/a.wav\r\nfile:///tmp/b.wav\r\nfile:///tmp/c.wav\r\n", {"/tmp/a.wav", "/tmp/b.wav", "/tmp/c.wav"}},
        {"file:///tmp/with%20space/%E5%8F%82.wav\n", {"/tmp/with space/参.wav"}},
        {"file:///tmp/caf%E9.wav\r\n", {"/tmp/caf\xe9.wav"}},  // the file system's bytes
        {"file://localhost/tmp/a.wav\r\n", {"/tmp/a.wav"}},
        {"# a comment\r\nfile:///tmp/a.wav", {"/tmp/a.wav"}},
        {"http://example.com/a.wav\r\nfile:///tmp/b.wav\r\n", {"/tmp/b.wav"}},
        {"file://elsewhere.example/tmp/a.wav\r\n", {}},
        {"/tmp/plain-path.wav\r\n", {}},
        {"https://example.com/x\r\nftp://example.com/y\r\n", {}},
        {"", {}},
    };
    for (const auto& row : rows) EXPECT_EQ(LocalPathsOfUriList(row.list), row.paths) << row.list;
}

// The name g_get_host_name reports for this machine counts as local, the same as localhost.
TEST(UriList, TakesThisHostByName) {
    const std::string uri = std::string("file://") + g_get_host_name() + "/tmp/a.wav\r\n";
    EXPECT_EQ(LocalPathsOfUriList(uri), Paths{"/tmp/a.wav"});
}

// The filter alternates description and pattern list on '|'. A list splits on ';' with spaces
// dropped, so "*.wav; *.aif" gives two patterns. The trailing "Dangling" has no pattern and is
// dropped, which leaves two pairs.
TEST(FileFilter, ReadsDescriptionPatternPairs) {
    const auto one = ParseFilter("Wav(*.wav)|*.wav");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].Description, "Wav(*.wav)");
    EXPECT_EQ(one[0].Patterns, Paths{"*.wav"});

    const auto two = ParseFilter("Sound|*.wav; *.aif|All|*.*|Dangling");
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].Patterns, (Paths{"*.wav", "*.aif"}));
    EXPECT_EQ(two[1].Description, "All");
    EXPECT_TRUE(ParseFilter("").empty());
}

// Each letter becomes a two-case set, so "wav" gives "[wW][aA][vV]", é included. Digits, CJK, sets
// and escapes stay as written. "*.*" becomes "*" so that names without a dot match too.
TEST(FileFilter, GlobsMatchInAnyLetterCase) {
    struct {
        std::string pattern, glob;
    } const rows[] = {
        {"*.wav", "*.[wW][aA][vV]"},
        {"*.*", "*"},
        {"*", "*"},
        {"take?.wav", "[tT][aA][kK][eE]?.[wW][aA][vV]"},
        {"*.[ch]", "*.[ch]"},  // a set stands as written
        {"*.\\*", "*.\\*"},    // so does an escaped character
        {"*.é", "*.[éÉ]"},
        {"参照*.1", "参照*.1"},
    };
    for (const auto& row : rows) EXPECT_EQ(WindowsGlob(row.pattern), row.glob) << row.pattern;
}

// GTK's file chooser matches its globs as gtk_file_filter does: "X.WAV" and "x.wav" alike.
TEST(FileFilter, GtkFilterTakesUpperAndLowerCaseNames) {
    // g_object_ref_sink takes ownership of the filter's floating reference, so the g_object_unref
    // at the end releases it.
    GtkFileFilter* filter = GTK_FILE_FILTER(g_object_ref_sink(gtk_file_filter_new()));
    gtk_file_filter_add_pattern(filter, WindowsGlob("*.wav").c_str());
    for (const char* name : {"a.wav", "B.WAV", "c.Wav"}) {
        // With only GTK_FILE_FILTER_DISPLAY_NAME in contains, the filter consults only the display
        // name, the fourth field.
        GtkFileFilterInfo info{GTK_FILE_FILTER_DISPLAY_NAME, nullptr, nullptr, name, nullptr};
        EXPECT_TRUE(gtk_file_filter_filter(filter, &info)) << name;
    }
    // The glob must match the whole name, so the trailing ".txt" makes it fail.
    GtkFileFilterInfo other{GTK_FILE_FILTER_DISPLAY_NAME, nullptr, nullptr, "a.wav.txt", nullptr};
    EXPECT_FALSE(gtk_file_filter_filter(filter, &other));
    g_object_unref(filter);
}

TEST(FormCss, AsksForTheFontThenItsStandIns) {
    TFont font;
    font.Name = "ＭＳ Ｐゴシック";
    font.Charset = SHIFTJIS_CHARSET;
    EXPECT_EQ(CssFontFamilies(font), "\"ＭＳ Ｐゴシック\", \"MS PGothic\", \"IPAPGothic\", sans-serif");
    // A Japanese font with no stand-in of its own still gets one that has the glyphs.
    font.Name = "Some \"Mincho\"";
    EXPECT_EQ(CssFontFamilies(font), "\"Some \\\"Mincho\\\"\", \"IPAPGothic\", sans-serif");
}

// A light theme keeps the window as Windows draws it; a dark one gives it the theme's colours,
// while a colour the design names as such stays that colour.
TEST(FormCss, SystemColoursFollowADarkTheme) {
    // GdkRGBA takes channels from 0 to 1, so 0..255 values are divided by 255.
    const auto rgb = [](int r, int g, int b) { return GdkRGBA{r / 255.0, g / 255.0, b / 255.0, 1}; };
    const struct {
        const char* theme;
        GdkRGBA text, window;
        TSystemColors colors;
    } rows[] = {
        {"Adwaita", rgb(0, 0, 0), rgb(246, 245, 244), TSystemColors::Windows},
        {"HighContrast", rgb(0, 0, 0), rgb(255, 255, 255), TSystemColors::Windows},
        {"Adwaita:dark", rgb(255, 255, 255), rgb(53, 53, 53), TSystemColors::Theme},
        {"HighContrastInverse", rgb(255, 255, 255), rgb(0, 0, 0), TSystemColors::Theme},
    };
    // Dark text on a light window gives Windows, and light text on a dark window gives Theme. High
    // contrast follows the same rule.
    for (const auto& row : rows) EXPECT_EQ(SystemColorsFor(row.text, row.window), row.colors) << row.theme;

    TFont font;
    // Under Windows colours, clBtnFace is written as #f0f0f0 and the default font colour as black.
    const std::string windows = FormStyleSheet("Form1", font, TColor::clBtnFace, 1.0, TSystemColors::Windows);
    EXPECT_NE(windows.find("#Form1 { background-color: #f0f0f0; }"), std::string::npos) << windows;
    EXPECT_NE(windows.find("label { color: #000000; }"), std::string::npos) << windows;
    // Under Theme, the same system colours become the theme's named colours.
    const std::string theme = FormStyleSheet("Form1", font, TColor::clBtnFace, 1.0, TSystemColors::Theme);
    EXPECT_NE(theme.find("#Form1 { background-color: @theme_bg_color; }"), std::string::npos) << theme;
    EXPECT_NE(theme.find("label { color: @theme_text_color; }"), std::string::npos) << theme;
    // clBlack is a literal colour, not a system one, so it stays #000000 even under Theme.
    font.Color = TColor::clBlack;
    const std::string literal = FormStyleSheet("Form1", font, TColor::clBtnFace, 1.0, TSystemColors::Theme);
    EXPECT_NE(literal.find("label { color: #000000; }"), std::string::npos) << literal;
}

}  // namespace
}  // namespace sondrel::gtk
