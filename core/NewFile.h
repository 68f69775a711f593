#pragma once
// The one kind of file Sondrel writes: a new file that the user names (a repaired copy),
// written beside its target as a temporary file that the system removes if the program dies
// (on Linux one with no name at all), flushed to the disk, and put in place only when whole.
// The refusals, the errors and the temporary's name in NewFile.cpp; the rest per platform:
// NewFile_posix.cpp, NewFile_win32.cpp.
#include <cstdint>
#include <functional>
#include <string>

#include "core/Exceptions.h"
#include "core/FileStream.h"

namespace sondrel {

// Creating, writing, flushing or renaming the new file.
class EWriteError : public Exception {
public:
    using Exception::Exception;
};
// The target exists and may not be replaced, or it is the file being read.
class ETargetRefused : public Exception {
public:
    using Exception::Exception;
};

// Whether the two paths name one file, by the file's identity (device and inode, or volume
// serial and file id), not by the names: a symbolic link, a hard link, "..", another case or
// a short name all come to the same file. False when either does not exist.
bool SameFile(const std::string& a, const std::string& b);
// Whether anything (a file, a folder, a link, even a dangling one) has this name.
bool NameTaken(const std::string& path);
// A new name for a temporary beside target, in its folder (the part up to the last of
// separators), with a random tag: ".NAME.part-TAG", which tells whose it is, or, where that
// is too long for the folder, the short ".part-TAG", no longer than a long target name, so
// that it fits wherever the target's does.
std::string TempPathBeside(const std::string& target, const char* separators, bool shortForm);

class TNewFile {
public:
    // Refuses a target that is a folder or the source file, and an existing target unless
    // replace; then creates an empty temporary file in the target's folder, with the source's
    // permission bits as the umask allows (as cp gives a new file), or an existing target's
    // own when it replaces one. Throws ETargetRefused or EWriteError, naming the target.
    TNewFile(const std::string& target, const std::string& source, bool replace);
    // Removes the temporary file unless it was committed.
    ~TNewFile();
    TNewFile(const TNewFile&) = delete;
    TNewFile& operator=(const TNewFile&) = delete;

    // Writes and Copy append, each at the offset it names (never the handle's position), so
    // that another thread may read back what is written meanwhile with ReadAt.
    void Write(const std::uint8_t* bytes, std::size_t count);
    // Copies length bytes of source from offset: with the system's copy call where there is
    // one, in pieces, calling progress with the bytes copied so far after each (it may throw
    // ECancelled to stop). Each piece is sent on its way to the disk once written, where the
    // system can be told so, so that Flush has little left to wait for.
    void Copy(TFileStream& source, std::uint64_t from, std::uint64_t length,
              const std::function<void(std::uint64_t)>& progress);
    // Reads back up to count bytes written at offset, through the open file (it may have no
    // name, and on Windows no one else may open it); fewer only past what is written. Safe
    // from another thread while Write or Copy goes on, and after Flush. Throws EWriteError,
    // naming the target.
    std::int32_t ReadAt(std::uint64_t offset, void* buffer, std::int32_t count) const;
    // The file's length as the system has it.
    std::uint64_t Length() const;
    // Flushes the file to the disk; it stays open, to be read back with ReadAt before it is
    // put in place. Nothing can be written after it.
    void Flush();
    // Flushes the file if that was not done, puts it in place under the target's name
    // (checking the target again) and closes it.
    void Commit();

    const std::string& Target() const { return Target_; }

private:
    // The refusals, the same on every system: a folder, the source itself, and (unless
    // replace) a target that exists. Throw ETargetRefused naming the target.
    static void CheckTarget(const std::string& target, const std::string& source, bool replace);
    [[noreturn]] static void RefuseExisting(const std::string& target);
    // Renames the named temporary to the target (over it only with replace).
    void PutNamedInPlace();
    // what: the whole sentence, translated, with {reason} where why goes.
    [[noreturn]] void Fail(const std::string& what, const std::string& why) const;

    std::string Target_;
    std::string Source_;
    std::string Temp_;  // empty while the temporary has no name
    bool Replace_ = false;
    bool Committed_ = false;
    bool Flushed_ = false;
    std::intptr_t Handle_ = -1;
    std::uint64_t Written_ = 0;
};

// The new file as a stream, read back through its open handle before it is put in place.
class TNewFileStream final : public TStream {
public:
    explicit TNewFileStream(const TNewFile& file) : File_(file) {}

    std::int64_t Size() override { return static_cast<std::int64_t>(File_.Length()); }
    void Seek(std::int64_t offset) override { Position_ = offset; }
    std::int32_t Read(void* buffer, std::int32_t count) override;

private:
    const TNewFile& File_;
    std::int64_t Position_ = 0;
};

}  // namespace sondrel
