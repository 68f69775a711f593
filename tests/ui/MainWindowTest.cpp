// The main window's start-up and commands, over the backend without a window system.
#include <gtest/gtest.h>

#include "framework/fake/FakeBackend.h"
#include "tests/support/CanonicalReport.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"
#include "ui/Unit1.h"

namespace sondrel::test {
namespace {

// The expected report for the canonical fixture is built once, and every test that compares the
// whole report box uses it.
const std::string kCanonicalReportText = ReportText(CanonicalReportLines());

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The backend is reset before the form exists, so nothing recorded in an earlier test
        // carries over, such as error boxes or dialog calls; the empty-error-box assertion below
        // depends on this.
        fake::Reset();
        Application->SetTitle("Sondrel");
        Application->CreateForm(Form1);  // FormCreate reaches the form through Form1
        Form = Form1;
        // These are assertions rather than expectations, so a form that failed to build, or an
        // error box raised during start-up, stops the test before its body runs.
        ASSERT_NE(Form, nullptr);
        ASSERT_TRUE(fake::ErrorBoxes().empty());
    }
    void TearDown() override {
        // The form is deleted and the global Form1 is cleared, so the next SetUp's CreateForm
        // never meets a pointer to a deleted form.
        delete Form;
        Form1 = nullptr;
    }

    // The answer is queued before Button1 is pressed because the dialog takes it when it opens;
    // std::nullopt plays a cancelled dialog.
    void Browse(std::optional<std::string> answer) {
        fake::AnswerNextDialog(std::move(answer));
        fake::Press(*Form->Button1);
    }
    std::string Copy() {
        fake::Press(*Form->Button2);
        return fake::ClipboardText().value_or("<nothing copied>");
    }

    TForm1* Form = nullptr;
    // Dir is declared before Canonical and Trailing, so it already exists when their initialisers
    // write into it; Trailing carries 10 extra bytes after the canonical data.
    TTempDir Dir;
    std::string Canonical = Dir.Write("canonical.wav", CanonicalWav());
    std::string Trailing = Dir.Write("trailing bytes.wav", CanonicalWavWithTrailingBytes(10));
};

TEST_F(MainWindow, StartsWithEmptyBoxesAndTakesDrops) {
    EXPECT_EQ(Form->Edit1->Text(), "");
    EXPECT_EQ(Form->Memo1->Text(), "");
    EXPECT_TRUE(fake::AcceptsDrops(*Form));
    EXPECT_EQ(Form->Caption(), "Sondrel v1.01");
    EXPECT_EQ(Form->BorderStyle(), TFormBorderStyle::bsDialog);
    EXPECT_EQ(Form->Position(), TPosition::poDesktopCenter);
    EXPECT_EQ(Form->ClientWidth(), 327);
    EXPECT_EQ(Form->ClientHeight(), 356);
    EXPECT_EQ(Form->Font().Name, "ＭＳ Ｐゴシック");
    EXPECT_EQ(Form->Font().Charset, SHIFTJIS_CHARSET);
    EXPECT_EQ(Form->Font().Height, -12);
    EXPECT_EQ(Form->Button1->Caption(), "WAVE 参照");
    EXPECT_EQ(Form->Button2->Caption(), "クリップボード");
    EXPECT_TRUE(Form->Memo1->WordWrap());
    EXPECT_EQ(Form->Memo1->ScrollBars(), TScrollStyle::ssNone);

    // Each row gives a control's bounds as Left, Top, Width, Height and its tab order; Label1's -1
    // is never compared, because only a TWinControl has a tab order.
    struct {
        TControl* control;
        TBounds bounds;
        int tabOrder;
    } const layout[] = {
        {Form->Edit1, {8, 16, 241, 20}, 0},      {Form->Button1, {248, 16, 75, 25}, 1},
        {Form->Memo1, {8, 48, 241, 281}, 2},     {Form->Button2, {248, 56, 75, 25}, 3},
        {Form->Label1, {192, 336, 124, 12}, -1},
    };
    for (const auto& row : layout) {
        const TBounds& b = row.control->Bounds();
        // std::tie compares all four fields in one expectation, and the streamed control name
        // identifies which row failed.
        EXPECT_EQ(std::tie(b.Left, b.Top, b.Width, b.Height),
                  std::tie(row.bounds.Left, row.bounds.Top, row.bounds.Width, row.bounds.Height))
            << row.control->Name();
        if (auto* win = dynamic_cast<TWinControl*>(row.control)) {
            EXPECT_EQ(win->TabOrder(), row.tabOrder) << row.control->Name();
        }
    }
}

TEST_F(MainWindow, BrowseShowsTheReportAndRemembersTheFile) {
    Browse(Canonical);
    EXPECT_EQ(Form->Edit1->Text(), Canonical);
    EXPECT_EQ(Form->Memo1->Text(), kCanonicalReportText);

    Browse(std::nullopt);  // cancelled: nothing changes
    EXPECT_EQ(Form->Edit1->Text(), Canonical);
    EXPECT_EQ(Form->Memo1->Text(), kCanonicalReportText);

    // The cancelled browse still opened the dialog, so there are two calls, and the second one
    // starts on the file chosen by the first.
    ASSERT_EQ(fake::DialogCalls().size(), 2u);
    EXPECT_EQ(fake::DialogCalls()[0].Filter, "Wav(*.wav)|*.wav");
    EXPECT_EQ(fake::DialogCalls()[0].InitialFileName, "");
    EXPECT_EQ(fake::DialogCalls()[1].InitialFileName, Canonical) << "the second browse opens on the first file";
    EXPECT_TRUE(fake::ErrorBoxes().empty());
}

TEST_F(MainWindow, DropAnalysesOnlyTheFirstFile) {
    // Only Trailing is analysed, and its 10 extra bytes show in the report; the later paths are
    // ignored, including the missing one, as the empty error list shows.
    fake::DropFiles(*Form, {Trailing, Canonical, "/no/such/file.wav"});
    EXPECT_EQ(Form->Edit1->Text(), Trailing);
    EXPECT_NE(Form->Memo1->Text().find("10Byte (matsubi size)\r\n"), std::string::npos);
    EXPECT_TRUE(fake::ErrorBoxes().empty());

    fake::DropFiles(*Form, {});  // a drop with no file changes nothing
    EXPECT_EQ(Form->Edit1->Text(), Trailing);
    EXPECT_TRUE(fake::ErrorBoxes().empty());
}

TEST_F(MainWindow, APathTooLongForTheDropBufferIsNeverCutShort) {
    Browse(Canonical);
    // The leading slash plus 259 letters makes 260 characters, the most a drop takes; one more
    // letter is refused with an error box before any analysis, so both boxes keep the canonical
    // result.
    const std::string fits = "/" + std::string(259, 'a');  // 260 characters
    const std::string tooLong = fits + "b";                // 261
    fake::DropFiles(*Form, {tooLong});
    ASSERT_EQ(fake::ErrorBoxes().size(), 1u);
    EXPECT_EQ(fake::ErrorBoxes()[0].Message,
              tooLong + ": the dropped path is too long: 261 characters, at most 260 are taken");
    EXPECT_EQ(Form->Edit1->Text(), Canonical);
    EXPECT_EQ(Form->Memo1->Text(), kCanonicalReportText);

    fake::DropFiles(*Form, {fits});  // fits: analysed, and fails only because it is missing
    EXPECT_EQ(Form->Edit1->Text(), fits);
    ASSERT_EQ(fake::ErrorBoxes().size(), 2u);
    // rfind with a start of 0 is a prefix test: after the fixed text comes the system's own
    // reason, which the test does not fix.
    EXPECT_EQ(fake::ErrorBoxes()[1].Message.rfind(fits + ": cannot open the file: ", 0), 0u);
}

TEST_F(MainWindow, FailuresShowTheErrorBoxAndKeepThePreviousReport) {
    Browse(Canonical);
    Bytes zeroAlign = CanonicalWav();
    // Offset 32 of the canonical header is the block align; with it cleared, the expected message
    // reports a division by zero on a block size of 0.
    zeroAlign[32] = 0;
    const std::string zero = Dir.Write("zero align.wav", zeroAlign);
    // This path is never written, so opening it fails and the system's reason is appended; that is
    // why its case compares only the message's beginning.
    const std::string missing = (Dir.Path() / "missing.wav").string();
    struct {
        std::string path;
        std::string message;
        bool whole;  // false: the message begins so, and the system's own reason follows
    } const cases[] = {
        {missing, missing + ": cannot open the file: ", false},
        {zero,
         zero + ": floating-point division by zero: the block size (bytes per sample frame) is 0\n"
                "The chunk map (Ctrl+M) explains this file.",
         true},
        {Dir.Path().string(), Dir.Path().string() + ": cannot open the file: it is a directory, not a regular file",
         true},
    };
    for (const auto& c : cases) {
        // The count is taken before each case, so every Browse must add exactly one box, however
        // many earlier cases raised.
        const std::size_t boxes = fake::ErrorBoxes().size();
        Browse(c.path);
        ASSERT_EQ(fake::ErrorBoxes().size(), boxes + 1) << c.path;
        EXPECT_EQ(fake::ErrorBoxes().back().Title, "Sondrel");
        const std::string& message = fake::ErrorBoxes().back().Message;
        if (c.whole) EXPECT_EQ(message, c.message);
        else EXPECT_TRUE(message.size() > c.message.size() && message.rfind(c.message, 0) == 0) << message;
        EXPECT_EQ(Form->Edit1->Text(), c.path) << "the path box shows the new path";
        EXPECT_EQ(Form->Memo1->Text(), kCanonicalReportText) << "the report box keeps the last report";
    }
    // After three failures in a row, a good file is still analysed, and "NG18byte" from its report
    // appears in the box.
    Browse(Trailing);  // and the next command works
    EXPECT_NE(Form->Memo1->Text().find("NG18byte"), std::string::npos);
}

TEST_F(MainWindow, CopyPutsTheReportBoxTextOnTheClipboard) {
    EXPECT_EQ(Copy(), "") << "right after start";
    Browse(Canonical);
    EXPECT_EQ(Copy(), kCanonicalReportText);

    // The user's edits are copied with it.
    Form->Memo1->SetText("edited by hand\r\n" + kCanonicalReportText);
    EXPECT_EQ(Copy(), "edited by hand\r\n" + kCanonicalReportText);

    // The button is pressed directly here because Copy() would read the clipboard, and the failed
    // open must instead raise exactly one error box.
    fake::FailNextCopy();
    fake::Press(*Form->Button2);
    ASSERT_EQ(fake::ErrorBoxes().size(), 1u);
    EXPECT_EQ(fake::ErrorBoxes()[0].Message, "Cannot open clipboard: another program holds it open");
}

TEST_F(MainWindow, ATypedPathIsNotAnalysedUntilACommandSetsTheBox) {
    // Typing into Edit1 does not analyse the file; only a browse or a drop does, and the browse
    // below replaces the typed text.
    Form->Edit1->SetText(Canonical);
    EXPECT_EQ(Form->Memo1->Text(), "");
    Browse(Trailing);
    EXPECT_EQ(Form->Edit1->Text(), Trailing);
}

// A file named at start: the window shows first, then the file is analysed as a drop of it
// would be; a failure leaves the window open with the error box naming the file.
TEST_F(MainWindow, AFileNamedAtStartIsAnalysedOnceTheWindowShows) {
    const std::string missing = (Dir.Path() / "no such file.wav").string();
    std::string program = "sondrel", named = Trailing, other = missing;
    // The strings are kept in std::string so that data() gives the mutable char* that argv needs;
    // the list ends with nullptr, as argv does.
    char* argv[] = {program.data(), named.data(), other.data(), nullptr};
    Application->Initialize(3, argv);
    // Index 1 is the existing Trailing file; index 2 below is the missing one, which must leave
    // the window shown and still taking drops.
    Form->AnalyzeAtStart(1);
    EXPECT_TRUE(fake::Shown(*Form));
    EXPECT_EQ(Form->Edit1->Text(), Trailing);
    EXPECT_NE(Form->Memo1->Text().find("10Byte (matsubi size)"), std::string::npos);
    EXPECT_TRUE(fake::ErrorBoxes().empty());

    Form->AnalyzeAtStart(2);
    ASSERT_EQ(fake::ErrorBoxes().size(), 1u);
    EXPECT_NE(fake::ErrorBoxes()[0].Message.find(missing), std::string::npos) << fake::ErrorBoxes()[0].Message;
    EXPECT_EQ(Form->Edit1->Text(), missing);
    EXPECT_TRUE(fake::Shown(*Form));
    EXPECT_TRUE(fake::AcceptsDrops(*Form));
    // Initialize with no arguments clears the parameters again, so no later test sees this argv.
    Application->Initialize();
}

TEST(Application, GivesTheProgramsParameters) {
    char program[] = "sondrel", first[] = "a b.wav", second[] = "c.wav";
    char* argv[] = {program, first, second, nullptr};
    Application->Initialize(3, argv);
    EXPECT_EQ(Application->ParamCount(), 2);
    EXPECT_EQ(Application->ParamStr(0), "sondrel");
    EXPECT_EQ(Application->ParamStr(1), "a b.wav");
    EXPECT_EQ(Application->ParamStr(2), "c.wav");
    // An index past the last parameter, or a negative one, gives an empty string rather than
    // failing.
    EXPECT_EQ(Application->ParamStr(3), "");
    EXPECT_EQ(Application->ParamStr(-1), "");
    Application->Initialize();
    EXPECT_EQ(Application->ParamCount(), 0);
    EXPECT_EQ(Application->ParamStr(1), "");
}

}  // namespace
}  // namespace sondrel::test
