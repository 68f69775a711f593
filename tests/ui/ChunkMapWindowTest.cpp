// The chunk map window and the main window's way to it, over the backend without a window
// system: the menus, the map following the analyses, the copy, closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "analysis/common/NumberText.h"
#include "analysis/common/TerminalEscape.h"
#include "analysis/map/ChunkMap.h"
#include "analysis/map/ChunkMapLayout.h"
#include "analysis/metadata/BroadcastRules.h"
#include "analysis/report/Report.h"
#include "analysis/report/ReportFields.h"
#include "core/Exceptions.h"
#include "core/Translation.h"
#include "framework/fake/FakeBackend.h"
#include "tests/support/ChunkBytes.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"
#include "ui/BytePane.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

namespace sondrel::test {
namespace {

// The rows a tree of chunks shows: depth and cells, in depth-first order, in the words of
// `sondrel-report --chunks`.
void Flatten(const std::vector<TChunkNode>& chunks, int depth, std::vector<TListRow>& rows) {
    // Each chunk makes a row of offset, id, size and summary; its metadata fields follow one level
    // deeper with only the last cell filled, then its children, recursively, so field rows come
    // straight after their chunk.
    for (const TChunkNode& c : chunks) {
        rows.push_back({depth,
                        TItemIcon::None,
                        {Grouped(c.Offset), EscapeForTerminal(c.Id), Grouped(c.Size),
                         EscapeForTerminal(MapSummary(c.Summary, c.OutsideRiff))}});
        for (const std::string& field : c.Rows)
            rows.push_back({depth + 1, TItemIcon::None, {"", "", "", EscapeForTerminal(field)}});
        Flatten(c.Children, depth + 1, rows);
    }
}

// Puts the indent in front of the cells so that a comparison checks depth as well; icons are left
// out.
std::vector<std::vector<std::string>> CellsOf(const std::vector<TListRow>& rows) {
    std::vector<std::vector<std::string>> cells;
    for (const TListRow& row : rows) {
        std::vector<std::string> shown{std::to_string(row.Indent)};
        shown.insert(shown.end(), row.Cells.begin(), row.Cells.end());
        cells.push_back(shown);
    }
    return cells;
}

class ChunkMapWindow : public ::testing::Test {
protected:
    void SetUp() override {
        fake::Reset();
        Application->SetTitle("Sondrel");
        Application->CreateForm(Form1);
        Form = Form1;
        ASSERT_NE(Form2, nullptr) << "the main window makes the chunk map window";
        Map = Form2;
    }
    void TearDown() override {
        // Form1 is cleared after the delete so no later test sees a deleted main form; tests that
        // delete Form themselves set it to nullptr, which makes this delete do nothing.
        delete Form;
        Form1 = nullptr;
    }

    void Browse(const std::string& path) {
        // Queues the answer for the next file dialog, then presses the browse button, the way a
        // user picks a file.
        fake::AnswerNextDialog(path);
        fake::Press(*Form->Button1);
    }
    TMenuItem& Item(std::size_t index) { return *fake::RightClickMenu(*Form)->Items().at(index); }
    std::string Copy() {
        // value_or keeps a missing clipboard apart from an empty copy in failure messages.
        fake::Press(*Map->Button1);
        return fake::ClipboardText().value_or("<nothing copied>");
    }
    // What the window shows for the file at path: the tree (the report's reading first,
    // unless the twenty lines failed), the findings or the one row saying there are none,
    // the title.
    void ExpectShows(const std::string& path, const std::string& title, bool reported = true) {
        // The expected map comes from MapChunks on the same path, so the window is checked against
        // the walk rather than fixed text.
        const TChunkMap map = MapChunks(path);
        std::vector<TListRow> tree;
        // The report's reading row comes first only when the twenty lines succeeded; callers pass
        // reported = false for files the report cannot read.
        if (reported) tree.push_back({0, TItemIcon::None, {"", "", "", "Report's reading"}});
        Flatten(map.Chunks, 0, tree);
        EXPECT_EQ(CellsOf(Map->TreeView1->Rows()), CellsOf(tree)) << path;
        // An empty walk shows one placeholder row; otherwise the counts must match, and ASSERT
        // stops before the loop indexes rows that are not there.
        if (map.Findings.empty())
            EXPECT_EQ(CellsOf(Map->ListView1->Rows()),
                      CellsOf({{0, TItemIcon::None, {"", "", "", "no findings: the chunks are in order"}}}))
                << path;
        else ASSERT_EQ(Map->ListView1->Rows().size(), map.Findings.size()) << path;
        for (std::size_t i = 0; i < map.Findings.size(); ++i) {
            const TFinding& f = map.Findings[i];
            const TListRow& row = Map->ListView1->Rows()[i];
            EXPECT_EQ(row.Cells, (std::vector<std::string>{SeverityName(f.Severity), f.Code, Grouped(f.Offset),
                                                           EscapeForTerminal(f.Message)}));
            // Error and Warning get their own icons; any other severity shows the information
            // icon.
            EXPECT_EQ(row.Icon, f.Severity == TSeverity::Error     ? TItemIcon::Error
                                : f.Severity == TSeverity::Warning ? TItemIcon::Warning
                                                                   : TItemIcon::Information);
        }
        // The shown caption carries the file name and the window's title, Label1 the whole path,
        // and MapText must equal ChunkMapText of the same map.
        EXPECT_EQ(fake::ShownCaption(*Map), title);
        EXPECT_EQ(Map->Label1->Caption(), path);
        EXPECT_EQ(Map->MapText(), ChunkMapText(map));
        // A new map comes with nothing selected, and the panes say what they are for.
        EXPECT_EQ(Map->TreeView1->ItemIndex(), -1);
        EXPECT_EQ(Map->ListView1->ItemIndex(), -1);
        EXPECT_EQ(Map->ByteView1->Lines(), std::vector<std::string>{Hint});
        EXPECT_EQ(Map->Memo1->Text(), "Select a finding to read its whole message here.");
    }
    // The tree's row of the chunk at offset with id.
    int RowOf(std::uint64_t offset, const std::string& id) {
        // Matches the offset in its grouped form, as Flatten writes it, and the id as given; the
        // first match wins.
        const std::vector<TListRow>& rows = Map->TreeView1->Rows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].Cells.at(0) == Grouped(offset) && rows[i].Cells.at(1) == id) return static_cast<int>(i);
        // -1 stands for no row, and the failure names what was sought.
        ADD_FAILURE() << "no row for " << id << " at " << offset;
        return -1;
    }
    // The marked text of the byte pane, "line:text/style" each.
    std::vector<std::string> Marked() {
        std::vector<std::string> out;
        // H stands for Highlight and A for any other style, so one string shows line, marked text
        // and style.
        for (const TTextMark& m : Map->ByteView1->Marks())
            out.push_back(std::to_string(m.Line) + ":" +
                          Map->ByteView1->Lines()
                              .at(static_cast<std::size_t>(m.Line))
                              .substr(static_cast<std::size_t>(m.Column), static_cast<std::size_t>(m.Length)) +
                          (m.Style == TMarkStyle::Highlight ? "/H" : "/A"));
        return out;
    }

    static constexpr const char* Hint =
        "Select a chunk to see its header and first bytes, or the report's reading to "
        "see which bytes its twenty lines come from.";

    TForm1* Form = nullptr;
    TForm2* Map = nullptr;
    // Dir is declared before the file members, so it exists when their initializers write into it.
    TTempDir Dir;
    // Each test gets these three files written afresh in its own directory.
    std::string Canonical = Dir.Write("canonical.wav", CanonicalWav());
    std::string WithList = Dir.Write("list chunk.wav", ListChunkThenData());
    std::string Trailing = Dir.Write("trailing.wav", CanonicalWavWithTrailingBytes(10));
};

TEST_F(ChunkMapWindow, TheRightClickMenuTheSystemMenuAndTheShortcutOpenIt) {
    TPopupMenu* menu = fake::RightClickMenu(*Form);
    ASSERT_NE(menu, nullptr);
    // Chunk map, About and the repair item, in that order; repair stays disabled until a file has
    // been analysed.
    ASSERT_EQ(menu->Items().size(), 3u);
    EXPECT_EQ(Item(0).Caption(), "Chunk map...");
    EXPECT_EQ(ShortCutToText(Item(0).ShortCut()), "Ctrl+M");
    EXPECT_EQ(Item(1).Caption(), "About Sondrel...");
    EXPECT_EQ(Item(1).ShortCut(), 0);
    EXPECT_EQ(Item(2).Caption(), "Save a repaired copy...");
    EXPECT_FALSE(Item(2).Enabled()) << "before any file";
    // The items are compared as pointers, so both menus hold the same item objects.
    EXPECT_EQ(fake::SystemMenuItems(*Form), menu->Items()) << "the system menu has the same items";
    EXPECT_FALSE(Map->Visible()) << "hidden until asked for";

    fake::Choose(Item(0));
    EXPECT_TRUE(Map->Visible());
    // Once shown, the map is placed beside the main window, named by its handle.
    EXPECT_EQ(fake::PlacedBeside(*Map), Form->Handle());

    fake::Close(*Map);
    EXPECT_FALSE(Map->Visible());
    // PressKeys returns whether the form handled the keys.
    EXPECT_TRUE(fake::PressKeys(*Form, scCtrl | 'M'));
    EXPECT_TRUE(Map->Visible()) << "the shortcut opens it again";
    fake::Close(*Map);
    fake::Choose(*fake::SystemMenuItems(*Form).at(0));
    EXPECT_TRUE(Map->Visible()) << "and so does the system menu";

    // Plain M, Ctrl+Shift+M and Ctrl+N must go unhandled: only Ctrl+M opens the map.
    for (const TShortCut other : {TShortCut('M'), TShortCut(scCtrl | scShift | 'M'), TShortCut(scCtrl | 'N')})
        EXPECT_FALSE(fake::PressKeys(*Form, other)) << ShortCutToText(other);
    EXPECT_TRUE(fake::ErrorBoxes().empty());
}

// For a user who reads Japanese the windows made after the start speak it: the menus, the
// chunk map's captions and About are the catalog's, while the main window keeps the captions
// of its design data. Where the test cannot ask for Japanese (a Windows build takes the user
// interface language, not the environment) or the catalog is not built, it says so.
TEST_F(ChunkMapWindow, ItsWordsAreTheUsersLanguage) {
#ifdef _WIN32
    // On Windows the language comes from the user interface: translation is started only to learn
    // whether it is Japanese, then English is restored before the real start below.
    StartTranslation();
    const bool japanese = Translating();
    UseEnglish();
    if (!japanese) {
        // Said, not skipped: the 32-bit build's skip ends in a stack check failure under the emulator.
        std::printf("no Japanese here: the user interface language is another\n");
        return;
    }
#else
    // Elsewhere LC_ALL is set before StartTranslation so that the catalog lookup sees Japanese.
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
#endif
    StartTranslation();
    struct TBackToEnglish {
        // Runs on every way out of the test, GTEST_SKIP and failed assertions included, so later
        // tests see English and no LC_ALL.
        ~TBackToEnglish() {
            UseEnglish();
#ifndef _WIN32
            unsetenv("LC_ALL");
            std::setlocale(LC_MESSAGES, "C");
#endif
        }
    } english;
    if (!Translating()) GTEST_SKIP() << "no Japanese here: neither the ja_JP.UTF-8 locale nor the catalog";
    // The forms from SetUp were made before translation began; making them again gives the
    // catalog's captions. Form2 is taken again because the old one went with the old main form.
    delete Form;
    Application->CreateForm(Form1);
    Form = Form1;
    Map = Form2;

    EXPECT_EQ(Item(0).Caption(), "チャンクマップ...");
    EXPECT_EQ(Item(1).Caption(), "Sondrel のバージョン情報...");
    EXPECT_EQ(Item(2).Caption(), "修復したコピーを保存...");
    EXPECT_EQ(fake::SystemMenuItems(*Form).at(1)->Caption(), "Sondrel のバージョン情報...");
    EXPECT_EQ(Form->Button1->Caption(), "WAVE 参照") << "the main window's captions are its design data's";
    EXPECT_EQ(Form->Button2->Caption(), "クリップボード");
    EXPECT_EQ(fake::ShownCaption(*Map), "チャンクマップ");
    EXPECT_EQ(Map->Label1->Caption(), "まだファイルを解析していません。");
    EXPECT_EQ(Map->Button1->Caption(), "コピー");
    std::vector<std::string> columns;
    for (const auto* list : {&Map->TreeView1->Columns(), &Map->ListView1->Columns()})
        for (const auto& column : *list) columns.push_back(column.Caption);
    EXPECT_EQ(columns, (std::vector<std::string>{"オフセット", "ID", "サイズ", "概要", "重要度", "コード", "オフセット",
                                                 "メッセージ"}));

    Browse(Trailing);
    ASSERT_FALSE(Map->ListView1->Rows().empty());
    // The severity cell uses SeverityText, the translated word, where ExpectShows uses
    // SeverityName.
    EXPECT_EQ(Map->ListView1->Rows()[0].Cells[0], SeverityText(MapChunks(Trailing).Findings[0].Severity))
        << "the severity in the user's words; its code stays";
    EXPECT_EQ(fake::ShownCaption(*Map), "trailing.wav - チャンクマップ");

    Browse(Canonical);
    // The placeholder row is the translated line, which must differ from the English one.
    EXPECT_EQ(CellsOf(Map->ListView1->Rows()), CellsOf({{0, TItemIcon::None, {"", "", "", NoFindingsLine()}}}));
    EXPECT_NE(NoFindingsLine(), "no findings: the chunks are in order");
    Browse(Dir.Write("rf64.wav", Rf64WithDs64()));
    ASSERT_EQ(fake::ErrorBoxes().size(), 1u);
    const std::string& box = fake::ErrorBoxes()[0].Message;
    const std::string sentence = "\nこのファイルの中身はチャンクマップ（Ctrl+M）で確かめられます。";
    // The length check comes first: compare with a start past the end would throw.
    EXPECT_TRUE(box.size() > sentence.size() &&
                box.compare(box.size() - sentence.size(), sentence.size(), sentence) == 0)
        << box;

    // About's title and text come from the catalog too; the build line keeps the backend's name.
    fake::Choose(Item(1));
    ASSERT_EQ(fake::MessageBoxes().size(), 1u);
    EXPECT_EQ(fake::MessageBoxes()[0].Title, "Sondrel のバージョン情報");
    EXPECT_EQ(fake::MessageBoxes()[0].Message,
              "Sondrel 1.01\n小さく、速く、正確な WAV ヘッダービューアー\nビルド: the test backend");
}

TEST_F(ChunkMapWindow, AboutNamesTheProgramItsVersionAndTheBuild) {
    fake::Choose(Item(1));
    ASSERT_EQ(fake::MessageBoxes().size(), 1u);
    EXPECT_EQ(fake::MessageBoxes()[0].Title, "About Sondrel");
    EXPECT_EQ(fake::MessageBoxes()[0].Message,
              "Sondrel 1.01\nA small, fast and exact WAV header viewer.\nBuild: the test backend");
    // About opens a message box only; the map stays hidden.
    EXPECT_FALSE(Map->Visible());
}

TEST_F(ChunkMapWindow, BeforeAnyFileItSaysSoAndCopiesNothing) {
    EXPECT_EQ(fake::ShownCaption(*Map), "Chunk map");
    EXPECT_EQ(Map->Label1->Caption(), "No file has been analysed yet.");
    EXPECT_EQ(Map->Button1->Caption(), "Copy");
    EXPECT_TRUE(Map->TreeView1->Rows().empty());
    EXPECT_TRUE(Map->ListView1->Rows().empty());
    ASSERT_EQ(Map->TreeView1->Columns().size(), 4u);
    EXPECT_EQ(Map->TreeView1->Columns()[1].Caption, "Id");
    ASSERT_EQ(Map->ListView1->Columns().size(), 4u);
    EXPECT_EQ(Map->ListView1->Columns()[0].Caption, "Severity");
    // With no file, Copy puts an empty string on the clipboard rather than nothing.
    EXPECT_EQ(Copy(), "");
    EXPECT_EQ(Map->ByteView1->Lines(), std::vector<std::string>{Hint});
    fake::Focus(*Map->ByteView1);
    EXPECT_EQ(Copy(), "") << "a pane that shows only its hint copies the map, which is empty";
}

TEST_F(ChunkMapWindow, ItFollowsEveryAnalysisAndKeepsItsMapWhenOneFails) {
    Browse(WithList);
    ExpectShows(WithList, "list chunk.wav - Chunk map");
    bool nested = false;
    // Any indented row means the LIST's sub-chunks are nested under it.
    for (const TListRow& row : Map->TreeView1->Rows()) nested = nested || row.Indent > 0;
    EXPECT_TRUE(nested) << "a LIST's sub-chunks sit under it";

    // Dropping a file on the main window analyses it just as Browse does.
    fake::DropFiles(*Form, {Trailing});
    ExpectShows(Trailing, "trailing.wav - Chunk map");

    Bytes zeroAlign = CanonicalWav();
    // Offset 32 is the canonical file's block align (fmt body at 20: tag 2, channels 2, rate 4,
    // byte rate 4 bytes); zeroing its low byte turns the align of 4 into 0.
    zeroAlign[32] = 0;
    const std::string zero = Dir.Write("zero align.wav", zeroAlign);
    // A missing file and a directory: each adds exactly one error box and leaves the trailing
    // file's map in place.
    for (const std::string& failing : {(Dir.Path() / "missing.wav").string(), Dir.Path().string()}) {
        const std::size_t boxes = fake::ErrorBoxes().size();
        Browse(failing);
        EXPECT_EQ(fake::ErrorBoxes().size(), boxes + 1) << failing;
        ExpectShows(Trailing, "trailing.wav - Chunk map");
    }
    // The twenty lines fail on it, but the walk does not: the map shows it.
    Browse(zero);
    ExpectShows(zero, "zero align.wav - Chunk map", false);

    fake::Choose(Item(0));  // opened late, it shows the last file analysed
    Browse(Canonical);
    ExpectShows(Canonical, "canonical.wav - Chunk map");
}

// A valid RF64 file: the report reads fixed offsets, where ds64 stands, and divides by a
// sampling rate of 0. The error box says so and sends the user to the map, which shows the
// file; the report box keeps the previous report.
TEST_F(ChunkMapWindow, WhereTheTwentyLinesFailTheErrorBoxSendsTheUserToTheMapWhichShowsTheFile) {
    const std::string rf64 = Dir.Write("rf64.wav", Rf64WithDs64());
    std::string reportFailure;
    // The expected failure is taken from Analyze itself; only its start is checked below, with
    // rfind at position 0.
    try {
        Analyze(rf64);
    } catch (const Exception& error) {
        reportFailure = error.Message();
    }
    ASSERT_EQ(reportFailure.rfind(rf64 + ": floating-point division by zero", 0), 0u) << reportFailure;

    // The canonical file comes first so the report box holds a report that the failing RF64 file
    // must leave in place.
    Browse(Canonical);
    const std::string report = Form->Memo1->Text();
    Browse(rf64);
    ASSERT_EQ(fake::ErrorBoxes().size(), 1u);
    EXPECT_EQ(fake::ErrorBoxes()[0].Message, reportFailure + "\nThe chunk map (Ctrl+M) explains this file.");
    EXPECT_EQ(Form->Edit1->Text(), rf64);
    EXPECT_EQ(Form->Memo1->Text(), report) << "the report box keeps the last report";
    EXPECT_TRUE(Item(0).Enabled());
    EXPECT_TRUE(fake::PressKeys(*Form, scCtrl | 'M'));
    EXPECT_TRUE(Map->Visible());
    // false because the report failed: no report's reading row, so the tree starts at RF64 and its
    // first child, ds64.
    ExpectShows(rf64, "rf64.wav - Chunk map", false);
    EXPECT_EQ(Map->TreeView1->Rows().at(0).Cells.at(1), "RF64");
    EXPECT_EQ(Map->TreeView1->Rows().at(1).Cells.at(1), "ds64");
    // Whether repair is offered is the map's decision; the main menu's item must agree with it.
    EXPECT_EQ(Item(2).Enabled(), Map->CanRepair()) << "the menu's repair follows the map's";

    fake::Choose(*fake::SystemMenuItems(*Form).at(0));  // a chunk selected shows its bytes, as for any file
    // Row 1 is ds64, the first child of the RF64 chunk, since no report row comes before it.
    fake::ClickRow(*Map->TreeView1, 1);
    EXPECT_EQ(Map->ByteView1->Lines(), ChunkBytesText(MapChunks(rf64).Chunks.at(0).Children.at(0)).Lines);

    Browse(Canonical);  // and the next file is reported as ever
    EXPECT_EQ(fake::ErrorBoxes().size(), 1u);
    EXPECT_EQ(Form->Memo1->Text(), report);
    ExpectShows(Canonical, "canonical.wav - Chunk map");
}

TEST_F(ChunkMapWindow, CopyPutsTheReportToolsLinesOnTheClipboard) {
    Browse(WithList);
    std::string expected;
    // The clipboard gets the map's lines, each ended by CRLF.
    for (const std::string& line : ChunkMapText(MapChunks(WithList))) expected += line + "\r\n";
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Copy(), expected);

    // A clipboard that cannot be opened surfaces as an error box with this exact message.
    fake::FailNextCopy();
    fake::Press(*Map->Button1);
    ASSERT_EQ(fake::ErrorBoxes().size(), 1u);
    EXPECT_EQ(fake::ErrorBoxes()[0].Message, "Cannot open clipboard: another program holds it open");
}

TEST_F(ChunkMapWindow, SelectingAFindingShowsItsWholeMessageAndSelectsItsChunk) {
    // RIFF (its size 1,200 too large) holding fmt, a LIST with an odd id inside, and data.
    const Bytes file = Riff(
        Join({Pcm(), Chunk("LIST", Join({TWavBytes().Id("INFO"), Chunk(" abc", TWavBytes().Id("Song"))})), Data(4)}),
        "WAVE", 1200);
    // fmt at 12 takes 24 bytes, LIST sits at 36 with INFO at 44, so the odd id's header lies at
    // 48; the size finding points at the RIFF size field at 4.
    const std::string path = Dir.Write("odd id in a list.wav", file);
    Browse(path);
    const TChunkMap map = MapChunks(path);
    ASSERT_EQ(Codes(map), "riff-size-larger@4 bad-chunk-id@48 ");
    const std::vector<TListRow> findings = Map->ListView1->Rows();
    // Clicking finding i should select the chunk at chunks[i].
    const struct {
        std::uint64_t offset;
        const char* id;
    } chunks[] = {{0, "RIFF"}, {48, " abc"}};
    // Each click shows the escaped message, selects the chunk's tree row, fills the byte pane
    // starting with the quoted id and grouped offset, and leaves the focus in the list.
    for (std::size_t i = 0; i < 2; ++i) {
        fake::ClickRow(*Map->ListView1, static_cast<int>(i));
        EXPECT_EQ(Map->Memo1->Text(), EscapeForTerminal(map.Findings[i].Message)) << "the whole message";
        const int row = RowOf(chunks[i].offset, chunks[i].id);
        EXPECT_EQ(Map->TreeView1->ItemIndex(), row) << i;
        EXPECT_EQ(fake::ShownSelection(*Map->TreeView1), row) << "the tree shows it selected";
        EXPECT_EQ(Map->ByteView1->Lines().at(0).rfind(
                      "\"" + std::string(chunks[i].id) + "\" at " + Grouped(chunks[i].offset) + ":", 0),
                  0u)
            << "and its bytes: " << Map->ByteView1->Lines().at(0);
        EXPECT_EQ(fake::Focused(*Map), Map->ListView1) << "the focus stays in the list";
    }
    // The rows saved before the clicks must still be there unchanged: selecting does not rebuild
    // the list.
    EXPECT_EQ(Map->ListView1->Rows().size(), findings.size());
    for (std::size_t i = 0; i < findings.size(); ++i)
        EXPECT_EQ(Map->ListView1->Rows()[i].Cells, findings[i].Cells) << "the list keeps its columns";
    // Row -1 clears the selection, which brings the memo's hint back.
    fake::ClickRow(*Map->ListView1, -1);
    EXPECT_EQ(Map->Memo1->Text(), "Select a finding to read its whole message here.");

    // A file with no chunks: its finding has none to select, and its bytes, escaped, stay so.
    const std::string ogg = Dir.Write(
        "ogg.wav", TWavBytes().Id("Og\x01S").Fill(20).U32(8000).Fill(4).U16(1).U16(8).Id("data").U32(0));
    // After the 4-byte id, 20 zeros put 8000 at 24, the two U16s at 32 and 34 and "data" at 36,
    // the canonical header's places for rate, align, bits and data, so no error box appears while
    // the walk finds no RIFF.
    Browse(ogg);
    ASSERT_EQ(Map->ListView1->Rows().at(0).Cells.at(1), "not-riff");
    fake::ClickRow(*Map->ListView1, 0);
    EXPECT_EQ(Map->Memo1->Text(), "the file begins with \"Og\\x01S\", not RIFF, RF64, BW64 or Wave64");
    // With no chunks there is no row to select, so the tree stays at -1.
    EXPECT_EQ(Map->TreeView1->ItemIndex(), -1);
    EXPECT_TRUE(fake::ErrorBoxes().empty());
}

TEST_F(ChunkMapWindow, SelectingAChunkShowsItsHeaderAndFirstBytesWithTheIdAndSizeMarked) {
    Browse(Canonical);
    fake::ClickRow(*Map->TreeView1, RowOf(12, "fmt "));
    // The 16-byte body fits whole: the dump starts at 0x0C with the id, size 16, tag 1, 2
    // channels, 44,100 and 176,400, little-endian.
    EXPECT_EQ(Map->ByteView1->Lines(),
              (std::vector<std::string>{
                  "\"fmt \" at 12: a header of 8 bytes and a body of 16 bytes, all of it shown.",
                  "Id: bytes 12-15, \"fmt \".  Size: bytes 16-19, 16.",
                  "",
                  "0000000C  66 6D 74 20 10 00 00 00  01 00 02 00 44 AC 00 00  fmt ........D...",
                  "0000001C  10 B1 02 00 04 00 10 00                           ........",
              }));
    // The id takes the highlight style and the size the other, both in the words and in the dump's
    // hex and character columns.
    EXPECT_EQ(Marked(), (std::vector<std::string>{"1:Id: bytes 12-15, \"fmt \"./H", "1:Size: bytes 16-19, 16./A",
                                                  "3:66 6D 74 20/H", "3:fmt /H", "3:10 00 00 00/A", "3:..../A"}));

    fake::ClickRow(*Map->TreeView1, RowOf(0, "RIFF"));
    EXPECT_EQ(Map->ByteView1->Lines().at(0),
              "\"RIFF\" at 0: a header of 8 bytes and a body of 1,764,036 bytes, of which the first 256 are shown.");
    EXPECT_EQ(Map->ByteView1->Lines().at(2), "List type: bytes 8-11, \"WAVE\".");
    // Four lines of text, then the dump: 8 header bytes and the first 256 of the body make 264,
    // 16.5 lines rounded up to 17.
    EXPECT_EQ(Map->ByteView1->Lines().size(), 4u + 17) << "264 bytes: 17 lines of 16";
    // The list type is a third marked field, in the words and at bytes 8-11 of the dump.
    EXPECT_EQ(Marked().at(2), "2:List type: bytes 8-11, \"WAVE\"./H");
    EXPECT_EQ(Marked().at(3), "4:52 49 46 46/H");
    EXPECT_EQ(Marked().at(7), "4:57 41 56 45/H");
    EXPECT_EQ(Marked().at(8), "4:WAVE/H");

    // The bytes are the analysis' own: the file is not read again.
    const std::string cut = Dir.Write("cut.wav", [] {
        // Pcm and a 400-byte data chunk cut to 100 bytes: data's body starts at 44, so the file
        // holds 56 of its bytes, the last dump line starting at 0x54 = 84.
        Bytes b = Riff(Join({Pcm(), Data(400)}));
        b.resize(100);
        return b;
    }());
    Browse(cut);
    // The file is deleted before the click, so the bytes shown must come from the analysis kept in
    // memory.
    std::filesystem::remove(cut);
    fake::ClickRow(*Map->TreeView1, RowOf(36, "data"));
    EXPECT_EQ(Map->ByteView1->Lines().at(0),
              "\"data\" at 36: a header of 8 bytes and a body of 400 bytes, of which the file holds 56; 56 shown.");
    EXPECT_EQ(Map->ByteView1->Lines().back(),
              "00000054  11 11 11 11 11 11 11 11  11 11 11 11 11 11 11 11  ................");
    EXPECT_TRUE(fake::ErrorBoxes().empty());
}

TEST_F(ChunkMapWindow, MetadataFieldsAreRowsUnderTheirChunk) {
    // A 602-byte bext body: description at 0, originator at 256 and version at 346, as in the EBU
    // broadcast extension layout.
    Bytes bext(602, 0);
    const std::string description = "Take one", originator = "Recorder X";
    std::copy(description.begin(), description.end(), bext.begin());
    std::copy(originator.begin(), originator.end(), bext.begin() + 256);
    bext[346] = 1;  // version 1
    // "ハーバー" in Shift_JIS, named so by a CSET chunk.
    const Bytes title = {0x83, 0x6E, 0x81, 0x5B, 0x83, 0x6F, 0x81, 0x5B, 0};
    // Offsets: fmt 12, bext 36 (610 bytes with header), CSET 646, data 662, LIST 674 with INAM at
    // 686 after INFO; the 9-byte title gets a pad byte.
    const Bytes file = Riff(
        Join({Pcm(), Chunk("bext", bext), Chunk("CSET", TWavBytes().U16(932).U16(81).U16(17).U16(0)), Data(4),
              Chunk("LIST", Join({TWavBytes().Id("INFO"), Chunk("INAM", title)}))}));
    const std::string path = Dir.Write("broadcast.wav", file);
    Browse(path);
    ExpectShows(path, "broadcast.wav - Chunk map");
    const std::vector<TListRow>& rows = Map->TreeView1->Rows();
    const int chunkRow = RowOf(36, "bext");
    // The first field row sits one level under the bext row.
    const TListRow& first = rows.at(static_cast<std::size_t>(chunkRow) + 1);
    EXPECT_EQ(first.Indent, rows.at(static_cast<std::size_t>(chunkRow)).Indent + 1);
    EXPECT_EQ(first.Cells, (std::vector<std::string>{"", "", "", "description: Take one"}));
    EXPECT_EQ(rows.at(static_cast<std::size_t>(chunkRow) + 2).Cells.at(3), "originator: Recorder X");
    // The title's bytes are read in the code page that CSET gives, 932, and the row names it after
    // the text.
    EXPECT_EQ(rows.at(static_cast<std::size_t>(RowOf(686, "INAM"))).Cells.at(3),
              "title: \"\xE3\x83\x8F\xE3\x83\xBC\xE3\x83\x90\xE3\x83\xBC\" (CP932)");
    // A field's row stands for its chunk: its bytes are the chunk's.
    fake::ClickRow(*Map->TreeView1, chunkRow + 2);
    EXPECT_EQ(Map->ByteView1->Lines().at(0).rfind("\"bext\" at 36:", 0), 0u) << Map->ByteView1->Lines().at(0);
    // And a finding about the chunk selects the chunk's own row, not a field's.
    ASSERT_EQ(Map->ListView1->Rows().at(0).Cells.at(1), "chunks-after-data");
    fake::ClickRow(*Map->ListView1, 0);
    // The LIST after the data draws the first finding, and clicking it selects the LIST row at
    // 674.
    EXPECT_EQ(Map->TreeView1->ItemIndex(), RowOf(674, "LIST"));
}

TEST_F(ChunkMapWindow, TheMenuAddsTheBroadcastRulesFindingsAsTheReportToolDoes) {
    Bytes bext(602, 0);
    // 320 is bext's origination date field; a lone '6' does not match the EBU date form.
    bext[320] = '6';  // an origination date not in EBU's form
    const std::string path = Dir.Write("rules.wav", Riff(Join({Pcm(), Chunk("bext", bext), Data(4)})));
    Browse(path);
    // The rows with a code: a list without findings holds one row that says so.
    const auto findingRows = [&] {
        return std::count_if(Map->ListView1->Rows().begin(), Map->ListView1->Rows().end(),
                             [](const TListRow& row) { return !row.Cells.at(1).empty(); });
    };
    // Rows with a code are findings; the placeholder row has an empty code cell and is not
    // counted.
    const std::ptrdiff_t walkFindings = findingRows();
    TPopupMenu* menu = fake::RightClickMenu(*Map);
    ASSERT_NE(menu, nullptr);
    // Item 2 chooses EBU; items 3 and 1 are used below as FADGI and none.
    EXPECT_EQ(menu->Items().at(2)->Caption(), "Broadcast rules: EBU Tech 3285");
    menu->Items().at(2)->Click();
    std::vector<std::string> codes;
    for (const TListRow& row : Map->ListView1->Rows()) codes.push_back(row.Cells.at(1));
    // The EBU rules add exactly two findings here: the date form and the time form.
    EXPECT_EQ(findingRows(), walkFindings + 2) << ::testing::PrintToString(codes);
    EXPECT_NE(std::find(codes.begin(), codes.end(), "ebu-date-form"), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), "ebu-time-form"), codes.end());
    // The copy is what the report tool prints with --rules ebu.
    TChunkMap expected = MapChunks(path);
    // The same rule findings added to a fresh walk, so MapText must equal what ChunkMapText prints
    // for it.
    expected.Findings = WithRuleFindings(expected.Findings, expected.Metadata.get(), TRuleSet::Ebu);
    EXPECT_EQ(Map->MapText(), ChunkMapText(expected));
    // The choice stays for the next file, and "none" takes the rules' findings away.
    menu->Items().at(3)->Click();
    // Browsing again keeps the chosen rule set.
    Browse(path);
    EXPECT_EQ(Map->Rules(), TRuleSet::Fadgi);
    EXPECT_GT(findingRows(), walkFindings);
    // Item 1 drops the rules, so the count falls back to the walk's.
    menu->Items().at(1)->Click();
    EXPECT_EQ(findingRows(), walkFindings);
}

TEST_F(ChunkMapWindow, ChunksPastTheFirst4096ShowTheirPlaceButNoBytes) {
    TWavBytes chunks;
    chunks.Raw(Pcm()).Raw(Data(4));
    // 4,100 empty JUNK chunks after fmt and data push the last chunks past the 4,096 whose bytes
    // the map keeps.
    for (int i = 0; i < 4100; ++i) chunks.Raw(Chunk("JUNK", {}));
    Browse(Dir.Write("many.wav", Riff(chunks)));
    // The last row is the last JUNK chunk, beyond the kept ones.
    const int last = static_cast<int>(Map->TreeView1->Rows().size()) - 1;
    fake::ClickRow(*Map->TreeView1, last);
    EXPECT_EQ(
        Map->ByteView1->Lines().at(0),
        "\"JUNK\" at " + Map->TreeView1->Rows().back().Cells[0] +
            ": a header of 8 bytes and a body of 0 bytes. The map keeps the bytes of its first 4,096 chunks only.");
    EXPECT_EQ(Map->ByteView1->Lines().size(), 2u) << "no dump";
    // Row 0 is the report's reading, so row 4,096 is the 4,096th chunk counting RIFF, still kept;
    // past the 10-character offset, 23 characters cover its 8 header bytes.
    fake::ClickRow(*Map->TreeView1, 4096);  // the 4,096th chunk, after the report's row
    EXPECT_EQ(Map->ByteView1->Lines().back().substr(10, 23), "4A 55 4E 4B 00 00 00 00");
}

TEST_F(ChunkMapWindow, TheReportsReadingShowsWhereEachOfTheTwentyLinesComesFrom) {
    // Data at 38 rather than 36 shows that the report reads the data header where the data loc
    // points.
    Browse(Dir.Write("data at 38.wav", Fmt18ThenData()));
    ASSERT_EQ(Map->TreeView1->Rows().at(0).Cells.at(3), "Report's reading");
    fake::ClickRow(*Map->TreeView1, 0);
    const std::vector<std::string>& lines = Map->ByteView1->Lines();
    // Six lines of heading and dump, then four per report line: blank, the line, its field's name,
    // its working.
    ASSERT_GE(lines.size(), 6u + 4 * 20);
    EXPECT_EQ(lines[0],
              "The report's reading: its twenty lines come from the first 36 bytes and the 8 at the data loc, 38.");
    EXPECT_EQ(lines[2].substr(0, 10), "00000000  ");
    EXPECT_EQ(lines[5].substr(0, 10), "00000026  ") << "the 8 bytes at the data loc, where they are";
    const Bytes file = Fmt18ThenData();
    TBytesStream stream(file);
    // Analyze and ReadReportFields on the same bytes give the lines and workings that the pane
    // must show.
    const TAnalysis report = Analyze(stream);
    const std::vector<TFieldReading> readings = ReadReportFields(report);
    for (std::size_t i = 0; i < 20; ++i) {
        const std::size_t at = 6 + 4 * i;
        EXPECT_EQ(lines[at], "");
        EXPECT_EQ(lines[at + 1], "Line " + std::to_string(i + 1) + ": " + report.Lines[i]);
        EXPECT_EQ(lines[at + 2], std::string("  ") + readings[i].Field->Name);
        EXPECT_EQ(lines[at + 3], "  " + readings[i].Working);
    }
    // Each field is marked in the dump, its neighbours in the other style, and its bytes in
    // the words below in the same style as in the dump.
    const std::vector<std::string> marked = Marked();
    ASSERT_GE(marked.size(), 2u);
    EXPECT_EQ(marked[0], "2:52 49 46 46/H");
    EXPECT_EQ(marked[1], "2:RIFF/H");
    // Only the dump lines and the hex columns count: from column 60 on the dump holds the
    // characters.
    std::string styles;
    for (const TTextMark& m : Map->ByteView1->Marks())
        if (m.Line >= 2 && m.Line <= 5 && m.Column < 60) styles += m.Style == TMarkStyle::Highlight ? 'H' : 'A';
    EXPECT_EQ(styles, "HAHAHAHAHAHAH") << "the thirteen fields' hex, each in the other style from the one before";
    const auto has = [&](const std::string& mark) {
        return std::find(marked.begin(), marked.end(), mark) != marked.end();
    };
    const auto working = [](int line) { return std::to_string(6 + 4 * (line - 1) + 3) + ":"; };
    EXPECT_TRUE(has("3:01 00/A")) << "the format id, the sixth field";
    EXPECT_TRUE(has(working(6) + "bytes 20-21: 01 00/A")) << "line 6's working";
    EXPECT_TRUE(has("5:64 61 74 61/A")) << "the data id, the twelfth";
    EXPECT_TRUE(has(working(12) + "bytes 38-41, at the data loc: 64 61 74 61/A"));
    for (const TTextMark& m : Map->ByteView1->Marks())
        EXPECT_NE(std::to_string(m.Line) + ":", working(16)) << "a derived line has no bytes to mark";
}

TEST_F(ChunkMapWindow, TabMovesThroughTheTreeTheBytesTheFindingsTheMessageAndCopy) {
    // Tab from the start goes tree, bytes, findings, message, Copy, then wraps back to the tree.
    for (TWinControl* expected : std::vector<TWinControl*>{Map->TreeView1, Map->ByteView1, Map->ListView1, Map->Memo1,
                                                           Map->Button1, Map->TreeView1}) {
        fake::PressTab(*Map);
        EXPECT_EQ(fake::Focused(*Map), expected) << expected->Name();
    }
    // Shift+Tab walks the same ring backwards from the tree.
    for (TWinControl* expected :
         std::vector<TWinControl*>{Map->Button1, Map->Memo1, Map->ListView1, Map->ByteView1, Map->TreeView1}) {
        fake::PressTab(*Map, true);
        EXPECT_EQ(fake::Focused(*Map), expected) << "Shift+Tab: " << expected->Name();
    }
}

TEST_F(ChunkMapWindow, CopyTakesThePaneThatHadTheFocusElseTheMap) {
    Browse(Canonical);
    std::string map;
    for (const std::string& line : ChunkMapText(MapChunks(Canonical))) map += line + "\r\n";
    TPopupMenu* menu = fake::RightClickMenu(*Map);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->Items().size(), 4u) << "Copy, then the three choices of broadcast rules";
    EXPECT_EQ(menu->Items()[0]->Caption(), "Copy");
    EXPECT_EQ(ShortCutToText(menu->Items()[0]->ShortCut()), "Ctrl+C");

    // Clicking a tree row gives the tree the focus, and Copy then takes the whole map, not the
    // chunk's bytes.
    fake::ClickRow(*Map->TreeView1, RowOf(36, "data"));
    EXPECT_EQ(Copy(), map) << "the tree had the focus";
    std::string bytes;
    for (const std::string& line : Map->ByteView1->Lines()) bytes += line + "\r\n";
    fake::Focus(*Map->ByteView1);
    EXPECT_EQ(Copy(), bytes) << "the byte pane had the focus";
    // After fake::Reset, Ctrl+C on the map must itself put the byte pane's lines on the clipboard.
    fake::Reset();
    EXPECT_TRUE(fake::PressKeys(*Map, scCtrl | 'C'));
    EXPECT_EQ(fake::ClipboardText().value_or(""), bytes) << "Ctrl+C too";
    // Pressing Copy moves the focus to the button; the pane focused before it is the one copied.
    fake::Focus(*Map->Button1);
    EXPECT_EQ(Copy(), bytes) << "the click on Copy took the focus: the pane is still the one";

    fake::Focus(*Map->Memo1);
    EXPECT_EQ(Copy(), map) << "the message pane shows no finding yet";
    Browse(Trailing);
    std::string trailing;
    for (const std::string& line : ChunkMapText(MapChunks(Trailing))) trailing += line + "\r\n";
    // With a finding clicked the list has the focus and copies the map, while the memo now holds
    // that finding's message.
    fake::ClickRow(*Map->ListView1, 0);
    EXPECT_EQ(Copy(), trailing) << "the findings list had the focus";
    fake::Focus(*Map->Memo1);
    EXPECT_EQ(Copy(), Map->Memo1->Text() + "\r\n") << "the message pane had the focus";
    fake::PressTab(*Map);
    ASSERT_EQ(fake::Focused(*Map), Map->Button1);
    EXPECT_EQ(Copy(), Map->Memo1->Text() + "\r\n") << "and Tab went on to Copy";
    EXPECT_EQ(Map->Memo1->Text(), EscapeForTerminal(MapChunks(Trailing).Findings.at(0).Message));
}

TEST_F(ChunkMapWindow, ClosingItLeavesTheMainWindowAndTheMainWindowTakesItAlong) {
    Browse(Canonical);
    const std::string report = Form->Memo1->Text();
    fake::Choose(Item(0));
    fake::Close(*Map);
    EXPECT_FALSE(Map->Visible());
    // Closing the map leaves the main window's file and report as they were.
    EXPECT_EQ(Form->Edit1->Text(), Canonical);
    EXPECT_EQ(Form->Memo1->Text(), report);
    EXPECT_TRUE(fake::ErrorBoxes().empty());

    delete Form;
    // Form is cleared so TearDown's delete does nothing; deleting the main window must also clear
    // Form2.
    Form = nullptr;
    Form1 = nullptr;
    EXPECT_EQ(Form2, nullptr) << "the chunk map window went with the main window";
}

TEST_F(ChunkMapWindow, TheTreeAndTheListFollowTheWindowsSize) {
    const auto bounds = [](const TControl* c) {
        const TBounds& b = c->Bounds();
        return std::vector<int>{b.Left, b.Top, b.Width, b.Height};
    };
    // The design layout: a 584-wide column 8 from each side, with tree, byte pane, findings and
    // message stacked and Copy at the bottom right.
    EXPECT_EQ(bounds(Map->TreeView1), (std::vector<int>{8, 28, 584, 168}));
    EXPECT_EQ(bounds(Map->ByteView1), (std::vector<int>{8, 202, 584, 195})) << "below the tree";
    EXPECT_EQ(bounds(Map->ListView1), (std::vector<int>{8, 403, 584, 90}));
    EXPECT_EQ(bounds(Map->Memo1), (std::vector<int>{8, 497, 584, 44})) << "below the findings";
    EXPECT_EQ(bounds(Map->Button1), (std::vector<int>{517, 547, 75, 25}));
    // 100 wider and 60 taller: every width grows by 100, only the byte pane grows by 60,
    // everything below it moves down 60 and Copy moves right by 100.
    Map->Resize(Map->ClientWidth() + 100, Map->ClientHeight() + 60);
    EXPECT_EQ(bounds(Map->Label1), (std::vector<int>{8, 8, 684, 14}));
    EXPECT_EQ(bounds(Map->TreeView1), (std::vector<int>{8, 28, 684, 168}));
    EXPECT_EQ(bounds(Map->ByteView1), (std::vector<int>{8, 202, 684, 255})) << "the byte pane takes the height";
    EXPECT_EQ(bounds(Map->ListView1), (std::vector<int>{8, 463, 684, 90}));
    EXPECT_EQ(bounds(Map->Memo1), (std::vector<int>{8, 557, 684, 44}));
    EXPECT_EQ(bounds(Map->Button1), (std::vector<int>{617, 607, 75, 25}));
    Map->Resize(100, 100);  // smaller than the design: nothing gets a negative size
    // The byte pane's height stops at 0, and the widths at 100 - 16 = 84.
    EXPECT_EQ(bounds(Map->ByteView1)[3], 0);
    EXPECT_EQ(bounds(Map->ByteView1)[2], 84);
    EXPECT_EQ(bounds(Map->TreeView1)[2], 84);
}

}  // namespace
}  // namespace sondrel::test
