// The one file Sondrel writes, on both platforms: nothing at the target until it is whole,
// never over the file it is made from, never over another without being asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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
        EXPECT_FALSE(std::filesystem::exists(target));
#ifndef _WIN32
        // On Linux the temporary has no name, so that a kill leaves nothing; where the file
        // system has no unnamed files (as the test run without them makes it), a hidden one.
        const bool named = std::getenv("SONDREL_TEST_NO_UNNAMED_FILES") != nullptr;
        EXPECT_EQ(Entries(dir.Path()), named ? 2u : 1u);
#endif
        // Flushed, it is read back through its own handle before it is put in place, as the
        // repair checks it.
        copy.Flush();
        TNewFileStream back(copy);
        std::uint8_t first[3] = {};
        EXPECT_EQ(back.Size(), 8);
        back.Seek(1);
        EXPECT_EQ(back.Read(first, 3), 3);
        EXPECT_EQ(first[0], 9);
        EXPECT_EQ(first[1], 3);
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

// A folder is no name for the copy, asked to replace it or not; it is told before anything
// is written, and the folder is left as it was.
TEST(NewFile, RefusesAFolderByName) {
    TTempDir dir;
    const std::string source = dir.Write("source.wav", Bytes{1, 2, 3});
    std::filesystem::create_directory(dir.Path() / "folder");
    for (const bool replace : {false, true}) {
        try {
            TNewFile copy((dir.Path() / "folder").string(), source, replace);
            ADD_FAILURE() << "a folder taken for the copy";
        } catch (const ETargetRefused& error) {
            EXPECT_NE(error.Reason().find("folder"), std::string::npos) << error.Reason();
        }
    }
    EXPECT_EQ(Entries(dir.Path() / "folder"), 0u);
    EXPECT_EQ(Entries(dir.Path()), 2u);
}

// The longest name the folder takes is a name for the copy, new or replacing a file: the
// temporary's name is no longer than the target's. On Windows the longest is the one that
// keeps the whole path within MAX_PATH.
TEST(NewFile, TakesTheLongestName) {
    TTempDir dir;
    const std::string source = dir.Write("source.wav", Bytes{1, 2, 3});
    std::size_t room = 255;
#ifdef _WIN32
    room = std::min<std::size_t>(room, 259 - (dir.Path().string().size() + 1));
#endif
    const std::string longest = (dir.Path() / (std::string(room - 4, 'n') + ".wav")).string();
    for (const bool replace : {false, true}) {
        TNewFile copy(longest, source, replace);
        const std::uint8_t byte = replace ? 2 : 1;
        copy.Write(&byte, 1);
        copy.Commit();
        EXPECT_EQ(Read(longest), Bytes{byte}) << "in place, and closed, once committed";
    }
    EXPECT_EQ(Entries(dir.Path()), 2u);
    const std::string beside = TempPathBeside("in/a.wav", "/", false);
    EXPECT_EQ(beside.substr(0, 15), "in/.a.wav.part-");
    EXPECT_EQ(beside.size(), 21u);
    EXPECT_LE(TempPathBeside(longest, "/", true).size(), longest.size());
}

}  // namespace
}  // namespace sondrel::test
