// The check that follows a repaired copy: it finds a wrong byte wherever it is and a copy
// of the wrong length, tells the copy early, and a copy stopped half way (a cancel) stops it
// without waiting for bytes that never come.
#include "analysis/repair/CopyCheck.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "analysis/repair/RepairCopy.h"
#include "core/FileStream.h"
#include "core/NewFile.h"
#include "tests/support/ChunkBytes.h"
#include "tests/support/TempDir.h"

namespace sondrel::test {
namespace {

// The copy: 4 own bytes, then the original's bytes 4.. (20 of them), as a repair plans it.
TRepairPlan Plan() {
    TRepairPlan plan;
    plan.Pieces.push_back({0, 4, {'N', 'E', 'W', '!'}});
    plan.Pieces.push_back({4, 20, {}});
    plan.CopySize = 24;
    return plan;
}

Bytes Original() {
    Bytes bytes;
    for (int i = 0; i < 24; ++i) bytes.push_back(static_cast<std::uint8_t>('a' + i));
    return bytes;
}

Bytes GoodCopy() {
    Bytes copy = Original();
    copy[0] = 'N', copy[1] = 'E', copy[2] = 'W', copy[3] = '!';
    return copy;
}

// An original on disk and a new file beside it, written with the given bytes and not
// committed: the check reads both through their open handles.
struct TFiles {
    explicit TFiles(const Bytes& copyBytes)
        : Original(Dir.Write("original.wav", sondrel::test::Original())),
          Copy((Dir.Path() / "repaired.wav").string(), Original.FileName(), false) {
        Copy.Write(copyBytes.data(), copyBytes.size());
    }
    TTempDir Dir;
    TFileStream Original;
    TNewFile Copy;
};

TEST(CopyCheck, FindsEveryKindOfWrongCopy) {
    struct TCase {
        const char* name;
        Bytes copy;
        const char* says;  // "" for a copy that passes
    };
    Bytes ownWrong = GoodCopy(), firstKeptWrong = GoodCopy(), lastWrong = GoodCopy(), longer = GoodCopy();
    ownWrong[2] = 'X';
    firstKeptWrong[4] = 'X';
    lastWrong[23] = 'X';
    longer.push_back(0);
    const Bytes good = GoodCopy(), shorter(good.begin(), good.end() - 1);
    const TCase cases[] = {{"good", GoodCopy(), ""},
                           {"changed bytes", ownWrong, "the changed bytes at 0 are not as planned"},
                           {"first kept byte", firstKeptWrong, "its bytes from 4 differ from the original's"},
                           {"last byte", lastWrong, "its bytes from 23 differ from the original's"},
                           {"longer", longer, "its length is not as planned"},
                           {"shorter", shorter, "its bytes from 23 differ from the original's"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFiles files(c.copy);
        const TRepairPlan plan = Plan();
        TCopyCheck check(plan, files.Original, files.Copy, "repaired.wav");
        check.Written(plan.CopySize);  // what the copy says it wrote, whatever it holds
        if (*c.says == '\0') {
            check.Finish();
            EXPECT_EQ(check.Checked(), 20u);
            continue;
        }
        try {
            check.Finish();
            ADD_FAILURE() << "no failure";
        } catch (const ERepairFailed& error) {
            EXPECT_EQ(error.Reason(), std::string("the repaired copy fails its check, so it was removed: ") + c.says);
            EXPECT_EQ(error.FileName(), "repaired.wav");
        }
    }
}

TEST(CopyCheck, AFailureFoundMeanwhileStopsTheCopy) {
    Bytes copy = GoodCopy();
    copy[1] = 'X';
    TFiles files(copy);
    const TRepairPlan plan = Plan();
    TCopyCheck check(plan, files.Original, files.Copy, "repaired.wav");
    check.Written(4);
    // The check reads the first piece as soon as it is written; the next news of the copy
    // hears of it.
    bool stopped = false;
    for (int i = 0; i < 500 && !stopped; ++i) {
        try {
            check.Written(4);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } catch (const ERepairFailed&) {
            stopped = true;
        }
    }
    EXPECT_TRUE(stopped);
}

TEST(CopyCheck, ACopyStoppedHalfWayEndsTheCheck) {
    const Bytes good = GoodCopy();
    TFiles files(Bytes(good.begin(), good.begin() + 10));
    const TRepairPlan plan = Plan();
    {
        TCopyCheck check(plan, files.Original, files.Copy, "repaired.wav");
        check.Written(10);
    }  // the destructor returns: the check no longer waits for bytes 10..24
    SUCCEED();
}

// The dry run checks the copy it would write, read from the plan over the original, as the
// real run checks the one it wrote: both give one answer, and the dry run writes nothing.
TEST(CopyCheck, ADryRunGivesTheRealRunsAnswer) {
    const struct {
        const char* name;
        Bytes file;
        bool repaired;
    } cases[] = {
        {"streamed", TWavBytes().Id("RIFF").U32(0).Id("WAVE").Raw(Pcm()).Id("data").U32(0).Fill(400, 0x11), true},
        // Its RIFF size is repaired, but its fmt chunk gives no channels: the copy's map errs.
        {"no channels", Riff(Join({Fmt(1, 0, 8000, 16000, 2, 16), Data(4)}), "WAVE", 8), false},
        // A mutated ffmpeg file: the format's tag and channels overwritten, a LIST after the data.
        {"mutated", Riff(Join({Fmt(0x1F01, 0, 16000, 0xDADADADA, 2, 16), InfoList(), Data(4)}), "WAVE", 8), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir dir;
        const std::string source = dir.Write("take.wav", c.file), target = (dir.Path() / "copy.wav").string();
        const auto outcome = [&](bool dryRun) {
            try {
                RepairFile(source, target, false, dryRun);
                return std::string("repaired");
            } catch (const ERepairFailed& failed) {
                EXPECT_EQ(failed.FileName(), target);
                return std::string("failed");
            }
        };
        const std::string dry = outcome(true);
        EXPECT_FALSE(std::filesystem::exists(target)) << "the dry run wrote nothing";
        EXPECT_EQ(dry, outcome(false));
        EXPECT_EQ(dry, c.repaired ? "repaired" : "failed");
    }
}

}  // namespace
}  // namespace sondrel::test
