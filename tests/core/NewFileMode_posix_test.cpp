// The repaired copy's permission bits, as cp gives them: a new file the source's, as the
// umask allows (set-user-ID and the like dropped); a file it replaces keeps its own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/NewFile.h"
#include "tests/support/TempDir.h"

namespace sondrel::test {
namespace {

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Sets the umask for one case and puts the old one back.
struct TUmask {
    explicit TUmask(mode_t mask) : Old(::umask(mask)) {}
    ~TUmask() { ::umask(Old); }
    mode_t Old;
};

void Make(const std::string& target, const std::string& source, bool replace) {
    TNewFile copy(target, source, replace);
    const std::uint8_t byte = 1;
    copy.Write(&byte, 1);
    copy.Commit();
}

TEST(NewFileMode, FollowsTheSourceAndTheUmask) {
    const struct {
        mode_t umask, source, copy;
    } cases[] = {
        {022, 0644, 0644}, {077, 0644, 0600}, {022, 0755, 0755}, {027, 0666, 0640},
        {0, 0600, 0600},   {0, 04755, 0755},  {002, 0444, 0444},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << "umask " << c.umask << ", source " << c.source);
        TTempDir dir;
        const std::string source = dir.Write("source.wav", Bytes{1, 2, 3});
        ASSERT_EQ(::chmod(source.c_str(), c.source), 0);
        const std::string target = (dir.Path() / "copy.wav").string();
        {
            TUmask mask(c.umask);
            Make(target, source, false);
        }
        EXPECT_EQ(ModeOf(target), c.copy);
    }
}

TEST(NewFileMode, AReplacedFileKeepsItsOwn) {
    TTempDir dir;
    const std::string source = dir.Write("source.wav", Bytes{1, 2, 3});
    const std::string existing = dir.Write("existing.wav", Bytes{7});
    ASSERT_EQ(::chmod(source.c_str(), 0644), 0);
    for (const mode_t own : {0640, 0604, 0777}) {
        ASSERT_EQ(::chmod(existing.c_str(), own), 0);
        TUmask mask(077);
        Make(existing, source, true);
        EXPECT_EQ(ModeOf(existing), own);
    }
}

}  // namespace
}  // namespace sondrel::test
