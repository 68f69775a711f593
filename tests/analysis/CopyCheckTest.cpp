// The check that follows a repaired copy: it finds a wrong byte wherever it is, tells the
// copy early, and a copy stopped half way (a cancel) stops it without waiting for bytes
// that never come.
#include "analysis/CopyCheck.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "analysis/RepairCopy.h"
#include "tests/support/TempDir.h"

namespace sondrel {
namespace {

using test::Bytes;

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

TEST(CopyCheck, FindsEveryKindOfWrongCopy) {
    struct TCase {
        const char* name;
        Bytes copy;
        const char* says;  // "" for a copy that passes
    };
    Bytes ownWrong = GoodCopy(), lastWrong = GoodCopy(), longer = GoodCopy();
    ownWrong[2] = 'X';
    lastWrong[23] = 'X';
    longer.push_back(0);
    const Bytes good = GoodCopy(), shorter(good.begin(), good.end() - 1);
    const TCase cases[] = {{"good", GoodCopy(), ""},
                           {"changed bytes", ownWrong, "the changed bytes at 0"},
                           {"last byte", lastWrong, "bytes from 23 differ"},
                           {"longer", longer, "its length is not as planned"},
                           {"shorter", shorter, "bytes from 23 differ"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TTempDir dir;
        const TRepairPlan plan = Plan();
        const std::string source = dir.Write("original.wav", Original());
        const std::string copy = dir.Write("copy.part", c.copy);
        TCopyCheck check(plan, source, copy, "repaired.wav");
        check.Written(plan.CopySize);  // a copy cut or grown by someone else meanwhile
        if (*c.says == '\0') {
            check.Finish([] {});
            EXPECT_EQ(check.Checked(), 20u);
            continue;
        }
        try {
            check.Finish([] {});
            ADD_FAILURE() << "no failure";
        } catch (const ERepairFailed& error) {
            EXPECT_NE(error.Reason().find(c.says), std::string::npos) << error.Reason();
            EXPECT_EQ(error.FileName(), "repaired.wav");
        }
    }
}

TEST(CopyCheck, AFailureFoundMeanwhileStopsTheCopy) {
    test::TTempDir dir;
    const TRepairPlan plan = Plan();
    Bytes copy = GoodCopy();
    copy[1] = 'X';
    TCopyCheck check(plan, dir.Write("original.wav", Original()), dir.Write("copy.part", copy), "repaired.wav");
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
    test::TTempDir dir;
    const TRepairPlan plan = Plan();
    const std::string source = dir.Write("original.wav", Original());
    const Bytes good = GoodCopy();
    const std::string copy = dir.Write("copy.part", Bytes(good.begin(), good.begin() + 10));
    {
        TCopyCheck check(plan, source, copy, "repaired.wav");
        check.Written(10);
    }  // the destructor returns: the check no longer waits for bytes 10..24
    SUCCEED();
}

}  // namespace
}  // namespace sondrel
