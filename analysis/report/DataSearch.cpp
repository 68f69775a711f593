#include "analysis/report/DataSearch.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "analysis/report/DataScan.h"
#include "core/Exceptions.h"
#include "core/Processors.h"
#include "core/Translation.h"

namespace sondrel {

namespace {

// A match may begin in the last three bytes of one fill and end in the next.
constexpr std::size_t kCarry = 3;

void StopIfCancelled(const TSearchProgress* progress) {
    if (progress && progress->Cancelled()) throw ECancelled(Tr("the search was cancelled"));
}

struct TInPlace {
    bool Offered;      // false: the stream offers no view from Resume on; read from there
    std::int64_t Hit;  // else the answer, as SearchPart's
    std::int64_t Resume;
};

// SearchPart's search from at on, over windows of the stream's bytes where they lie.
TInPlace SearchInPlace(TStream& stream, std::int64_t at, std::int64_t limit, std::int64_t countTo,
                       std::int64_t& counted, std::int64_t window, TSearchProgress* progress,
                       const std::atomic<bool>* stop) {
    window = std::max<std::int64_t>(window, 1);
    while (limit - at >= 4) {
        StopIfCancelled(progress);
        if (stop && stop->load(std::memory_order_relaxed)) return {true, -1, at};
        // Windows overlap by the three bytes a match may begin in.
        const std::int64_t end = std::min(limit, (at / window + 1) * window + static_cast<std::int64_t>(kCarry));
        const auto length = static_cast<std::size_t>(end - at);
        const std::optional<std::size_t> found = stream.ScanInPlace(at, length, FindDataInBuffer);
        if (!found) return {false, -1, at};
        if (progress) {
            const std::int64_t upTo = std::min(end, countTo);
            progress->Advance(upTo - counted);
            counted = upTo;
        }
        if (*found != length) return {true, at + static_cast<std::int64_t>(*found), at};
        at = end - static_cast<std::int64_t>(kCarry);
    }
    return {true, -1, at};
}

using TClock = std::chrono::steady_clock;

// Whether a part's next stretch is scanned in place or read, and where it ends: a short
// stretch each way, timed, then the faster for a run of windows, and so on. A run is four
// windows at first and eight times as long each time the same way wins again, up to the
// plan's longest: the first timings are the least sure, and a way that keeps winning
// needs less timing of the other, whose stretch costs what it loses.
class TWay {
public:
    struct TStretch {
        bool View;
        std::int64_t End;  // not past the limit given
    };

    TWay(const TSearchPlan& plan, std::int64_t window)
        : Sample_(window > plan.WeighOver ? plan.WeighOver : 0), Longest_(std::max<std::int64_t>(plan.WeighEvery, 1)) {}

    // The stretch whose first new byte is at (what is carried is scanned again before it).
    TStretch Next(std::int64_t at, std::int64_t window, std::int64_t limit) const {
        if (Sample_ <= 0) return {true, limit};
        const auto upTo = [limit](std::int64_t end) { return std::min(limit, end); };
        switch (Phase_) {
            case EPhase::TimeView: {
                // A view that lost by far is timed over less: its stretch costs what it loses.
                const std::int64_t sample = Weighed_ && ViewCost_ >= 4 * ReadCost_
                                                ? std::max<std::int64_t>(Sample_ / 4, 1)
                                                : Sample_;
                return {true, upTo((at / sample + 1) * sample)};
            }
            case EPhase::TimeReads: return {false, upTo((at / Sample_ + 1) * Sample_)};
            case EPhase::Go: break;
        }
        return {View_, upTo((at / window + Run_) * window)};
    }

    // The stretch Next gave was scanned: bytes of it, in time.
    void Took(std::int64_t bytes, TClock::duration time) {
        const double perByte = static_cast<double>(time.count()) /
                               static_cast<double>(std::max<std::int64_t>(bytes, 1));
        switch (Phase_) {
            case EPhase::TimeView:
                ViewCost_ = perByte;
                Phase_ = EPhase::TimeReads;
                return;
            case EPhase::TimeReads: {
                ReadCost_ = perByte;
                const bool view = ViewCost_ <= ReadCost_;
                Run_ = Weighed_ && view == View_ ? std::min(Run_ * 8, Longest_) : std::min<std::int64_t>(4, Longest_);
                View_ = view;
                Weighed_ = true;
                Phase_ = EPhase::Go;
                return;
            }
            case EPhase::Go: Phase_ = EPhase::TimeView; return;
        }
    }

private:
    enum class EPhase { TimeView, TimeReads, Go };
    std::int64_t Sample_;  // 0: the view throughout, untimed
    std::int64_t Longest_;
    EPhase Phase_ = EPhase::TimeView;
    // The time per byte each way took when last timed: what the file costs where the search
    // is (a part of it in memory, the rest on the disk).
    double ViewCost_ = 0;
    double ReadCost_ = 0;
    bool View_ = true;
    bool Weighed_ = false;
    std::int64_t Run_ = 4;  // windows
};

// The lowest P in from..to-1 at which the stream holds "data", reading no byte at or past
// end, or -1. Gives up with -1 once stop is set. Counts the bytes below to (below end for
// the part that reads to it) as searched. The first read ends at a multiple of first (first
// == piece: no short start); a search that goes on past it tells the stream that it now
// reads front to back, in whole pieces; past that, stretches are scanned in place where the
// stream offers it, or read, whichever way is found faster (way: what the part before found).
std::int64_t SearchPart(TStream& stream, std::int64_t from, std::int64_t to, std::int64_t end, std::size_t first,
                        std::size_t piece, std::int64_t window, TWay& way, TSearchProgress* progress,
                        const std::atomic<bool>* stop) {
    std::int64_t readsTo = -1;  // the end of a stretch that is read, -1 between stretches
    std::int64_t readsFrom = 0;
    TClock::time_point readsSince;
    const std::int64_t limit = std::min(end, to + static_cast<std::int64_t>(kCarry));
    if (limit - from < 4) return -1;
    first = std::min(first, piece);
    const auto chunk = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(piece), limit - from));
    std::size_t unit = first;  // what reads end on a multiple of
    std::vector<std::uint8_t> buffer(
        kCarry + static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(first), limit - from)));
    std::int64_t bufferStart = from;                       // file offset of buffer[0]
    std::int64_t next = from;                              // file offset of the next byte to read
    std::int64_t counted = from;                           // searched bytes counted up to here
    const std::int64_t countTo = limit == end ? end : to;  // the last part counts the file's last bytes
    std::size_t kept = 0;
    stream.Seek(from);
    while (next < limit) {
        StopIfCancelled(progress);
        if (stop && stop->load(std::memory_order_relaxed)) return -1;
        // Reads end on multiples of the piece, so that they ask for whole pages: a read that
        // shares a page with the one before defeats the system's read-ahead.
        if (next > from && unit < piece) {
            unit = piece;
            buffer.resize(kCarry + chunk);  // keeps the carried bytes
            stream.ExpectReads(TReadPattern::Sequential);
        }
        // A long stretch is scanned where it lies when the stream can, with no copy; what
        // is carried is scanned again there.
        if (unit == piece && window > 0 && readsTo < 0 && limit - next >= static_cast<std::int64_t>(piece)) {
            const std::int64_t at = next - static_cast<std::int64_t>(kept);
            const TWay::TStretch stretch = way.Next(next, window, limit);
            if (stretch.View) {
                const std::int64_t stretchLimit = std::min(limit, stretch.End + static_cast<std::int64_t>(kCarry));
                const TClock::time_point since = TClock::now();
                const TInPlace inPlace = SearchInPlace(stream, at, stretchLimit, countTo, counted, window, progress,
                                                       stop);
                if (inPlace.Offered) {
                    if (inPlace.Hit >= 0 || stretchLimit == limit) return inPlace.Hit;
                    if (stop && stop->load(std::memory_order_relaxed)) return -1;
                    way.Took(stretchLimit - at, TClock::now() - since);
                    kept = 0;
                    next = bufferStart = inPlace.Resume;
                    stream.Seek(next);
                    continue;
                }
                window = 0;  // the rest is read
                if (inPlace.Resume != at) {
                    kept = 0;
                    next = bufferStart = inPlace.Resume;
                    stream.Seek(next);
                }
                continue;
            }
            readsTo = stretch.End;
            readsFrom = next;
            readsSince = TClock::now();
        }
        const auto size = static_cast<std::int64_t>(unit);
        const auto want = static_cast<std::int32_t>(std::min(size - next % size, limit - next));
        const std::int32_t got = stream.Read(buffer.data() + kept, want);
        if (got <= 0) break;  // the file shrank since its length was taken
        next += got;
        const std::size_t available = kept + static_cast<std::size_t>(got);
        const std::size_t found = FindDataInBuffer(buffer.data(), available);
        if (progress) {
            const std::int64_t upTo = std::min(next, countTo);
            progress->Advance(upTo - counted);
            counted = upTo;
        }
        if (found != available) return bufferStart + static_cast<std::int64_t>(found);
        if (readsTo >= 0 && next >= readsTo) {
            way.Took(next - readsFrom, TClock::now() - readsSince);
            readsTo = -1;
        }
        const std::size_t keep = std::min(kCarry, available);
        std::memmove(buffer.data(), buffer.data() + available - keep, keep);
        bufferStart += static_cast<std::int64_t>(available - keep);
        kept = keep;
    }
    return -1;
}

// The positions from..to-1 in two halves, each read front to back through its own reader
// on its own thread. The answer is the lower half's hit if it has one, else the upper
// half's: as if read in one pass, a failure in the lower half comes first, and once the
// lower half has its answer the upper one stops.
std::int64_t SearchSplit(TStream& stream, TStream& other, std::int64_t from, std::int64_t to, std::int64_t end,
                         const TSearchPlan& plan, TWay& way, TSearchProgress* progress) {
    const std::size_t piece = plan.Piece;
    const std::int64_t align = std::max<std::int64_t>(plan.Align, 1);
    const std::int64_t middle = std::max(from + 1, (from + (to - from) / 2) / align * align);
    std::atomic<bool> lowerKnown{false};
    std::int64_t upperHit = -1;
    std::exception_ptr upperFailure;
    std::thread upper;
    TWay upperWay = way;  // each half goes on from what the stretch before them found
    try {
        upper = std::thread([&] {
            try {
                upperHit = SearchPart(other, middle, to, end, piece, piece, plan.Window, upperWay, progress,
                                      &lowerKnown);
            } catch (...) {
                upperFailure = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        return SearchPart(stream, from, to, end, piece, piece, plan.Window, way, progress,
                          nullptr);  // no thread to be had
    }
    std::int64_t lowerHit = -1;
    try {
        lowerHit = SearchPart(stream, from, middle, end, piece, piece, plan.Window, way, progress, nullptr);
    } catch (...) {
        lowerKnown = true;
        upper.join();
        throw;
    }
    if (lowerHit >= 0) lowerKnown = true;
    upper.join();
    if (lowerHit >= 0) return lowerHit;
    if (upperFailure) std::rethrow_exception(upperFailure);
    return upperHit;
}

}  // namespace

std::int64_t FindDataChunk(TStream& stream, std::int64_t start, std::int64_t end, TSearchProgress* progress,
                           const TSearchPlan& plan) {
    if (progress) progress->Begin(std::max<std::int64_t>(0, end - start));
    if (start < 0 || end - start < 4) return -1;
    const std::int64_t positions = end - 3;  // the last offset a match can begin at, plus one
    const std::int64_t alone = std::min(positions, start + std::max<std::int64_t>(plan.Alone, 1));
    TWay way(plan, plan.Window);
    const std::int64_t hit = SearchPart(stream, start, alone, end, plan.First, plan.Piece, plan.Window, way, progress,
                                        nullptr);
    if (hit >= 0 || alone == positions) return hit;

    const int processors = plan.Processors > 0 ? plan.Processors : UsableProcessorCount();
    std::unique_ptr<TStream> other;
    if (processors >= 2 && positions - alone >= std::max<std::int64_t>(plan.SplitFrom, 2)) other = stream.OpenAnother();
    if (!other)
        return SearchPart(stream, alone, positions, end, plan.Piece, plan.Piece, plan.Window, way, progress, nullptr);
    return SearchSplit(stream, *other, alone, positions, end, plan, way, progress);
}

std::int64_t FindDataChunk(TStream& stream, std::int64_t start, std::int64_t end, TSearchProgress* progress) {
    return FindDataChunk(stream, start, end, progress, TSearchPlan{});
}

}  // namespace sondrel
