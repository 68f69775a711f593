/*
 * The platform-neutral part of the read-only file stream: a process-wide flag for how later opens
 * share files, the error throwers that name the file and the system's reason, and a sequential
 * Read built on the positional ReadAt.
 */
#include "core/FileStream.h"

#include <atomic>

#include "core/Exceptions.h"
#include "core/Translation.h"

namespace sondrel {

namespace {
// Atomic, so any thread may read it while another sets it.
std::atomic<bool> SharedWithReaders{false};
}  // namespace

void ShareFilesWithReaders(bool shared) { SharedWithReaders = shared; }
bool FilesSharedWithReaders() { return SharedWithReaders; }

void TFileStream::FailOpen(const std::string& path, const std::string& why) {
    EFOpenError error(Fill(Tr("cannot open the file: {reason}"), {{"reason", why}}));
    error.SetFileName(path);
    throw error;
}

void TFileStream::FailNotRegular(const std::string& path, const std::string& why) {
    ENotRegularFile error(Fill(Tr("cannot open the file: {reason}"), {{"reason", why}}));
    error.SetFileName(path);
    throw error;
}

void TFileStream::FailRead(const std::string& why) const {
    EReadError error(Fill(Tr("cannot read the file: {reason}"), {{"reason", why}}));
    error.SetFileName(FileName_);
    throw error;
}

// Only the offset is stored, with no system call: each Read hands it to ReadAt and then moves it
// by the bytes that came.
void TFileStream::Seek(std::int64_t offset) { Position_ = offset; }

std::int32_t TFileStream::Read(void* buffer, std::int32_t count) {
    const std::int32_t done = ReadAt(Position_, buffer, count);
    Position_ += done;
    return done;
}

}  // namespace sondrel
