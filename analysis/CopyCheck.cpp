/*
 * Checks a repaired copy against its plan on a thread started by the constructor, while another
 * thread writes the copy and reports progress through Written. Run walks the plan's pieces in
 * order, keeping the copy offset in `at`: each piece with its own bytes must read back exactly as
 * planned, and each other piece must match the original from piece.From. Before reading, WaitFor
 * blocks until Written has covered those bytes. A failure is stored in Failure_ and thrown to the
 * writer by Written or Finish.
 */
#include "analysis/CopyCheck.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "analysis/RepairCopy.h"
#include "core/FileStream.h"

namespace sondrel {

namespace {

constexpr std::size_t kCompare = 1 << 20;

[[noreturn]] void Failed(const std::string& target, const std::string& why) {
    ERepairFailed error("the repaired copy fails its check, so it was removed: " + why);
    error.SetFileName(target);
    throw error;
}

}  // namespace

TCopyCheck::TCopyCheck(const TRepairPlan& plan, std::string source, std::string temp, std::string target)
    : Plan_(plan), Source_(std::move(source)), Temp_(std::move(temp)), Target_(std::move(target)),
      Thread_([this] { Run(); }) {}

TCopyCheck::~TCopyCheck() {
    {
        std::lock_guard lock(Mutex_);
        Stop_ = true;
    }
    Changed_.notify_all();
    Join();
}

void TCopyCheck::Join() {
    if (Thread_.joinable()) Thread_.join();
}

void TCopyCheck::Written(std::uint64_t bytes) {
    std::lock_guard lock(Mutex_);
    Written_ = bytes;
    Changed_.notify_all();
    // Written_ is stored before the rethrow, so the writer learns of a failure on its next
    // progress call.
    if (Failure_) std::rethrow_exception(Failure_);
}

bool TCopyCheck::WaitFor(std::uint64_t end) {
    std::unique_lock lock(Mutex_);
    Changed_.wait(lock, [&] { return Stop_ || Written_ >= end; });
    return !Stop_;
}

void TCopyCheck::Run() {
    try {
        TFileStream original(Source_);
        TFileStream copy(Temp_);
        std::vector<std::uint8_t> a(kCompare), b(kCompare);
        std::uint64_t at = 0;
        for (const TCopyPiece& piece : Plan_.Pieces) {
            if (piece.Own()) {
                // The wait covers the piece's Length, but the read and comparison cover
                // Bytes.size() bytes.
                if (!WaitFor(at + piece.Length)) return;
                copy.Seek(static_cast<std::int64_t>(at));
                std::vector<std::uint8_t> own(piece.Bytes.size());
                if (copy.Read(own.data(), static_cast<std::int32_t>(own.size())) !=
                        static_cast<std::int32_t>(own.size()) ||
                    own != piece.Bytes)
                    Failed(Target_, "the changed bytes at " + std::to_string(at) + " are not as planned");
            }
            for (std::uint64_t done = 0; !piece.Own() && done < piece.Length;) {
                // Blocks of at most 1 MiB fit in int32: a 2.5 MiB piece is compared as 1, 1 and
                // 0.5 MiB.
                const auto n = static_cast<std::int32_t>(std::min<std::uint64_t>(kCompare, piece.Length - done));
                if (!WaitFor(at + done + static_cast<std::uint64_t>(n))) return;
                original.Seek(static_cast<std::int64_t>(piece.From + done));
                copy.Seek(static_cast<std::int64_t>(at + done));
                const std::int32_t gotA = original.Read(a.data(), n), gotB = copy.Read(b.data(), n);
                if (gotA != n || gotB != n || std::memcmp(a.data(), b.data(), static_cast<std::size_t>(n)) != 0) {
                    // The first byte that differs, or the first one missing.
                    const auto both = static_cast<std::size_t>(std::max(0, std::min(gotA, gotB)));
                    const auto first = static_cast<std::uint64_t>(
                        std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(both), b.begin()).first -
                        a.begin());
                    Failed(Target_, "its bytes from " + std::to_string(at + done + first) +
                                        " differ from the original's");
                }
                done += static_cast<std::uint64_t>(n);
                // Only bytes taken from the original count, not the planned ones.
                Checked_ += static_cast<std::uint64_t>(n);
            }
            at += piece.Length;
        }
        if (copy.Size() != static_cast<std::int64_t>(Plan_.CopySize)) Failed(Target_, "its length is not as planned");
    } catch (...) {
        std::lock_guard lock(Mutex_);
        Failure_ = std::current_exception();
    }
    // Ended_ is set after any failure has been stored, so Finish never sees the end without it.
    std::lock_guard lock(Mutex_);
    Ended_ = true;
    Changed_.notify_all();
}

}  // namespace sondrel
