#pragma once
// A file opened for reading only, and without sharing where the system supports it.
// The reads by position and the errors in FileStream.cpp; the rest per platform:
// FileStream_posix.cpp, FileStream_win32.cpp.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/Stream.h"

namespace sondrel {

// A file's length and the time of its last change (of its bytes or of its attributes, in the
// system's own units), to tell whether it changed between two looks at it.
struct TFileState {
    std::int64_t Size = -1;
    std::int64_t Changed = 0;
    bool operator==(const TFileState&) const = default;
};

// From now on, files are opened so that other readers may open them too, never writers.
// The window keeps each file to itself while it reads it; the tools share with readers, as
// one run may name a file twice and read it with two jobs at once. POSIX opens share always.
void ShareFilesWithReaders(bool shared = true);
bool FilesSharedWithReaders();

class TFileStream final : public TStream {
public:
    // Opens path for reading. Throws EFOpenError, naming the path and the system's reason,
    // when the file cannot be opened, and ENotRegularFile when it is not a regular file (a
    // FIFO, a device or a directory could block or never end). Opening never blocks.
    explicit TFileStream(const std::string& path);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    const std::string& FileName() const { return FileName_; }
    // The descriptor or HANDLE, for the system's copy calls.
    std::intptr_t NativeHandle() const { return Handle_; }

    // The length the open found: one report works on one length, and a run over many files
    // pays no system call to ask again. On Windows no one may write while the file is open.
    std::int64_t Size() override;
    // The open file's state as the system has it now, asked afresh each time. Throws
    // EReadError, naming the file.
    TFileState State() const;
    void Seek(std::int64_t offset) override;
    std::int32_t Read(void* buffer, std::int32_t count) override;
    // Reads as Read does, at offset, leaving the position alone: another thread may read
    // the same open file this way while this stream is used (the repair's check does).
    std::int32_t ReadAt(std::int64_t offset, void* buffer, std::int32_t count) const;
    // Opens the same file once more (not by its name, which may meanwhile name another),
    // so that each reader keeps its own sequential read-ahead.
    std::unique_ptr<TStream> OpenAnother() override;
    void ExpectReads(TReadPattern pattern) override;
    // On POSIX systems, a mapped view with the sequential hint (a file cut short while it is
    // scanned is a read error naming the file, not SIGBUS); on Windows none: reads serve.
    std::optional<std::size_t> ScanInPlace(std::int64_t offset, std::size_t length, TByteScan scan) override;

private:
    TFileStream(std::string fileName, std::intptr_t handle) : FileName_(std::move(fileName)), Handle_(handle) {}
    // The errors, the same on every system, each with the system's reason: EFOpenError, or
    // ENotRegularFile for what is not a regular file, naming path; EReadError naming the file.
    [[noreturn]] static void FailOpen(const std::string& path, const std::string& why);
    [[noreturn]] static void FailNotRegular(const std::string& path, const std::string& why);
    [[noreturn]] void FailRead(const std::string& why) const;

    std::string FileName_;
    std::intptr_t Handle_;  // a file descriptor or a HANDLE, by platform
    std::int64_t Position_ = 0;
    std::int64_t Size_ = -1;  // -1 until known
    int Advised_ = -1;        // the TReadPattern last told to the system, -1 for none
};

}  // namespace sondrel
