#pragma once
// The search for the four bytes "data", served from a buffer.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/Stream.h"

namespace sondrel {

// How far a search has got, and a way to stop it, shared between the search and whoever
// watches it from another thread.
class TSearchProgress {
public:
    // Bytes searched so far, of Total(), the length of the stretch searched.
    std::int64_t Searched() const noexcept { return Searched_.load(std::memory_order_relaxed); }
    std::int64_t Total() const noexcept { return Total_.load(std::memory_order_relaxed); }

    // Asks the search to stop; it does so between two pieces, with ECancelled.
    void Cancel() noexcept { Cancelled_.store(true, std::memory_order_relaxed); }
    bool Cancelled() const noexcept { return Cancelled_.load(std::memory_order_relaxed); }

    // For the search.
    void Begin(std::int64_t total) noexcept {
        Total_.store(total, std::memory_order_relaxed);
        Searched_.store(0, std::memory_order_relaxed);
    }
    void Advance(std::int64_t bytes) noexcept { Searched_.fetch_add(bytes, std::memory_order_relaxed); }

private:
    std::atomic<std::int64_t> Searched_{0};
    std::atomic<std::int64_t> Total_{0};
    std::atomic<bool> Cancelled_{false};
};

// The lowest offset P with start <= P and P + 4 <= end at which the stream holds "data",
// or -1. The result is that of reading four bytes at every offset in turn: positions
// overlap, and a match may straddle two buffer fills. Only offsets below end are read.
// A large stretch is searched in two halves at once, each through its own reader, when
// the stream offers a second one and the process has a second processor. With progress,
// it counts the bytes searched, and a cancel throws ECancelled between two pieces.
std::int64_t FindDataChunk(TStream& stream, std::int64_t start, std::int64_t end, TSearchProgress* progress = nullptr);

// The lowest index i with i + 4 <= length at which bytes holds "data", or length when none.
std::size_t FindDataInBuffer(const std::uint8_t* bytes, std::size_t length);

}  // namespace sondrel
