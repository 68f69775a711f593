#pragma once
// The ways FindDataInBuffer can run, each giving exactly the byte-by-byte result, and the
// layout of a search over a stream. Listed so that the tests can hold every kernel the
// processor offers, and every boundary of a search, to that result.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/report/DataSearch.h"

namespace sondrel {

using TDataScan = std::size_t (*)(const std::uint8_t* bytes, std::size_t length);

struct TDataScanKernel {
    const char* Name;
    TDataScan Scan;
};

// Best first; only those this processor can run.
std::vector<TDataScanKernel> AvailableDataScanKernels();

// How FindDataChunk lays out its reads.
struct TSearchPlan {
    // Bytes per read: large enough that a read costs little next to copying it, small
    // enough to stay in the processor's cache while it is scanned.
    std::size_t Piece = 256 * 1024;
    // The first read ends here: the first page holds "data" in nearly every file, and a
    // file that needs no more is read no further, by us or by the system's read-ahead.
    std::size_t First = 4096;
    // Searched by one reader before any second one starts: nearly every data chunk is
    // found here, and a thread would cost it more than it saves.
    std::int64_t Alone = 4 * 1024 * 1024;
    // The rest is split in two only when it is at least this long.
    std::int64_t SplitFrom = 8 * 1024 * 1024;
    // Where the upper half starts is rounded down to a multiple of this, so that both
    // readers ask for whole pages.
    std::int64_t Align = 64 * 1024;
    // A stream that scans in place (a mapped view) is scanned a window of this many bytes
    // at a time, each window starting on a multiple of it: few enough system calls to cost
    // nothing, often enough to count progress and take a cancel. Used for a stretch of a
    // piece or more; a shorter one is read.
    std::int64_t Window = 8 * 1024 * 1024;
    // What the view saves (the copy a read makes) and what it costs (mapping each page)
    // differ between systems: in some virtual machines a mapped page costs more than its
    // copy. So the view and reads are each timed over a stretch of this many bytes (the view
    // over a quarter of it once it lost by far), and the faster scans a run of windows (at
    // most WeighEvery), then both are timed again.
    // Windows of this many bytes or fewer are scanned in place untimed.
    std::int64_t WeighOver = 1024 * 1024;
    std::int64_t WeighEvery = 128;
    // Processors to use; 0: as many as the process may run on, at most two.
    int Processors = 0;
};

std::int64_t FindDataChunk(TStream& stream, std::int64_t start, std::int64_t end, TSearchProgress* progress,
                           const TSearchPlan& plan);

}  // namespace sondrel
