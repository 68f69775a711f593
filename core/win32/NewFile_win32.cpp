#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/NewFile.h"
#include "core/Translation.h"
#include "core/win32/SystemMessage.h"

namespace sondrel {

namespace {

HANDLE Native(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

constexpr std::uint64_t kPiece = 1024 * 1024;

struct TIdentity {
    DWORD Volume = 0, High = 0, Low = 0;
};

// The file's identity, asking for its attributes only: a handle opened for no access.
bool IdentityOf(const std::string& path, TIdentity& id) {
    const HANDLE file = ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = ::GetFileInformationByHandle(file, &info) != 0;
    ::CloseHandle(file);
    id = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    return ok;
}

// The offset of a positional read or write: on a handle opened for synchronous I/O, ReadFile
// and WriteFile take it from here and the handle's own position is never relied on.
OVERLAPPED At(std::uint64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

// Whether the system removes the file when its last handle closes: set while the file is
// written, so that a program that dies leaves nothing, and cleared just before the rename,
// as a file that is to be deleted can be neither opened nor renamed.
bool MarkForDeletion(HANDLE file, bool remove) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = remove ? TRUE : FALSE;
    return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

}  // namespace

bool NameTaken(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool SameFile(const std::string& a, const std::string& b) {
    TIdentity ia, ib;
    if (!IdentityOf(a, ia) || !IdentityOf(b, ib)) return false;
    return ia.Volume == ib.Volume && ia.High == ib.High && ia.Low == ib.Low;
}

TNewFile::TNewFile(const std::string& target, const std::string& source, bool replace)
    : Target_(target), Source_(source), Replace_(replace) {
    CheckTarget(target, source, replace);
    // Beside the target, so that the rename stays on one volume; a name no other file has.
    // Shared for deletion only, which the rename needs: no one else reads or writes it
    // meanwhile, so the check reads it back through this handle, which may therefore read
    // as well as write. A name too long for the folder is tried once more in the short form.
    bool shortForm = false;
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::string temp = TempPathBeside(target, "\\/:", shortForm);
        const HANDLE file = ::CreateFileA(temp.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_DELETE,
                                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            Temp_ = temp;
            Handle_ = reinterpret_cast<std::intptr_t>(file);
            // Where the file system cannot mark it, the destructor still removes it by name.
            MarkForDeletion(file, true);
            return;
        }
        const DWORD code = ::GetLastError();
        if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) continue;
        if (shortForm) break;
        shortForm = true;
    }
    Fail(Tr("cannot create the file: {reason}"), win32::SystemMessage(::GetLastError()));
}

TNewFile::~TNewFile() {
    if (Handle_ != -1) ::CloseHandle(Native(Handle_));
    if (!Committed_ && !Temp_.empty()) ::DeleteFileA(Temp_.c_str());
}

void TNewFile::Write(const std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
        DWORD n = 0;
        const auto want = static_cast<DWORD>(std::min<std::size_t>(count, 1 << 30));
        OVERLAPPED at = At(Written_);
        if (!::WriteFile(Native(Handle_), bytes, want, &n, &at) || n == 0)
            Fail(Tr("cannot write the file: {reason}"), win32::SystemMessage(::GetLastError()));
        bytes += n;
        count -= n;
        Written_ += n;
    }
}

// No copy call takes a range here: the bytes pass through a buffer. The system writes them
// to the disk behind the copy by itself; FlushFileBuffers waits for the rest.
void TNewFile::Copy(TFileStream& source, std::uint64_t from, std::uint64_t length,
                    const std::function<void(std::uint64_t)>& progress) {
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min(kPiece, std::max<std::uint64_t>(length, 1))));
    std::uint64_t done = 0;
    while (done < length) {
        const auto want = static_cast<std::int32_t>(std::min<std::uint64_t>(buffer.size(), length - done));
        const std::int32_t n = source.ReadAt(static_cast<std::int64_t>(from + done), buffer.data(), want);
        if (n <= 0) Fail(Tr("cannot write the file: {reason}"), Tr("the file being copied ended early"));
        Write(buffer.data(), static_cast<std::size_t>(n));
        done += static_cast<std::uint64_t>(n);
        if (progress) progress(done);
    }
}

std::int32_t TNewFile::ReadAt(std::uint64_t offset, void* buffer, std::int32_t count) const {
    auto* out = static_cast<char*>(buffer);
    std::int32_t done = 0;
    while (done < count) {
        OVERLAPPED at = At(offset + static_cast<std::uint64_t>(done));
        DWORD n = 0;
        if (!::ReadFile(Native(Handle_), out + done, static_cast<DWORD>(count - done), &n, &at)) {
            const DWORD code = ::GetLastError();
            if (code == ERROR_HANDLE_EOF) break;  // past what is written
            Fail(Tr("cannot read the file back: {reason}"), win32::SystemMessage(code));
        }
        if (n == 0) break;
        done += static_cast<std::int32_t>(n);
    }
    return done;
}

std::uint64_t TNewFile::Length() const {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(Native(Handle_), &size))
        Fail(Tr("cannot read the file back: {reason}"), win32::SystemMessage(::GetLastError()));
    return static_cast<std::uint64_t>(size.QuadPart);
}

void TNewFile::Flush() {
    if (Flushed_) return;
    if (!::FlushFileBuffers(Native(Handle_)))
        Fail(Tr("cannot write the file to the disk: {reason}"), win32::SystemMessage(::GetLastError()));
    Flushed_ = true;
}

void TNewFile::Commit() {
    Flush();
    // The target is checked again: it may have been made meanwhile.
    CheckTarget(Target_, Source_, true);
    if (!MarkForDeletion(Native(Handle_), false))
        Fail(Tr("cannot put the file in place: {reason}"), win32::SystemMessage(::GetLastError()));
    // Renamed while this handle holds it open, which shares deletion for that.
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (Replace_ ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!::MoveFileExA(Temp_.c_str(), Target_.c_str(), flags)) {
        const DWORD code = ::GetLastError();
        MarkForDeletion(Native(Handle_), true);
        if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) {
            RefuseExisting(Target_);
        }
        Fail(Tr("cannot put the file in place: {reason}"), win32::SystemMessage(code));
    }
    Committed_ = true;
    // Closed at once, so that the copy in place can be opened by anyone.
    ::CloseHandle(Native(Handle_));
    Handle_ = -1;
}

}  // namespace sondrel
