#pragma once
// The one kind of file Sondrel writes: a new file that the user names (a repaired copy),
// written beside its target under a temporary name, flushed to the disk, and put in place
// only when whole. The refusals in NewFile.cpp; the rest per platform: NewFile_posix.cpp,
// NewFile_win32.cpp.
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

class TNewFile {
public:
    // Refuses a target that is the source file, and an existing target unless replace; then
    // creates an empty temporary file in the target's folder. Throws ETargetRefused or
    // EWriteError, naming the target.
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
    // system can be told so, so that Close has little left to wait for.
    void Copy(TFileStream& source, std::uint64_t from, std::uint64_t length,
              const std::function<void(std::uint64_t)>& progress);
    // Reads back up to count bytes written at offset, through the open file (on Windows no
    // one else may open it); fewer only past what is written. Safe from another thread
    // while Write or Copy goes on. Throws EWriteError, naming the target.
    std::int32_t ReadAt(std::uint64_t offset, void* buffer, std::int32_t count) const;
    // The file's length as the system has it.
    std::uint64_t Length() const;
    // Flushes the file to the disk and closes it, so that it can be read back under TempName
    // before it is put in place (Windows opens no file for reading that is open for
    // writing). Nothing can be written after it.
    void Close();
    // Closes the file if that was not done, and renames it into place (checking the target
    // again).
    void Commit();

    const std::string& Target() const { return Target_; }
    // Where the file is until Commit, to read it back before it is put in place.
    const std::string& TempName() const { return Temp_; }

private:
    // The refusals, the same on every system: the source itself, and (unless replace) a
    // target that exists. Throw ETargetRefused naming the target.
    static void CheckTarget(const std::string& target, const std::string& source, bool replace);
    [[noreturn]] static void RefuseExisting(const std::string& target);
    // what: the whole sentence, translated, with {reason} where why goes.
    [[noreturn]] void Fail(const std::string& what, const std::string& why) const;

    std::string Target_;
    std::string Source_;
    std::string Temp_;
    bool Replace_ = false;
    bool Committed_ = false;
    std::intptr_t Handle_ = -1;
    std::uint64_t Written_ = 0;
};

}  // namespace sondrel
