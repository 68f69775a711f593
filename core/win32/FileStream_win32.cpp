#include <windows.h>

#include <string>

#include "core/Exceptions.h"
#include "core/FileStream.h"
#include "core/Translation.h"
#include "core/win32/SystemMessage.h"

namespace sondrel {

namespace {

HANDLE Native(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Paths that name a device rather than a file, told from the name alone, since opening a
// serial port, a console or a pipe is not free of effects: the device namespace (\\.\ and
// \\?\ other than a drive or a share), and the reserved names CON, PRN, AUX, NUL, COM1-9,
// LPT1-9, CONIN$ and CONOUT$ as the last part of a path, whatever their extension.
const char* DeviceKind(const std::string& path) {
    const auto slash = [](char c) { return c == '\\' || c == '/'; };
    if (path.size() >= 4 && slash(path[0]) && slash(path[1]) && (path[2] == '.' || path[2] == '?') && slash(path[3])) {
        std::string rest = path.substr(4);
        for (char& c : rest) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        if (rest.rfind("PIPE", 0) == 0 && rest.size() > 4 && slash(rest[4]))
            return Tr("it is a pipe, not a regular file");
        const bool drive = rest.size() >= 2 && rest[1] == ':';
        const bool share = rest.rfind("UNC", 0) == 0 && rest.size() > 3 && slash(rest[3]);
        if (path[2] == '.' || !(drive || share)) return Tr("it is a device, not a regular file");
    }
    std::size_t start = path.find_last_of("\\/:");
    start = start == std::string::npos ? 0 : start + 1;
    std::string name = path.substr(start, path.find('.', start) - start);
    while (!name.empty() && (name.back() == ' ')) name.pop_back();
    for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    const bool numbered = name.size() == 4 && (name.rfind("COM", 0) == 0 || name.rfind("LPT", 0) == 0) &&
                          name[3] >= '1' && name[3] <= '9';
    if (numbered || name == "CON" || name == "PRN" || name == "AUX" || name == "NUL" || name == "CONIN$" ||
        name == "CONOUT$")
        return Tr("it is a device, not a regular file");
    return nullptr;
}

const char* KindOf(DWORD type) {
    if (type == FILE_TYPE_CHAR) return Tr("it is a device, not a regular file");
    if (type == FILE_TYPE_PIPE) return Tr("it is a pipe, not a regular file");
    return Tr("it is not a regular file");
}

}  // namespace

TFileStream::TFileStream(const std::string& path) : FileName_(path), Handle_(0) {
    // Only disk files are opened: a device or a directory is refused from its name or its
    // attributes first, without opening it.
    if (const char* device = DeviceKind(path)) FailNotRegular(path, device);
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        FailNotRegular(path, Tr("it is a directory, not a regular file"));

    // Sequential scan: the file is read front to back, so the cache reads further ahead.
    // Share mode 0: while we read, no one else may open the file, and a file someone else
    // holds open cannot be opened by us. The tools let other readers in, never a writer.
    const DWORD share = FilesSharedWithReaders() ? FILE_SHARE_READ : 0;
    const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) FailOpen(path, win32::SystemMessage(::GetLastError()));

    // Only disk files: a device or a pipe could block a read or never end.
    const DWORD type = ::GetFileType(file);
    if (type != FILE_TYPE_DISK) {
        ::CloseHandle(file);
        FailNotRegular(path, KindOf(type));
    }
    // The file's own attributes only: GetFileInformationByHandle would also ask the volume
    // for its serial number, a round trip to the system's mount manager that we never use.
    FILE_BASIC_INFO info{};
    if (!::GetFileInformationByHandleEx(file, FileBasicInfo, &info, sizeof info)) {
        const DWORD code = ::GetLastError();
        ::CloseHandle(file);
        FailOpen(path, win32::SystemMessage(code));
    }
    if (info.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        ::CloseHandle(file);
        FailNotRegular(path, Tr("it is a directory, not a regular file"));
    }
    Handle_ = reinterpret_cast<std::intptr_t>(file);
}

std::unique_ptr<TStream> TFileStream::OpenAnother() {
    // Share mode 0 keeps a second open out, ours too: the second reader shares the handle's
    // file. Every read names its own offset, so the two readers never disturb each other.
    HANDLE copy = nullptr;
    const HANDLE process = ::GetCurrentProcess();
    if (!::DuplicateHandle(process, Native(Handle_), process, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) return nullptr;
    return std::unique_ptr<TStream>(new TFileStream(FileName_, reinterpret_cast<std::intptr_t>(copy)));
}

// The cache takes its hint once, at open (FILE_FLAG_SEQUENTIAL_SCAN); nothing to change later.
void TFileStream::ExpectReads(TReadPattern pattern) { (void)pattern; }

// Reads serve: a view's page that cannot be read (a network share gone) raises an in-page
// error, which this compiler offers no structured handler to catch, and the view's gain is
// unmeasured here.
std::optional<std::size_t> TFileStream::ScanInPlace(std::int64_t offset, std::size_t length, TByteScan scan) {
    (void)offset, (void)length, (void)scan;
    return std::nullopt;
}

TFileStream::~TFileStream() { ::CloseHandle(Native(Handle_)); }

std::int64_t TFileStream::Size() {
    if (Size_ >= 0) return Size_;  // share mode 0: no one can have changed it since
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(Native(Handle_), &size)) FailRead(win32::SystemMessage(::GetLastError()));
    Size_ = size.QuadPart;
    return Size_;
}

TFileState TFileStream::State() const {
    LARGE_INTEGER size{};
    FILE_BASIC_INFO times{};
    if (!::GetFileSizeEx(Native(Handle_), &size) ||
        !::GetFileInformationByHandleEx(Native(Handle_), FileBasicInfo, &times, sizeof times))
        FailRead(win32::SystemMessage(::GetLastError()));
    return {size.QuadPart, times.ChangeTime.QuadPart};
}

std::int32_t TFileStream::ReadAt(std::int64_t offset, void* buffer, std::int32_t count) const {
    auto* out = static_cast<char*>(buffer);
    std::int32_t done = 0;
    while (done < count) {
        // Each read names its offset, as pread does; the handle's own position is unused.
        const auto at64 = static_cast<std::uint64_t>(offset + done);
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(at64 & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>(at64 >> 32);
        DWORD n = 0;
        if (!::ReadFile(Native(Handle_), out + done, static_cast<DWORD>(count - done), &n, &at)) {
            const DWORD code = ::GetLastError();
            if (code == ERROR_HANDLE_EOF) break;  // the offset is at or past the end
            FailRead(win32::SystemMessage(code));
        }
        if (n == 0) break;  // end of file
        done += static_cast<std::int32_t>(n);
    }
    return done;
}

}  // namespace sondrel
