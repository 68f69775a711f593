// What the Win32 file stream must do beyond every platform's: read without sharing, so
// that no one else can open the file while we read and a file someone holds is refused,
// and open only disk files.
#include <windows.h>

#include <gtest/gtest.h>

#include "analysis/report/HeaderReader.h"
#include "core/FileStream.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"

namespace sondrel::test {
namespace {

std::string Reason(const std::string& path) {
    try {
        TFileStream file(path);
    } catch (const EFOpenError& error) {
        EXPECT_EQ(error.FileName(), path);
        return error.Reason();
    }
    return "opened";
}

// Another program's handle on the file, with the access and sharing it asks for.
struct TOtherHandle {
    TOtherHandle(const std::string& path, DWORD access, DWORD share)
        : Handle(::CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)),
          Error(Handle == INVALID_HANDLE_VALUE ? ::GetLastError() : 0) {}
    ~TOtherHandle() {
        if (Handle != INVALID_HANDLE_VALUE) ::CloseHandle(Handle);
    }
    bool Opened() const { return Handle != INVALID_HANDLE_VALUE; }
    HANDLE Handle;
    DWORD Error;
};

// The system's words for an error, as the stream quotes them: no line break, no full stop.
std::string SystemWords(DWORD code) {
    char text[256] = {};
    const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                          text, sizeof text, nullptr);
    std::string words(text, length);
    while (!words.empty() && (words.back() == '\r' || words.back() == '\n' || words.back() == '.')) words.pop_back();
    EXPECT_FALSE(words.empty()) << "the system has words for error " << code;
    return words;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

TEST(FileStreamWin32, AFileSomeoneHoldsOpenIsRefused) {
    TTempDir dir;
    const std::string path = dir.Write("held.wav", CanonicalWav());
    struct {
        const char* holder;
        DWORD access, share;
    } const holders[] = {
        {"a reader that shares everything", GENERIC_READ, kShareAll},
        {"a writer that shares everything", GENERIC_WRITE, kShareAll},
        {"a reader that shares nothing", GENERIC_READ, 0},
    };
    for (const auto& h : holders) {
        const TOtherHandle other(path, h.access, h.share);
        ASSERT_TRUE(other.Opened()) << h.holder;
        EXPECT_EQ(Reason(path), "cannot open the file: " + SystemWords(ERROR_SHARING_VIOLATION)) << h.holder;
    }
    EXPECT_EQ(Reason(path), "opened") << "once they let go";
}

TEST(FileStreamWin32, NoOneElseCanOpenTheFileWhileWeRead) {
    TTempDir dir;
    const std::string path = dir.Write("ours.wav", CanonicalWav());
    {
        TFileStream ours(path);
        for (const DWORD access : {DWORD{GENERIC_READ}, DWORD{GENERIC_WRITE}}) {
            const TOtherHandle other(path, access, kShareAll);
            EXPECT_FALSE(other.Opened()) << "access " << access;
            EXPECT_EQ(other.Error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        }
        std::uint8_t byte = 0;
        EXPECT_EQ(ours.Read(&byte, 1), 1);
        EXPECT_EQ(byte, 'R');
    }
    EXPECT_TRUE(TOtherHandle(path, GENERIC_READ, 0).Opened()) << "closed when the stream goes";
}

// The tools share a file with other readers (two jobs may read one file named twice), and
// still with no writer; the window shares with no one.
TEST(FileStreamWin32, SharedWithReadersAWriterStaysOut) {
    TTempDir dir;
    const std::string path = dir.Write("twice.wav", CanonicalWav());
    ShareFilesWithReaders(true);
    {
        TFileStream first(path);
        EXPECT_EQ(Reason(path), "opened") << "a second reader of ours";
        EXPECT_TRUE(TOtherHandle(path, GENERIC_READ, kShareAll).Opened()) << "another reader";
        const TOtherHandle writer(path, GENERIC_WRITE, kShareAll);
        EXPECT_FALSE(writer.Opened());
        EXPECT_EQ(writer.Error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        const TOtherHandle holder(path, GENERIC_READ, 0);
        EXPECT_FALSE(holder.Opened()) << "a reader that would share nothing";
    }
    ShareFilesWithReaders(false);
    TFileStream alone(path);
    EXPECT_FALSE(TOtherHandle(path, GENERIC_READ, kShareAll).Opened()) << "the window's way again";
}

TEST(FileStreamWin32, OnlyDiskFilesAreOpened) {
    TTempDir dir;
    EXPECT_EQ(Reason(dir.Path().string()), "cannot open the file: it is a directory, not a regular file");
    const std::string inDir = (dir.Path() / "nul.wav").string();
    for (const std::string& device : {std::string("NUL"), std::string("COM1"), std::string("con.txt"), inDir,
                                      std::string("\\\\.\\C:"), std::string("//./PhysicalDrive0")})
        EXPECT_EQ(Reason(device), "cannot open the file: it is a device, not a regular file") << device;
    EXPECT_EQ(Reason(dir.Write("ok.wav", CanonicalWav())), "opened");
    EXPECT_EQ(Reason(dir.Write("console.wav", CanonicalWav())), "opened") << "only the exact reserved names";
}

TEST(FileStreamWin32, APipeIsRefusedWithoutConnectingToIt) {
    const std::string name = "\\\\.\\pipe\\sondrel-test-" + std::to_string(::GetCurrentProcessId());
    const HANDLE server = ::CreateNamedPipeA(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_NOWAIT, 1, 64, 64,
                                             0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Reason(name), "cannot open the file: it is a pipe, not a regular file");
    // A pipe that no client has opened is still listening.
    EXPECT_FALSE(::ConnectNamedPipe(server, nullptr));
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_PIPE_LISTENING));
    ::CloseHandle(server);
}

TEST(FileStreamWin32, AMissingFileGivesTheSystemsReason) {
    TTempDir dir;
    const std::string path = (dir.Path() / "missing.wav").string();
    EXPECT_EQ(Reason(path), "cannot open the file: " + SystemWords(ERROR_FILE_NOT_FOUND));
}

TEST(FileStreamWin32, AReadEndsEarlyOnlyAtTheEnd) {
    TTempDir dir;
    const std::string path = dir.Write("short.wav", {'R', 'I', 'F', 'F', 1, 2});
    TFileStream file(path);
    EXPECT_EQ(file.Size(), 6);
    std::uint8_t buffer[36] = {};
    EXPECT_EQ(file.Read(buffer, 36), 6);
    EXPECT_EQ(buffer[5], 2);
    EXPECT_EQ(file.Read(buffer, 36), 0);
    file.Seek(1LL << 33);  // far past the end: nothing, not a failure
    EXPECT_EQ(file.Read(buffer, 36), 0);
}

}  // namespace
}  // namespace sondrel::test
