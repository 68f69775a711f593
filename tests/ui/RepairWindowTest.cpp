// Saving a repaired copy from the chunk map window and the main window's menu, over the
// backend without a window system: when it is offered, the question that lists the changes,
// the save dialog's name and its answers, the copy, Cancel, and opening the copy.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "analysis/repair/RepairPlan.h"
#include "core/Exceptions.h"
#include "core/FileStream.h"
#include "framework/fake/FakeBackend.h"
#include "tests/support/ChunkBytes.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

namespace sondrel::test {
namespace {

using namespace std::chrono_literals;

// 4 bytes per frame make 400 bytes exactly 100 whole frames, so a repair can give the data chunk
// all of them. With a 12-byte RIFF header and a 24-byte format chunk, the data size field sits at
// offset 40, the audio runs from 44 to 444, and the RIFF size becomes 444 - 8 = 436, which is the
// arithmetic the expected question text below shows.
const Bytes kAudio(400, 0x11);  // 100 frames of 2 ch x 16 bit

// A recording streamed to a pipe: neither size filled in.
Bytes Streamed() { return TWavBytes().Id("RIFF").U32(0).Id("WAVE").Raw(Pcm()).Id("data").U32(0).Raw(kAudio); }
// The same 444 bytes as Streamed() with the data size set to 400 and the RIFF size set to 436, so
// comparing a saved copy with it shows that only the two size fields changed.
Bytes StreamedRepaired() { return Riff(Join({Pcm(), Chunk("data", kAudio)})); }

// A file that cannot be opened gives an empty Bytes rather than an exception, so a missing copy
// shows up as a failed comparison.
Bytes ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

class RepairWindow : public ::testing::Test {
protected:
    // Each test starts from a reset backend, so the counts of questions, save dialogs and error
    // boxes it checks start from zero, as the loop below that resets between rounds and then
    // expects exactly three questions relies on.
    void SetUp() override {
        fake::Reset();
        Application->SetTitle("Sondrel");
        // Making the main form also makes the chunk map window as Form2; the assertion stops the
        // test before anything uses a null Map.
        Application->CreateForm(Form1);
        Form = Form1;
        ASSERT_NE(Form2, nullptr);
        Map = Form2;
    }
    void TearDown() override {
        // Form1 is cleared after the delete so that the next test's CreateForm does not find the
        // deleted form in the global.
        delete Form;
        Form1 = nullptr;
    }

    // Queues the path as the answer to the next file dialog, then presses the main window's
    // Button1, whose dialog takes that path, so the file is analysed as if the user had picked it.
    void Browse(const std::string& path) {
        fake::AnswerNextDialog(path);
        fake::Press(*Form->Button1);
    }
    // Sorted so that the lists compare equal whatever order the directory yields them in; tests
    // compare it before and after to show that no copy or temporary file was left.
    std::vector<std::string> FilesInDir() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Dir.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string Changes(const std::string& path) {
        TFileStream stream(path);
        std::string text;
        for (const TRepairChange& change : PlanRepair(stream).Changes) text += change.Text() + "\n";
        return text;
    }

    TForm1* Form = nullptr;
    TForm2* Map = nullptr;
    // Members are initialised in declaration order, so Dir must stay above Broken and Proposed,
    // which both use its path.
    TTempDir Dir;
    // Written once per test, before SetUp runs, as a streamed file of 444 bytes with both sizes
    // zero.
    std::string Broken = Dir.Write("take 1.wav", Streamed());
    // The name the save dialog is expected to propose: the file's name with " (repaired)" added,
    // in the same folder.
    std::string Proposed = (Dir.Path() / "take 1 (repaired).wav").string();
};

TEST_F(RepairWindow, OfferedOnlyForAFileThatCanBeRepaired) {
    EXPECT_FALSE(Map->Button2->Enabled()) << "before any file";
    EXPECT_EQ(Map->Button2->Caption(), "Save a repaired copy...");
    Bytes rifx = Streamed();
    // Byte 3 is the last letter of the first id, so this turns "RIFF" into "RIFX", which is
    // refused.
    rifx[3] = 'X';
    const Bytes tagged = Riff(Join({Pcm(), Chunk("data", kAudio), InfoList()}));
    // Cutting 10 bytes from the end puts the cut inside the list that follows the data chunk,
    // where no size tells what is missing.
    const Bytes tagCut = Cut(tagged, tagged.size() - 10);
    const struct {
        const char* name;
        Bytes file;
        bool repairable;
        const char* refusal;  // the start of why not
    } cases[] = {
        {"streamed.wav", Streamed(), true, ""},
        {"clean.wav", CanonicalWav(), false, "nothing to repair: the sizes agree with the file"},
        {"big-endian.wav", rifx, false, "the file is RIFX"},
        {"cut in its tags.wav", tagCut, false,
         "the file was cut short at 444, where no repair can tell what is missing"},
    };
    for (const auto& c : cases) {
        Browse(Dir.Write(c.name, c.file));
        EXPECT_EQ(Map->CanRepair(), c.repairable) << c.name;
        EXPECT_EQ(Map->Button2->Enabled(), c.repairable) << c.name;
        EXPECT_EQ(Form->RepairItem->Enabled(), c.repairable) << c.name << ": the main window's item too";
        // rfind(prefix, 0) == 0 is a starts-with test; for the streamed file the prefix is empty,
        // which matches at 0, so its refusal text goes unchecked.
        EXPECT_EQ(Map->RepairRefusal().rfind(c.refusal, 0), 0u) << c.name << ": " << Map->RepairRefusal();
    }
    // A failed analysis leaves the map, and what it offers, as they were.
    Browse(Broken);
    // Browsing a file that does not exist fails its analysis with one error box; the button must
    // stay enabled from the streamed file browsed just before.
    Browse((Dir.Path() / "missing.wav").string());
    ASSERT_EQ(fake::ErrorBoxes().size(), 1u);
    EXPECT_TRUE(Map->Button2->Enabled());
    // A disabled button and item run nothing: no question is asked.
    Browse(Dir.Write("clean again.wav", CanonicalWav()));
    // Both the button and the menu item are pressed while disabled; an empty list of questions
    // shows that neither ran the repair.
    fake::Press(*Map->Button2);
    fake::Choose(*Form->RepairItem);
    EXPECT_TRUE(fake::Questions().empty());
}

TEST_F(RepairWindow, TheQuestionListsTheChangesAndNoOrCancelWritesNothing) {
    Browse(Broken);
    const std::vector<std::string> before = FilesInDir();
    // The queued No answers the confirmation question, so no save dialog should follow.
    fake::AnswerNextQuestion(false);
    fake::Press(*Map->Button2);
    ASSERT_EQ(fake::Questions().size(), 1u);
    const fake::TQuestion& question = fake::Questions()[0];
    EXPECT_EQ(question.Title, "Save a repaired copy");
    EXPECT_FALSE(question.Information);
    // Both offsets and values follow from kAudio: the data size at 40 goes from 0 to 400, and the
    // RIFF size at 4 goes from 0 to 436 because the copy ends at 444.
    EXPECT_EQ(
        question.Text,
        "A repaired copy of take 1.wav changes these header fields, and keeps every other byte; take 1.wav itself "
        "is not changed:\n\n"
        "data size at 40: 0 -> 400 (the audio runs to the end of the file)\n"
        "RIFF size at 4: 0 -> 436 (the copy ends at 444)\n\n"
        "Choose where to save the copy?");
    EXPECT_TRUE(fake::SaveDialogCalls().empty()) << "No: no dialog";

    fake::AnswerNextQuestion(true);
    // A nullopt answer is Cancel in the save dialog, after Yes to the question.
    fake::AnswerNextSaveDialog(std::nullopt);
    fake::Press(*Map->Button2);
    ASSERT_EQ(fake::SaveDialogCalls().size(), 1u);
    EXPECT_EQ(fake::SaveDialogCalls()[0].Filter, "Wav(*.wav)|*.wav");
    EXPECT_EQ(fake::SaveDialogCalls()[0].InitialFileName, Proposed) << "NAME (repaired).wav in the file's folder";
    EXPECT_EQ(FilesInDir(), before) << "Cancel in the dialog writes nothing";
    // One question from each press: after Cancel no result question is added.
    EXPECT_EQ(fake::Questions().size(), 2u) << "and shows no result";
    EXPECT_TRUE(fake::ErrorBoxes().empty());
}

TEST_F(RepairWindow, TheCopyIsSavedCheckedAndOpenedInTheMainWindow) {
    Browse(Broken);
    const std::string original = Form->Memo1->Text();
    // From the chunk map's button; the result's No leaves the main window as it was.
    fake::AnswerNextQuestion(true);
    fake::AnswerNextSaveDialog(Proposed);
    fake::AnswerNextQuestion(false);
    fake::Press(*Map->Button2);
    // The message after << is only built when the assertion fails, that is when an error box
    // exists, so [0] is in range there.
    ASSERT_TRUE(fake::ErrorBoxes().empty()) << fake::ErrorBoxes()[0].Message;
    EXPECT_EQ(ReadBytes(Proposed), StreamedRepaired());
    EXPECT_EQ(ReadBytes(Broken), Streamed()) << "the original is not touched";
    ASSERT_EQ(fake::Questions().size(), 2u);
    const fake::TQuestion& done = fake::Questions()[1];
    EXPECT_EQ(done.Title, "Repaired copy saved");
    EXPECT_TRUE(done.Information);
    EXPECT_EQ(done.Text, "The repaired copy was saved and checked:\n" + Proposed +
                             " (444 bytes)\n\nIts report's checks:\nfilesize - headerikou8 ? OK\n"
                             "filesize-headersize = data ? OK\n\nOpen the copy in the main window?");
    // No to the result keeps the main window on the broken file and its old report.
    EXPECT_EQ(Form->Edit1->Text(), Broken);
    EXPECT_EQ(Form->Memo1->Text(), original);

    // From the main window's menu, over a copy saved before: the dialog asked, and the user
    // said to replace it. Yes opens the copy as a drop would.
    fake::AnswerNextQuestion(true);
    // The second argument answers the dialog's own "replace it?" with yes; the copy saved above
    // already exists at Proposed.
    fake::AnswerNextSaveDialog(Proposed, true);
    fake::AnswerNextQuestion(true);
    fake::Choose(*Form->RepairItem);
    ASSERT_TRUE(fake::ErrorBoxes().empty()) << fake::ErrorBoxes()[0].Message;
    EXPECT_EQ(Form->Edit1->Text(), Proposed);
    // The report in the memo ends its lines with \r\n, unlike the question text.
    EXPECT_NE(Form->Memo1->Text().find("filesize - headerikou8 ? OK\r\nfilesize-headersize = data ? OK\r\n"),
              std::string::npos)
        << Form->Memo1->Text();
    EXPECT_EQ(fake::ShownCaption(*Map), "take 1 (repaired).wav - Chunk map");
    // The map now shows the copy, whose sizes agree with the file, so repair is no longer offered.
    EXPECT_FALSE(Map->Button2->Enabled()) << "the copy has nothing to repair";
    EXPECT_EQ(Map->RepairRefusal(), "nothing to repair: the sizes agree with the file");
}

// Bytes after a sound RIFF chunk: the window asks what they are, with the facts that
// sondrel-repair gives, and saves the copy that the answer makes.
TEST_F(RepairWindow, BytesAfterTheRiffChunkAreAskedAboutAndSavedAsAnswered) {
    const Bytes sound = StreamedRepaired();
    const Bytes note = TWavBytes().Id("sent by a mailer\r\n");
    Bytes tailed = sound;
    // The 18 bytes of the note follow the 444-byte sound file, making the tail that the window
    // asks about.
    tailed.insert(tailed.end(), note.begin(), note.end());
    const std::string path = Dir.Write("take 2.wav", tailed);
    const std::string proposed = (Dir.Path() / "take 2 (repaired).wav").string();
    Browse(path);
    EXPECT_TRUE(Map->Button2->Enabled());
    EXPECT_TRUE(Form->RepairItem->Enabled());
    // The button is enabled, yet the refusal text still starts with a description of the tail,
    // since what to do with it is left to the user's answer.
    EXPECT_EQ(Map->RepairRefusal().rfind("18 bytes follow the RIFF chunk, which ends at 444", 0), 0u)
        << Map->RepairRefusal();

    const std::string facts =
        "take 2.wav has 18 bytes after its RIFF chunk, which ends at 444 with its sizes right for what they cover. "
        "The first are 73 65 6E 74 20 62 79 20 61 20 6D 61 69 6C 65 72, and they look like text.\n\nThey are audio "
        "recorded after the header was last written (a recorder that stopped), or bytes that a transfer or a tool "
        "appended: only you can tell.\n\n";
    // As audio, the 18 bytes give 4 whole frames of 4 bytes each: 16 bytes join the data (400 ->
    // 416, RIFF 436 -> 452, end 444 -> 460) and the 2 bytes left over are dropped. As appended
    // bytes, the copy is the sound file alone.
    const struct {
        bool audio;
        const char* changes;
        Bytes copy;
    } answers[] = {
        {true,
         "data size at 40: 400 -> 416 (the audio runs to the end of the file; the 2 bytes of a part frame at the cut "
         "are left out)\nRIFF size at 4: 436 -> 452 (the copy ends at 460)",
         Riff(Join({Pcm(), Chunk("data", Join({kAudio, Bytes(note.begin(), note.begin() + 16)}))}))},
        {false, "bytes after the RIFF chunk at 444: 18 -> none (the copy ends where the RIFF chunk ends)", sound},
    };
    for (const auto& a : answers) {
        SCOPED_TRACE(a.audio ? "audio" : "appended");
        // Resetting per round keeps each round's three questions at indexes 0 to 2.
        fake::Reset();
        fake::AnswerNextQuestion(a.audio);
        fake::AnswerNextQuestion(true);
        // Replace is answered yes because the second round saves over the copy made by the first.
        fake::AnswerNextSaveDialog(proposed, true);
        fake::AnswerNextQuestion(false);
        fake::Press(*Map->Button2);
        ASSERT_TRUE(fake::ErrorBoxes().empty()) << fake::ErrorBoxes()[0].Message;
        // The tail question, the confirmation listing the changes, and the result question.
        ASSERT_EQ(fake::Questions().size(), 3u);
        EXPECT_EQ(fake::Questions()[0].Title, "Bytes after the RIFF chunk");
        EXPECT_EQ(fake::Questions()[0].Text,
                  facts +
                      "Are they audio?\nYes: the data chunk runs to the end of the file, in whole frames.\nNo: the "
                      "copy ends where the RIFF chunk ends, without them.");
        EXPECT_NE(fake::Questions()[1].Text.find(a.changes), std::string::npos) << fake::Questions()[1].Text;
        EXPECT_EQ(ReadBytes(proposed), a.copy);
    }
    EXPECT_EQ(ReadBytes(path), tailed) << "the original is not touched";

    // The data chunk is not the last: the bytes can only be left out, and No saves nothing.
    Bytes tagged = Riff(Join({Pcm(), Chunk("data", kAudio), InfoList()}));
    tagged.insert(tagged.end(), note.begin(), note.end());
    Browse(Dir.Write("take 3.wav", tagged));
    fake::Reset();
    // This No answers the only question, the offer to leave the bytes out, so no save dialog is
    // shown.
    fake::AnswerNextQuestion(false);
    fake::Press(*Map->Button2);
    ASSERT_EQ(fake::Questions().size(), 1u);
    EXPECT_NE(fake::Questions()[0].Text.find(
                  "The data chunk is not the RIFF chunk's last, so they cannot be its audio. "
                  "Leave them out, the copy ending where the RIFF chunk ends?"),
              std::string::npos)
        << fake::Questions()[0].Text;
    EXPECT_TRUE(fake::SaveDialogCalls().empty());
    EXPECT_FALSE(std::filesystem::exists(Dir.Path() / "take 3 (repaired).wav"));
}

TEST_F(RepairWindow, AnExistingFileIsReplacedOnlyWhenTheDialogWasToldTo) {
    Browse(Broken);
    const Bytes old{'o', 'l', 'd'};
    const std::string existing = Dir.Write("take 1 (repaired).wav", old);
    // The dialog's "replace it?" answered no, then Cancel: nothing is written.
    fake::AnswerNextQuestion(true);
    // Replace answered no is taken as Cancel: the existing file keeps its bytes and no result
    // question is added.
    fake::AnswerNextSaveDialog(existing, false);
    fake::Press(*Map->Button2);
    EXPECT_EQ(ReadBytes(existing), old);
    EXPECT_EQ(fake::Questions().size(), 1u);

    // Told to replace the original itself, even by another name, it refuses and says why.
    const std::string sameFile = (Dir.Path() / "." / "take 1.wav").string();
    fake::AnswerNextQuestion(true);
    fake::AnswerNextSaveDialog(sameFile, true);
    fake::Press(*Map->Button2);
    ASSERT_EQ(fake::ErrorBoxes().size(), 1u);
    const std::string& message = fake::ErrorBoxes()[0].Message;
    EXPECT_NE(message.find("take 1.wav"), std::string::npos) << message;
    EXPECT_NE(message.find("no repaired copy was saved: "), std::string::npos) << message;
    EXPECT_EQ(ReadBytes(Broken), Streamed());
    // Only the original and the earlier copy remain, so the refused save left no temporary file
    // behind.
    EXPECT_EQ(FilesInDir(), (std::vector<std::string>{"take 1 (repaired).wav", "take 1.wav"})) << "no temporary left";
}

TEST_F(RepairWindow, AFileThatChangedSinceItWasAnalysedIsRefused) {
    Browse(Broken);
    // Another program appended to it meanwhile: the copy would not be the one listed.
    Bytes longer = Streamed();
    longer.insert(longer.end(), 40, 0x22);
    // Appending 40 bytes after the analysis makes the file differ from the one the listed changes
    // were worked out for.
    Dir.Write("take 1.wav", longer);
    fake::AnswerNextQuestion(true);
    fake::AnswerNextSaveDialog(Proposed);
    fake::Press(*Map->Button2);
    ASSERT_EQ(fake::ErrorBoxes().size(), 1u);
    EXPECT_EQ(fake::ErrorBoxes()[0].Message,
              Broken +
                  ": no repaired copy was saved: the file has changed since it was analysed: analyse it again "
                  "before repairing it");
    EXPECT_FALSE(std::filesystem::exists(Proposed));
    // The only question is the confirmation; no result follows the error.
    EXPECT_EQ(fake::Questions().size(), 1u) << "no result";
}

TEST_F(RepairWindow, CancelDuringTheCopyLeavesNoFile) {
    Browse(Broken);
    const std::vector<std::string> before = FilesInDir();
    // With no delay the progress box can be up as soon as the copy starts, which is what the busy
    // hook below waits for.
    Map->ProgressBox1->SetDelay(0ms);
    // The copy goes on only once Cancel was pressed: its next step must stop it.
    std::atomic<bool> stopped{false};
    // Replaces the repair that the window runs with one whose progress callback keeps reporting
    // until the window's progress function throws ECancelled; stopped records that the cancel
    // reached the copy, and the rethrow lets RepairFile end as cancelled.
    Map->RunRepair = [&](const std::string& source, const std::string& target, bool replace,
                         const std::function<void(double)>& progress, const TRepairPlan& shown) {
        return RepairFile(
            source, target, replace, false,
            [&](double fraction) {
                // The deadline bounds the loop, so if the cancel never arrives the test ends after
                // 10 s with stopped still false instead of hanging.
                const auto deadline = std::chrono::steady_clock::now() + 10s;
                try {
                    while (std::chrono::steady_clock::now() < deadline) {
                        progress(fraction);
                        std::this_thread::sleep_for(1ms);
                    }
                } catch (const ECancelled&) {
                    stopped = true;
                    throw;
                }
            },
            &shown);
    };
    // Does nothing until the progress box is up, then presses Cancel once and returns true.
    fake::WhileBusy([](const fake::TProgressBoxState& box) {
        if (!box.Up) return false;
        fake::PressCancel();
        return true;
    });
    fake::AnswerNextQuestion(true);
    fake::AnswerNextSaveDialog(Proposed);
    fake::Press(*Map->Button2);
    EXPECT_TRUE(stopped);
    ASSERT_FALSE(fake::ProgressBoxes().empty());
    EXPECT_EQ(fake::ProgressBoxes().back().Caption, "Saving the repaired copy");
    EXPECT_FALSE(fake::ProgressBoxes().back().Up) << "Cancel closed it";
    EXPECT_EQ(FilesInDir(), before) << "no copy, no temporary";
    EXPECT_TRUE(fake::ErrorBoxes().empty()) << "a cancel is no failure";
    EXPECT_EQ(fake::Questions().size(), 1u) << "and shows no result";
}

}  // namespace
}  // namespace sondrel::test
