// The one file Sondrel writes, on both platforms: nothing at the target until it is whole,
// never over the file it is made from, never over another without being asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/FileStream.h"
#include "core/NewFile.h"
#include "tests/support/TempDir.h"

namespace sondrel::test {
namespace {

Bytes Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::size_t Entries(const std::filesystem::path& dir) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

TEST(NewFile, AppearsWholeOnlyWhenCommitted) {
    TTempDir dir;
    const std::string source = dir.Write("source.wav", Bytes{1, 2, 3, 4, 5, 6, 7, 8});
    const std::string target = (dir.Path() / "copy.wav").string();
    {
        TNewFile copy(target, source, false);
        const std::uint8_t head[] = {9, 9};
        copy.Write(head, sizeof head);
        TFileStream in(source);
        std::uint64_t reported = 0;
        copy.Copy(in, 2, 6, [&](std::uint64_t done) { reported = done; });
        EXPECT_EQ(reported, 6u);
        EXPECT_FALSE(std::filesystem::exists(target));  // still under its temporary name
        // Closed, it can be read back before it is put in place, as the repair checks it.
        copy.Close();
        {
            TFileStream back(copy.TempName());
            std::uint8_t first[2] = {};
            EXPECT_EQ(back.Read(first, 2), 2);
            EXPECT_EQ(first[0], 9);
        }
        copy.Commit();
    }
    EXPECT_EQ(Read(target), (Bytes{9, 9, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(Entries(dir.Path()), 2u);
    {
        TNewFile abandoned((dir.Path() / "other.wav").string(), source, false);
        const std::uint8_t byte = 1;
        abandoned.Write(&byte, 1);
    }  // never committed: nothing is left, not even the temporary file
    EXPECT_EQ(Entries(dir.Path()), 2u);
}

TEST(NewFile, RefusesTheSourceAndAnExistingFile) {
    TTempDir dir;
    const std::string source = dir.Write("source.wav", Bytes{1, 2, 3});
    const std::string existing = dir.Write("existing.wav", Bytes{7});
    EXPECT_THROW(TNewFile(source, source, true), ETargetRefused);
    // Another name for the same file is the same file.
    const std::string dotted = (dir.Path() / "sub" / ".." / "source.wav").string();
    std::filesystem::create_directory(dir.Path() / "sub");
    EXPECT_TRUE(SameFile(dotted, source));
    EXPECT_THROW(TNewFile(dotted, source, true), ETargetRefused);
    EXPECT_THROW(TNewFile(existing, source, false), ETargetRefused);
    EXPECT_FALSE(SameFile((dir.Path() / "missing.wav").string(), source));
    {
        TNewFile replacing(existing, source, true);
        const std::uint8_t byte = 8;
        replacing.Write(&byte, 1);
        replacing.Commit();
    }
    EXPECT_EQ(Read(existing), Bytes{8});
    EXPECT_EQ(Read(source), (Bytes{1, 2, 3}));
}

}  // namespace
}  // namespace sondrel::test
