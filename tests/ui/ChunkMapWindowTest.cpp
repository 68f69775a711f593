// The chunk map window and the main window's way to it, over the backend without a window
// system: the menus, the map following the analyses, the copy, closing.
#include <gtest/gtest.h>

#include "analysis/ChunkMap.h"
#include "analysis/ChunkMapLayout.h"
#include "analysis/NumberText.h"
#include "analysis/TerminalEscape.h"
#include "framework/fake/FakeBackend.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

namespace sondrel::test {
namespace {

// The rows a tree of chunks shows: depth and cells, in depth-first order, in the words of
// `sondrel-report --chunks`.
void Flatten(const std::vector<TChunkNode>& chunks, int depth, std::vector<TListRow>& rows) {
    for (const TChunkNode& c : chunks) {
        rows.push_back({depth, TItemIcon::None,
                        {Grouped(c.Offset), EscapeForTerminal(c.Id), Grouped(c.Size),
                         EscapeForTerminal(MapSummary(c.Summary, c.OutsideRiff))}});
        Flatten(c.Children, depth + 1, rows);
    }
}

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
        delete Form;
        Form1 = nullptr;
    }

    void Browse(const std::string& path) {
        fake::AnswerNextDialog(path);
        fake::Press(*Form->Button1);
    }
    TMenuItem& Item(std::size_t index) { return *fake::RightClickMenu(*Form)->Items().at(index); }
    std::string Copy() {
        fake::Press(*Map->Button1);
        return fake::ClipboardText().value_or("<nothing copied>");
    }
    // What the window shows for the file at path: the tree, the findings, the title.
    void ExpectShows(const std::string& path, const std::string& title) {
        const TChunkMap map = MapChunks(path);
        std::vector<TListRow> tree;
        Flatten(map.Chunks, 0, tree);
        EXPECT_EQ(CellsOf(Map->TreeView1->Rows()), CellsOf(tree)) << path;
        ASSERT_EQ(Map->ListView1->Rows().size(), map.Findings.size()) << path;
        for (std::size_t i = 0; i < map.Findings.size(); ++i) {
            const TFinding& f = map.Findings[i];
            const TListRow& row = Map->ListView1->Rows()[i];
            EXPECT_EQ(row.Cells, (std::vector<std::string>{SeverityName(f.Severity), f.Code, Grouped(f.Offset),
                                                           EscapeForTerminal(f.Message)}));
            EXPECT_EQ(row.Icon, f.Severity == TSeverity::Error     ? TItemIcon::Error
                                : f.Severity == TSeverity::Warning ? TItemIcon::Warning
                                                                   : TItemIcon::Information);
        }
        EXPECT_EQ(fake::ShownCaption(*Map), title);
        EXPECT_EQ(Map->Label1->Caption(), path);
        EXPECT_EQ(Map->MapText(), ChunkMapText(map));
    }

    TForm1* Form = nullptr;
    TForm2* Map = nullptr;
    TTempDir Dir;
    std::string Canonical = Dir.Write("canonical.wav", CanonicalWav());
    std::string WithList = Dir.Write("list chunk.wav", ListChunkThenData());
    std::string Trailing = Dir.Write("trailing.wav", CanonicalWavWithTrailingBytes(10));
};

TEST_F(ChunkMapWindow, TheRightClickMenuTheSystemMenuAndTheShortcutOpenIt) {
    TPopupMenu* menu = fake::RightClickMenu(*Form);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->Items().size(), 2u);
    EXPECT_EQ(Item(0).Caption(), "Chunk map...");
    EXPECT_EQ(ShortCutToText(Item(0).ShortCut()), "Ctrl+M");
    EXPECT_EQ(Item(1).Caption(), "About Sondrel...");
    EXPECT_EQ(Item(1).ShortCut(), 0);
    EXPECT_EQ(fake::SystemMenuItems(*Form), menu->Items()) << "the system menu has the same two items";
    EXPECT_FALSE(Map->Visible()) << "hidden until asked for";

    fake::Choose(Item(0));
    EXPECT_TRUE(Map->Visible());
    EXPECT_EQ(fake::PlacedBeside(*Map), Form->Handle());

    fake::Close(*Map);
    EXPECT_FALSE(Map->Visible());
    EXPECT_TRUE(fake::PressKeys(*Form, scCtrl | 'M'));
    EXPECT_TRUE(Map->Visible()) << "the shortcut opens it again";
    fake::Close(*Map);
    fake::Choose(*fake::SystemMenuItems(*Form).at(0));
    EXPECT_TRUE(Map->Visible()) << "and so does the system menu";

    for (const TShortCut other : {TShortCut('M'), TShortCut(scCtrl | scShift | 'M'), TShortCut(scCtrl | 'N')})
        EXPECT_FALSE(fake::PressKeys(*Form, other)) << ShortCutToText(other);
    EXPECT_TRUE(fake::ErrorBoxes().empty());
}

TEST_F(ChunkMapWindow, AboutNamesTheProgramItsVersionAndTheBuild) {
    fake::Choose(Item(1));
    ASSERT_EQ(fake::MessageBoxes().size(), 1u);
    EXPECT_EQ(fake::MessageBoxes()[0].Title, "About Sondrel");
    EXPECT_EQ(fake::MessageBoxes()[0].Message,
              "Sondrel 1.01\nA small, fast and exact WAV header viewer.\nBuild: the test backend");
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
    EXPECT_EQ(Copy(), "");
}

TEST_F(ChunkMapWindow, ItFollowsEveryAnalysisAndKeepsItsMapWhenOneFails) {
    Browse(WithList);
    ExpectShows(WithList, "list chunk.wav - Chunk map");
    bool nested = false;
    for (const TListRow& row : Map->TreeView1->Rows()) nested = nested || row.Indent > 0;
    EXPECT_TRUE(nested) << "a LIST's sub-chunks sit under it";

    fake::DropFiles(*Form, {Trailing});
    ExpectShows(Trailing, "trailing.wav - Chunk map");

    Bytes zeroAlign = CanonicalWav();
    zeroAlign[32] = 0;
    const std::string zero = Dir.Write("zero align.wav", zeroAlign);
    for (const std::string& failing : {(Dir.Path() / "missing.wav").string(), zero, Dir.Path().string()}) {
        const std::size_t boxes = fake::ErrorBoxes().size();
        Browse(failing);
        EXPECT_EQ(fake::ErrorBoxes().size(), boxes + 1) << failing;
        ExpectShows(Trailing, "trailing.wav - Chunk map");
    }

    fake::Choose(Item(0));  // opened late, it shows the last file analysed
    Browse(Canonical);
    ExpectShows(Canonical, "canonical.wav - Chunk map");
}

TEST_F(ChunkMapWindow, CopyPutsTheReportToolsLinesOnTheClipboard) {
    Browse(WithList);
    std::string expected;
    for (const std::string& line : ChunkMapText(MapChunks(WithList))) expected += line + "\r\n";
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Copy(), expected);

    fake::FailNextCopy();
    fake::Press(*Map->Button1);
    ASSERT_EQ(fake::ErrorBoxes().size(), 1u);
    EXPECT_EQ(fake::ErrorBoxes()[0].Message, "Cannot open clipboard: another program holds it open");
}

TEST_F(ChunkMapWindow, ClosingItLeavesTheMainWindowAndTheMainWindowTakesItAlong) {
    Browse(Canonical);
    const std::string report = Form->Memo1->Text();
    fake::Choose(Item(0));
    fake::Close(*Map);
    EXPECT_FALSE(Map->Visible());
    EXPECT_EQ(Form->Edit1->Text(), Canonical);
    EXPECT_EQ(Form->Memo1->Text(), report);
    EXPECT_TRUE(fake::ErrorBoxes().empty());

    delete Form;
    Form = nullptr;
    Form1 = nullptr;
    EXPECT_EQ(Form2, nullptr) << "the chunk map window went with the main window";
}

TEST_F(ChunkMapWindow, TheTreeAndTheListFollowTheWindowsSize) {
    const auto bounds = [](const TControl* c) {
        const TBounds& b = c->Bounds();
        return std::vector<int>{b.Left, b.Top, b.Width, b.Height};
    };
    Map->Resize(Map->ClientWidth() + 100, Map->ClientHeight() + 60);
    EXPECT_EQ(bounds(Map->Label1), (std::vector<int>{8, 8, 644, 14}));
    EXPECT_EQ(bounds(Map->TreeView1), (std::vector<int>{8, 28, 644, 296}));
    EXPECT_EQ(bounds(Map->ListView1), (std::vector<int>{8, 330, 644, 110}));
    EXPECT_EQ(bounds(Map->Button1), (std::vector<int>{577, 447, 75, 25}));
    Map->Resize(100, 100);  // smaller than the design: nothing gets a negative size
    EXPECT_EQ(bounds(Map->TreeView1)[3], 0);
    EXPECT_EQ(bounds(Map->TreeView1)[2], 84);
}

}  // namespace
}  // namespace sondrel::test
