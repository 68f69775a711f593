// A source that changes while its repaired copy is made (on Windows no one may write to it
// while it is open): refused before the copy is put in place, whether it grew, was cut or was
// rewritten at the same length, and nothing is left.
#include "analysis/repair/RepairCopy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"

namespace sondrel::test {
namespace {

void Append(const std::string& path) {
    std::ofstream(path, std::ios::binary | std::ios::app) << std::string(1 << 20, 'x');
}

void Rewrite(const std::string& path) {
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(100);
    file.put('y');
}

TEST(RepairCopy, RefusesASourceThatChangesWhileItIsCopied) {
    const struct {
        const char* name;
        bool atStart;  // at the first progress call, while copying; else at the last, after the checks
        std::function<void(const std::string&)> change;
    } cases[] = {
        {"grown while it is copied and checked", true, Append},
        {"grown after the checks", false, Append},
        {"cut after the checks", false,
         [](const std::string& p) { std::filesystem::resize_file(p, std::filesystem::file_size(p) - 1); }},
        {"rewritten at the same length after the checks", false, Rewrite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir dir;
        const std::string source = dir.Write("streamed.wav", PcmWav(0, 64000, 8000, 1, 16));
        const std::string target = (dir.Path() / "repaired.wav").string();
        bool changed = false;
        const auto progress = [&](double share) {
            if (changed || (c.atStart ? share <= 0.0 : share < 1.0)) return;
            c.change(source);
            changed = true;
        };
        try {
            RepairFile(source, target, false, false, progress);
            ADD_FAILURE() << "repaired";
        } catch (const ERepairRefused& error) {
            EXPECT_EQ(error.Kind(), "changed");
            EXPECT_EQ(error.FileName(), source);
        }
        EXPECT_TRUE(changed);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "nothing but the source";
    }
}

}  // namespace
}  // namespace sondrel::test
