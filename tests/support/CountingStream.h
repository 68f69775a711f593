#pragma once
// Streams that pass everything on to another stream and note what was done with them: how
// often the file was opened, how many bytes were read, and on which threads. Every reader
// of one file (a second reader from OpenAnother too) notes into the same TStreamUse.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "analysis/FileAnalysis.h"
#include "core/Stream.h"

namespace sondrel::test {

class TStreamUse {
public:
    std::atomic<int> Opens{0};
    std::atomic<std::int64_t> BytesRead{0};
    // Runs on the reading thread before each read, with where it reads and how much: a
    // test's way to fail a read or to hold it up. Set before the streams are used.
    std::function<void(std::int64_t offset, std::int32_t count)> BeforeRead;

    // Whether the thread opened the file or used one of its readers.
    bool UsedOn(std::thread::id thread) const {
        const std::lock_guard<std::mutex> lock(Mutex_);
        return Threads_.count(thread) != 0;
    }
    void NoteThread() {
        const std::lock_guard<std::mutex> lock(Mutex_);
        Threads_.insert(std::this_thread::get_id());
    }

private:
    mutable std::mutex Mutex_;
    std::set<std::thread::id> Threads_;
};

class TCountingStream final : public TStream {
public:
    TCountingStream(std::unique_ptr<TStream> inner, TStreamUse& use) : Inner_(std::move(inner)), Use_(use) {}

    std::int64_t Size() override {
        Use_.NoteThread();
        return Inner_->Size();
    }
    void Seek(std::int64_t offset) override {
        Use_.NoteThread();
        Position_ = offset;
        Inner_->Seek(offset);
    }
    std::int32_t Read(void* buffer, std::int32_t count) override {
        Use_.NoteThread();
        if (Use_.BeforeRead) Use_.BeforeRead(Position_, count);
        const std::int32_t got = Inner_->Read(buffer, count);
        Position_ += got;
        Use_.BytesRead += got;
        return got;
    }
    std::unique_ptr<TStream> OpenAnother() override {
        Use_.NoteThread();
        std::unique_ptr<TStream> other = Inner_->OpenAnother();
        if (!other) return nullptr;
        return std::make_unique<TCountingStream>(std::move(other), Use_);
    }

private:
    std::unique_ptr<TStream> Inner_;
    TStreamUse& Use_;
    std::int64_t Position_ = 0;
};

// Opens files on disk as the program does, each open and every reader noting into use.
inline TStreamOpener CountingOpener(TStreamUse& use) {
    return [&use](const std::string& path) -> std::unique_ptr<TStream> {
        use.NoteThread();
        ++use.Opens;
        return std::make_unique<TCountingStream>(OpenFileStream(path), use);
    };
}

// The bytes that Analyze alone reads of the file at path: one search and two headers.
inline std::int64_t BytesTheReportReads(const std::string& path) {
    TStreamUse use;
    const std::unique_ptr<TStream> stream = CountingOpener(use)(path);
    Analyze(*stream);
    return use.BytesRead;
}

}  // namespace sondrel::test
