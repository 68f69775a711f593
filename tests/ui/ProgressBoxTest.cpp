// Work off the message loop: the progress box, cancel, and what the form refuses meanwhile;
// over the backend without a window system, whose loop runs the user's steps.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "analysis/map/ChunkMap.h"
#include "core/Exceptions.h"
#include "framework/fake/FakeBackend.h"
#include "tests/support/CanonicalReport.h"
#include "tests/support/CountingStream.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

namespace sondrel::test {
namespace {

using namespace std::chrono_literals;

const std::string kCanonicalReportText = ReportText(CanonicalReportLines());

class ProgressBox : public ::testing::Test {
protected:
    void SetUp() override {
        fake::Reset();
        Application->SetTitle("Sondrel");
        Application->CreateForm(Form1);
        Form = Form1;
        ASSERT_NE(Form, nullptr);
        Form->ProgressBox1->SetDelay(0ms);  // the box is up at once: the steps below see it
    }
    void TearDown() override {
        delete Form;
        Form1 = nullptr;
    }

    // The canonical header, then Size bytes in all, holes read as zeros, with "data" and its
    // size as the last eight bytes: the search reads the whole file.
    std::string WriteLong(const std::string& Name, std::uintmax_t Size) const {
        const Bytes canonical = CanonicalWav();
        const std::string path = Dir.Write(Name, Bytes(canonical.begin(), canonical.begin() + 36));
        // A write past the end, not std::filesystem::resize_file: the 32-bit Windows runtime's
        // crashes on a size of 4 GiB.
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(static_cast<std::streamoff>(Size - 8));
        file.write("data\0\0\0\0", 8);
        file.close();
        EXPECT_EQ(std::filesystem::file_size(path), Size);
        return path;
    }

    TForm1* Form = nullptr;
    TTempDir Dir;
    std::string Canonical = Dir.Write("canonical.wav", CanonicalWav());
};

// Work that waits until the test lets it go, or is cancelled.
struct TGate {
    std::atomic<bool> Open{false};
    std::atomic<bool> Cancelled{false};
    void Wait() const {
        while (!Open && !Cancelled) std::this_thread::sleep_for(1ms);
        if (Cancelled) throw ECancelled("cancelled");
    }
    TProgressWatch Watch() {
        return {[] { return 0.25; }, [this] { Cancelled = true; }};
    }
};

TEST_F(ProgressBox, ShortWorkShowsNoBoxAndItsFailureIsThrownHere) {
    Form->ProgressBox1->SetDelay(10s);
    bool ran = false;
    Form->ProgressBox1->Run([&] { ran = true; }, {});
    EXPECT_TRUE(ran);
    ASSERT_EQ(fake::ProgressBoxes().size(), 1u);
    EXPECT_FALSE(fake::ProgressBoxes()[0].Up);
    EXPECT_EQ(fake::ProgressBoxes()[0].Caption, "") << "the box never appeared";
    EXPECT_FALSE(Form->Busy());

    // The work's own exception, of its own type, with the file it names.
    try {
        Form->ProgressBox1->Run(
            [] {
                EReadError failure("cannot read the file: gone");
                failure.SetFileName("gone.wav");
                throw failure;
            },
            {});
        ADD_FAILURE() << "nothing was thrown";
    } catch (const EReadError& error) {
        EXPECT_EQ(error.FileName(), "gone.wav");
    }
    EXPECT_FALSE(Form->Busy());
}

TEST_F(ProgressBox, WhileBusyTheFormTakesNoPressShortcutOrDrop) {
    fake::DropFiles(*Form, {Canonical});
    TGate gate;
    bool busyMeanwhile = false, shortcutTaken = false;
    fake::WhileBusy([&](const fake::TProgressBoxState&) {
        busyMeanwhile = Form->Busy();
        fake::Press(*Form->Button1);  // the dialog has no answer: had it opened, an error box says so
        fake::Press(*Form->Button2);
        fake::DropFiles(*Form, {"/elsewhere/other.wav"});
        shortcutTaken = fake::PressKeys(*Form, scCtrl | 'M');
        gate.Open = true;
        return true;
    });
    Form->ProgressBox1->Run([&] { gate.Wait(); }, gate.Watch());
    EXPECT_TRUE(busyMeanwhile);
    EXPECT_TRUE(shortcutTaken) << "the keys are the menu's, even while it does nothing";
    EXPECT_FALSE(Form2->Visible()) << "the chunk map did not open";
    EXPECT_TRUE(fake::DialogCalls().empty());
    EXPECT_FALSE(fake::ClipboardText().has_value());
    EXPECT_EQ(Form->Edit1->Text(), Canonical);
    EXPECT_TRUE(fake::ErrorBoxes().empty());

    // And once the work has ended, it takes them again.
    EXPECT_TRUE(fake::PressKeys(*Form, scCtrl | 'M'));
    EXPECT_TRUE(Form2->Visible());
}

TEST_F(ProgressBox, CancelClosesTheBoxAtOnceAndTheWorkEndsSoon) {
    TGate gate;
    fake::TProgressBoxState seen;
    fake::WhileBusy([&](const fake::TProgressBoxState& box) {
        if (!box.Up) return false;
        seen = box;
        fake::PressCancel();
        return true;
    });
    EXPECT_THROW(Form->ProgressBox1->Run([&] { gate.Wait(); }, gate.Watch()), ECancelled);
    EXPECT_TRUE(gate.Cancelled);
    EXPECT_EQ(seen.Caption, "Searching for the data chunk");
    EXPECT_EQ(seen.CancelCaption, "Cancel");
    EXPECT_DOUBLE_EQ(seen.Fraction, 0.25);
    ASSERT_EQ(fake::ProgressBoxes().size(), 1u);
    EXPECT_FALSE(fake::ProgressBoxes()[0].Up) << "closed by the cancel";
    EXPECT_FALSE(Form->Busy());
}

TEST_F(ProgressBox, ClosingTheMainWindowCancelsAndClosesItOnceTheWorkHasEnded) {
    TGate gate;
    bool closedMeanwhile = true;
    fake::WhileBusy([&](const fake::TProgressBoxState&) {
        fake::Close(*Form);
        closedMeanwhile = fake::Closed(*Form);
        return true;
    });
    EXPECT_THROW(Form->ProgressBox1->Run([&] { gate.Wait(); }, gate.Watch()), ECancelled);
    EXPECT_TRUE(gate.Cancelled);
    EXPECT_FALSE(closedMeanwhile) << "the window waits for the work";
    EXPECT_TRUE(fake::Closed(*Form));
}

// A whole analysis: the box shows the file's name and how far the search has got; a cancel
// leaves the path box with the path and the report box as it was, and shows nothing.
TEST_F(ProgressBox, ALongSearchCancelledThenLetFinish) {
    fake::DropFiles(*Form, {Canonical});
    ASSERT_EQ(Form->Memo1->Text(), kCanonicalReportText);

    // Large enough that the search is far from done when the step cancels it; the holes
    // cost no disk.
    const std::string huge = WriteLong("huge recording.wav", std::uintmax_t{4} << 30);
    fake::TProgressBoxState seen;
    fake::WhileBusy([&](const fake::TProgressBoxState& box) {
        if (!box.Up || box.Fraction <= 0) return false;
        seen = box;
        fake::PressCancel();
        return true;
    });
    fake::DropFiles(*Form, {huge});
    EXPECT_EQ(seen.Text, "huge recording.wav");
    EXPECT_GT(seen.Fraction, 0);
    EXPECT_LT(seen.Fraction, 1);
    EXPECT_EQ(Form->Edit1->Text(), huge);
    EXPECT_EQ(Form->Memo1->Text(), kCanonicalReportText);
    EXPECT_TRUE(fake::ErrorBoxes().empty());

    const std::string longer = WriteLong("long recording.wav", std::uintmax_t{64} << 20);
    fake::DropFiles(*Form, {longer});
    EXPECT_EQ(Form->Edit1->Text(), longer);
    EXPECT_NE(Form->Memo1->Text().find("\r\n67108856 data loc\r\n"), std::string::npos) << Form->Memo1->Text();
    EXPECT_TRUE(fake::ErrorBoxes().empty());
}

// The report and the map from one reading: the file is opened once, searched once, and
// never touched on the message loop's thread (the test's own here).
TEST_F(ProgressBox, OneAnalysisOpensTheFileOnceAndReadsItOffTheMessageLoop) {
    const std::string paths[] = {Canonical, Dir.Write("list chunk.wav", ListChunkThenData()),
                                 WriteLong("long recording.wav", std::uintmax_t{64} << 20)};
    for (const std::string& path : paths) {
        TStreamUse use;
        Form->OpenStream = CountingOpener(use);
        fake::DropFiles(*Form, {path});
        EXPECT_TRUE(fake::ErrorBoxes().empty()) << path;
        EXPECT_EQ(Form->Memo1->Text(), ReportText(Analyze(path).Lines)) << path;
        EXPECT_EQ(Form2->Label1->Caption(), path);
        EXPECT_EQ(Form2->MapText(), ChunkMapText(MapChunks(path))) << path;

        EXPECT_EQ(use.Opens, 1) << path;
        const std::int64_t search = BytesTheReportReads(path);
        EXPECT_GE(use.BytesRead, search) << path;
        // The walk's 64 KiB windows, a few at most: less than the first piece of a second
        // search (256 KiB) of the canonical file, let alone all of the long one.
        EXPECT_LE(use.BytesRead, search + 128 * 1024) << path << ": read twice";
        EXPECT_FALSE(use.UsedOn(std::this_thread::get_id())) << path << ": read on the message loop";
    }
}

// Whenever it comes, a cancel leaves both windows as they were, and so does a failure of the
// report, which the error box shows.
TEST_F(ProgressBox, ACancelOrAFailureLeavesTheReportAndTheMapAsTheyWere) {
    fake::DropFiles(*Form, {Canonical});
    const std::string report = Form->Memo1->Text();
    const std::vector<std::string> map = Form2->MapText();
    const std::string mapTitle = fake::ShownCaption(*Form2);
    ASSERT_EQ(report, kCanonicalReportText);
    ASSERT_FALSE(map.empty());

    const Bytes canonical = CanonicalWav();
    const std::string noData = Dir.Write("no data.wav", Bytes(canonical.begin(), canonical.begin() + 36));
    const std::string listed = Dir.Write("list chunk.wav", ListChunkThenData());
    enum class TAt { Search, Walk };
    struct {
        const char* what;
        std::string path;
        TAt at;
        bool cancel;  // else the read fails
    } const cases[] = {
        {"cancelled during the search", listed, TAt::Search, true},
        {"cancelled during the walk", listed, TAt::Walk, true},
        {"a read failing during the search", listed, TAt::Search, false},
        {"no data chunk", noData, TAt::Walk, false},
        {"a file that cannot be opened", (Dir.Path() / "missing.wav").string(), TAt::Walk, false},
    };
    for (const auto& c : cases) {
        std::atomic<bool> reached{false}, pressed{false};
        TStreamUse use;
        int readsAtStart = 0;
        use.BeforeRead = [&](std::int64_t offset, std::int32_t) {
            // The first page is read at 0 for the header block and the search; the walk
            // starts at 0 again.
            const bool here = offset == 0 && ++readsAtStart == (c.at == TAt::Search ? 1 : 2);
            if (!here || reached.exchange(true)) return;
            if (!c.cancel) throw EReadError("cannot read the file: the disk went away");
            const auto deadline = std::chrono::steady_clock::now() + 20s;
            while (!pressed && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
        };
        Form->OpenStream = CountingOpener(use);
        fake::WhileBusy([&](const fake::TProgressBoxState& box) {
            if (!c.cancel || !box.Up || !reached) return false;
            fake::PressCancel();
            pressed = true;
            return true;
        });
        const std::size_t boxes = fake::ErrorBoxes().size();
        fake::DropFiles(*Form, {c.path});

        EXPECT_EQ(pressed.load(), c.cancel) << c.what;
        EXPECT_EQ(Form->Edit1->Text(), c.path) << c.what;
        EXPECT_EQ(Form->Memo1->Text(), report) << c.what;
        EXPECT_EQ(Form2->MapText(), map) << c.what;
        EXPECT_EQ(Form2->Label1->Caption(), Canonical) << c.what;
        EXPECT_EQ(fake::ShownCaption(*Form2), mapTitle) << c.what;
        ASSERT_EQ(fake::ErrorBoxes().size(), boxes + (c.cancel ? 0 : 1)) << c.what;
        if (!c.cancel) {
            EXPECT_EQ(fake::ErrorBoxes().back().Message.rfind(c.path + ": ", 0), 0u) << c.what;
        }
    }
}

// Rare, as the report was made: the file went away or was cut between the two readings.
TEST_F(ProgressBox, AWalkThatFailsShowsTheReportAndTheReasonInTheMapsPlace) {
    fake::DropFiles(*Form, {Dir.Write("list chunk.wav", ListChunkThenData())});
    ASSERT_FALSE(Form2->MapText().empty());

    TStreamUse use;
    int readsAtStart = 0;
    use.BeforeRead = [&](std::int64_t offset, std::int32_t) {
        if (offset == 0 && ++readsAtStart == 2) throw EReadError("cannot read the file: the disk went away");
    };
    Form->OpenStream = CountingOpener(use);
    fake::DropFiles(*Form, {Canonical});
    EXPECT_EQ(Form->Memo1->Text(), kCanonicalReportText);
    EXPECT_EQ(Form2->Label1->Caption(), Canonical + ": cannot read the file: the disk went away");
    EXPECT_EQ(fake::ShownCaption(*Form2), "canonical.wav - Chunk map");
    // Only the report's own reading is left in the tree: its bytes were read.
    EXPECT_EQ(Form2->TreeView1->Rows().size(), 1u);
    EXPECT_TRUE(Form2->ListView1->Rows().empty());
    EXPECT_TRUE(Form2->MapText().empty());
    EXPECT_TRUE(fake::ErrorBoxes().empty());
}

}  // namespace
}  // namespace sondrel::test
