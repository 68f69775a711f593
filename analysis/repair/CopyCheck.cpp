/*
 * Checks a repaired copy against its plan while the copy is being written, on a thread the
 * constructor starts. The writer reports each new length through Written. Written rethrows any
 * failure the thread found and holds the writer back until the check comes within kLead of it.
 * Finish waits for the whole check and then compares the final length. The thread itself waits in
 * WaitFor for bytes not written yet. All shared state is kept under Mutex_, and Changed_ is
 * signalled on each change to it.
 */
#include "analysis/repair/CopyCheck.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "analysis/repair/RepairCopy.h"
#include "core/FileStream.h"
#include "core/NewFile.h"
#include "core/Translation.h"

namespace sondrel {

namespace {

constexpr std::size_t kCompare = 1 << 20;
constexpr auto kPoll = std::chrono::milliseconds(100);

// Throws rather than returns. A failure on the check's thread is caught by Run and rethrown to the
// writer.
[[noreturn]] void Failed(const std::string& target, const std::string& why) {
    ERepairFailed error(Fill(Tr("the repaired copy fails its check, so it was removed: {why}"), {{"why", why}}));
    error.SetFileName(target);
    throw error;
}

}  // namespace

// The readers capture original and copy by reference, so both must outlive the check.
TCopyCheck::TCopyCheck(const TRepairPlan& plan, const TFileStream& original, const TNewFile& copy, std::string target)
    : TCopyCheck(
          plan,
          {[&original](std::uint64_t at, void* buffer, std::int32_t count) {
               return original.ReadAt(static_cast<std::int64_t>(at), buffer, count);
           },
           [&copy](std::uint64_t at, void* buffer, std::int32_t count) { return copy.ReadAt(at, buffer, count); },
           [&copy] { return copy.Length(); }},
          std::move(target)) {}

TCopyCheck::TCopyCheck(const TRepairPlan& plan, TCopyReaders readers, std::string target)
    : Plan_(plan), Read_(std::move(readers)), Target_(std::move(target)), Thread_([this] { Run(); }) {}

// Setting Stop_ makes a WaitFor in progress return false, so the thread leaves its check and can
// be joined.
TCopyCheck::~TCopyCheck() {
    {
        std::lock_guard lock(Mutex_);
        Stop_ = true;
    }
    Changed_.notify_all();
    if (Thread_.joinable()) Thread_.join();
}

void TCopyCheck::Written(std::uint64_t bytes, const std::function<void()>& poll) {
    {
        std::lock_guard lock(Mutex_);
        Written_ = bytes;
        // A failure already found stops the writer before it waits.
        if (Failure_) std::rethrow_exception(Failure_);
    }
    Changed_.notify_all();
    // A check that waits for bytes is never waited for in turn.
    WaitCalling(poll, [&] { return Ended_ || Waiting_ || CheckedTo_ + kLead >= bytes; });
    std::lock_guard lock(Mutex_);
    if (Failure_) std::rethrow_exception(Failure_);
}

void TCopyCheck::Finish(const std::function<void()>& poll) {
    WaitCalling(poll, [&] { return Ended_; });
    if (Thread_.joinable()) Thread_.join();
    if (Failure_) std::rethrow_exception(Failure_);
    // Asked here, once nothing more is written: no more and no fewer bytes than planned.
    if (Read_.CopyLength() != Plan_.CopySize) Failed(Target_, Tr("its length is not as planned"));
}

void TCopyCheck::WaitCalling(const std::function<void()>& poll, const std::function<bool()>& done) {
    std::unique_lock lock(Mutex_);
    // Wakes at least every 100 ms to call poll with the lock released, until done holds.
    while (!Changed_.wait_for(lock, kPoll, done)) {
        lock.unlock();
        if (poll) poll();
        lock.lock();
    }
}

bool TCopyCheck::WaitFor(std::uint64_t end) {
    std::unique_lock lock(Mutex_);
    // Returns false only when stopping; bytes already written need no wait.
    if (Stop_ || Written_ >= end) return !Stop_;
    // Waiting_ tells Written that the thread is blocked on the writer, so the writer must not in
    // turn wait for the thread.
    Waiting_ = true;
    Changed_.notify_all();
    Changed_.wait(lock, [&] { return Stop_ || Written_ >= end; });
    Waiting_ = false;
    return !Stop_;
}

void TCopyCheck::Run() {
    try {
        Check();
    } catch (...) {
        std::lock_guard lock(Mutex_);
        Failure_ = std::current_exception();
    }
    {
        std::lock_guard lock(Mutex_);
        Ended_ = true;
    }
    Changed_.notify_all();
}

void TCopyCheck::Check() {
    // A small copy needs no buffers of a megabyte each.
    const auto buffer = static_cast<std::size_t>(
        std::min<std::uint64_t>(kCompare, std::max<std::uint64_t>(1, Plan_.CopySize)));
    std::vector<std::uint8_t> a(buffer), b(buffer);
    std::uint64_t at = 0;
    const auto checkedTo = [&](std::uint64_t end) {
        {
            std::lock_guard lock(Mutex_);
            CheckedTo_ = end;
        }
        Changed_.notify_all();
    };
    for (const TCopyPiece& piece : Plan_.Pieces) {
        // A piece with its own bytes is compared whole, once its full length has been written.
        if (piece.Own()) {
            if (!WaitFor(at + piece.Length)) return;
            std::vector<std::uint8_t> own(piece.Bytes.size());
            if (Read_.Copy(at, own.data(), static_cast<std::int32_t>(own.size())) !=
                    static_cast<std::int32_t>(own.size()) ||
                own != piece.Bytes)
                Failed(Target_,
                       Fill(Tr("the changed bytes at {offset} are not as planned"), {{"offset", std::to_string(at)}}));
        }
        // Ranges of the original are compared in blocks of the buffer's size, each after it has
        // been written.
        for (std::uint64_t done = 0; !piece.Own() && done < piece.Length;) {
            const auto n = static_cast<std::int32_t>(std::min<std::uint64_t>(a.size(), piece.Length - done));
            if (!WaitFor(at + done + static_cast<std::uint64_t>(n))) return;
            const std::int32_t gotA = Read_.Original(piece.From + done, a.data(), n);
            const std::int32_t gotB = Read_.Copy(at + done, b.data(), n);
            if (gotA != n || gotB != n || std::memcmp(a.data(), b.data(), static_cast<std::size_t>(n)) != 0) {
                // The first byte that differs, or the first one missing.
                const auto both = static_cast<std::ptrdiff_t>(std::max(0, std::min(gotA, gotB)));
                const auto first = static_cast<std::uint64_t>(
                    std::mismatch(a.begin(), a.begin() + both, b.begin()).first - a.begin());
                Failed(Target_, Fill(Tr("its bytes from {offset} differ from the original's"),
                                     {{"offset", std::to_string(at + done + first)}}));
            }
            done += static_cast<std::uint64_t>(n);
            // Checked_ counts only bytes compared with the original, not pieces with their own
            // bytes.
            Checked_ += static_cast<std::uint64_t>(n);
            checkedTo(at + done);
        }
        at += piece.Length;
        // Also reported after a piece with its own bytes, so a writer waiting on it moves on.
        checkedTo(at);
    }
}

}  // namespace sondrel
