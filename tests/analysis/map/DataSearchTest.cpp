// The search over a stream: split in two, cancelled, watched, failing; always the answer
// of reading four bytes at every offset in turn.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "analysis/map/ChunkAnalysis.h"
#include "analysis/report/DataScan.h"
#include "analysis/report/DataSearch.h"
#include "analysis/report/HeaderReader.h"
#include "core/Exceptions.h"
#include "tests/support/Fixtures.h"
#include "tests/support/WavBytes.h"

namespace sondrel::test {
namespace {

std::int64_t ByteByByte(const Bytes& bytes, std::int64_t start) {
    for (std::size_t i = static_cast<std::size_t>(start); i + 4 <= bytes.size(); ++i)
        if (std::memcmp(&bytes[i], "data", 4) == 0) return static_cast<std::int64_t>(i);
    return -1;
}

Bytes Background(std::size_t length) {
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>("dat"[i % 3]);
    return bytes;
}

Bytes With(Bytes bytes, std::initializer_list<std::size_t> at) {
    for (const std::size_t p : at) std::memcpy(&bytes[p], "data", 4);
    return bytes;
}

// Small pieces and parts, so that a short buffer has every kind of boundary: pieces of 16
// bytes, 100 searched alone, the rest split on a multiple of 8.
TSearchPlan SmallSplit() {
    TSearchPlan plan;
    plan.Piece = 16;
    plan.Alone = 100;
    plan.SplitFrom = 8;
    plan.Align = 8;
    plan.Processors = 2;
    return plan;
}

// What the readers share: the bytes, a length that may claim more than there is (a file
// that shrank), a byte that cannot be read, a delay per read for the reader that starts
// above some offset, and a gate that holds every read until opened.
struct TScript {
    Bytes Data;
    std::int64_t ClaimedSize = -1;
    std::int64_t FailAt = -1;
    bool InPlace = false;  // the readers scan the bytes where they lie, as a mapped view does
    int InPlaceScans = 0;
    std::chrono::microseconds InPlaceDelay{0};  // per scan in place
    std::int64_t InPlaceBytes = 0, ReadBytes = 0;
    std::int64_t GateFrom = 0;  // reads from here on wait at the gate
    std::int64_t SlowFrom = -1;
    std::chrono::microseconds Delay{0};
    std::mutex Mutex;
    std::condition_variable Changed;
    bool Gated = false;
    int Waiting = 0;
    int Reads = 0;
    int SlowReads = 0;
    int Readers = 0;
};

class TScriptedStream final : public TStream {
public:
    explicit TScriptedStream(std::shared_ptr<TScript> script) : Script_(std::move(script)) {
        std::lock_guard lock(Script_->Mutex);
        ++Script_->Readers;
    }

    std::int64_t Size() override {
        return Script_->ClaimedSize >= 0 ? Script_->ClaimedSize : static_cast<std::int64_t>(Script_->Data.size());
    }
    void Seek(std::int64_t offset) override {
        Position_ = offset;
        if (!Slow_) Slow_ = Script_->SlowFrom >= 0 && offset >= Script_->SlowFrom;
    }
    std::int32_t Read(void* buffer, std::int32_t count) override {
        {
            std::unique_lock lock(Script_->Mutex);
            ++Script_->Reads;
            if (Slow_) ++Script_->SlowReads;
            if (Position_ >= Script_->GateFrom) {
                ++Script_->Waiting;
                Script_->Changed.notify_all();
                Script_->Changed.wait(lock, [this] { return !Script_->Gated; });
                --Script_->Waiting;
            }
        }
        if (Slow_) std::this_thread::sleep_for(Script_->Delay);
        const auto size = static_cast<std::int64_t>(Script_->Data.size());
        const std::int64_t n = std::max<std::int64_t>(0, std::min<std::int64_t>(count, size - Position_));
        if (Script_->FailAt >= Position_ && Script_->FailAt < Position_ + n)
            throw EReadError("cannot read the file: I/O error");
        if (n > 0) std::memcpy(buffer, Script_->Data.data() + Position_, static_cast<std::size_t>(n));
        {
            std::lock_guard lock(Script_->Mutex);
            Script_->ReadBytes += n;
        }
        Position_ += n;
        return static_cast<std::int32_t>(n);
    }
    std::unique_ptr<TStream> OpenAnother() override { return std::make_unique<TScriptedStream>(Script_); }
    // Bytes the file no longer has are a read error, as the mapped view's guard makes them.
    std::optional<std::size_t> ScanInPlace(std::int64_t offset, std::size_t length, TByteScan scan) override {
        if (!Script_->InPlace) return std::nullopt;
        {
            std::lock_guard lock(Script_->Mutex);
            ++Script_->InPlaceScans;
            Script_->InPlaceBytes += static_cast<std::int64_t>(length);
        }
        std::this_thread::sleep_for(Script_->InPlaceDelay);
        if (offset + static_cast<std::int64_t>(length) > static_cast<std::int64_t>(Script_->Data.size()))
            throw EReadError("cannot read the file: it was cut short while it was read");
        return scan(Script_->Data.data() + offset, length);
    }

private:
    std::shared_ptr<TScript> Script_;
    std::int64_t Position_ = 0;
    bool Slow_ = false;
};

std::shared_ptr<TScript> Script(Bytes bytes) {
    auto script = std::make_shared<TScript>();
    script->Data = std::move(bytes);
    return script;
}

// The answer, or the failure's type and message.
std::string Outcome(const std::shared_ptr<TScript>& script, const TSearchPlan& plan) {
    TScriptedStream stream(script);
    try {
        return std::to_string(FindDataChunk(stream, 36, stream.Size(), nullptr, plan));
    } catch (const EReadError& error) {
        return "EReadError: " + error.Message();
    }
}

TEST(DataSearchSplit, FindsWhatByteByByteFindsAtEveryPieceAndPartBoundary) {
    // 600 bytes: offsets 36..135 alone, then halves meeting at 360. Every single placement,
    // and a hit in each half together, including ones across the halves' meeting point.
    const Bytes background = Background(600);
    TSearchPlan one = SmallSplit();
    one.Processors = 1;
    for (std::size_t p = 30; p + 4 <= background.size(); ++p) {
        const Bytes bytes = With(background, {p});
        const std::int64_t expected = ByteByByte(bytes, 36);
        const auto script = Script(bytes);
        ASSERT_EQ(Outcome(script, SmallSplit()), std::to_string(expected)) << "at " << p;
        ASSERT_EQ(Outcome(Script(bytes), one), std::to_string(expected)) << "at " << p;
        EXPECT_EQ(script->Readers, expected >= 36 && expected < 136 ? 1 : 2)
            << "the test's reader, and a second one only past the first stretch; at " << p;
    }
    for (std::size_t lower : {136, 200, 352, 355, 356, 357, 358, 359}) {
        for (std::size_t upper : {360, 361, 362, 363, 400, 596}) {
            if (upper < lower + 4) continue;
            const Bytes bytes = With(background, {lower, upper});
            ASSERT_EQ(Outcome(Script(bytes), SmallSplit()), std::to_string(lower)) << lower << " and " << upper;
        }
    }
}

TEST(DataSearchSplit, ScannedInPlaceFindsWhatByteByByteFindsAtEveryWindowBoundary) {
    // Windows of 32 bytes over the same layout: a match across two windows, or across a
    // window and the first read, is found as in one pass, split or not.
    const Bytes background = Background(600);
    TSearchPlan split = SmallSplit();
    split.Window = 32;
    TSearchPlan one = split;
    one.Processors = 1;
    for (std::size_t p = 30; p + 4 <= background.size(); ++p) {
        const Bytes bytes = With(background, {p});
        const std::string expected = std::to_string(ByteByByte(bytes, 36));
        for (const TSearchPlan& plan : {split, one}) {
            const auto script = Script(bytes);
            script->InPlace = true;
            ASSERT_EQ(Outcome(script, plan), expected) << "at " << p << (plan.Processors == 1 ? ", one reader" : "");
            if (p >= 100) {
                EXPECT_GT(script->InPlaceScans, 0) << "at " << p;
            }
        }
    }
    // A file that shrank under the view is a read error, where reads would find no more.
    const auto shrunk = Script(Background(300));
    shrunk->InPlace = true;
    shrunk->ClaimedSize = 600;
    EXPECT_EQ(Outcome(shrunk, one), "EReadError: cannot read the file: it was cut short while it was read");
}

TEST(DataSearchSplit, TheFasterOfViewAndReadsScansMostAndBothFindWhatByteByByteFinds) {
    // Windows of 64 bytes, the two ways timed over 16 bytes each and the faster kept for
    // four windows: whichever way is slow, a match is found as in one pass wherever it
    // lies, across every change of way, and the slow way scans little of a long file.
    TSearchPlan plan = SmallSplit();
    plan.Window = 64;
    plan.WeighOver = 16;
    plan.WeighEvery = 4;
    const auto slowly = [](Bytes bytes, bool slowView) {
        auto script = Script(std::move(bytes));
        script->InPlace = true;
        (slowView ? script->InPlaceDelay : script->Delay) = std::chrono::microseconds(100);
        if (!slowView) script->SlowFrom = 0;
        return script;
    };
    const Bytes background = Background(1200);
    for (const bool slowView : {true, false}) {
        for (std::size_t p = 30; p + 4 <= background.size(); ++p) {
            const Bytes bytes = With(background, {p});
            ASSERT_EQ(Outcome(slowly(bytes, slowView), plan), std::to_string(ByteByByte(bytes, 36)))
                << "at " << p << (slowView ? ", the view slow" : ", reads slow");
        }
        const auto script = slowly(Background(40'000), slowView);
        EXPECT_EQ(Outcome(script, plan), "-1");
        EXPECT_LT(slowView ? script->InPlaceBytes : script->ReadBytes, 40'000 / 4)
            << (slowView ? "scanned in place" : "read") << " of 40,000 bytes, the other way being faster";
        EXPECT_GT(slowView ? script->ReadBytes : script->InPlaceBytes, 40'000 / 2);
    }
}

TEST(DataSearchSplit, FailuresAndShrinkingArriveAsInOnePass) {
    TSearchPlan one = SmallSplit();
    one.Processors = 1;
    const std::string failure = "EReadError: cannot read the file: I/O error";
    // Halves meet at 360 as above. A shrunk file had 900 bytes when its length was taken
    // and now has those it keeps.
    struct TCase {
        const char* What;
        std::vector<std::size_t> Hits;
        std::int64_t FailAt;
        std::size_t Kept;
        std::string Expected;
    };
    const TCase cases[] = {
        {"fails in the first stretch, hit above", {500}, 60, 0, failure},
        {"fails in the lower half, hit in the upper", {500}, 250, 0, failure},
        {"fails in the lower half after its hit", {160}, 300, 0, "160"},
        {"fails in the upper half, hit in the lower", {200}, 450, 0, "200"},
        {"fails in the upper half, no hit", {}, 450, 0, failure},
        {"fails in the upper half after its hit", {400}, 550, 0, "400"},
        {"fails in the upper half before its hit", {550}, 400, 0, failure},
        {"shrank below its only hit", {550}, -1, 520, "-1"},
        {"shrank above its hit", {450}, -1, 600, "450"},
        {"shrank into the lower half", {}, -1, 300, "-1"},
    };
    for (const TCase& c : cases) {
        Bytes bytes = Background(600);
        for (const std::size_t p : c.Hits) bytes = With(bytes, {p});
        if (c.Kept) bytes.resize(c.Kept);
        for (const TSearchPlan& plan : {SmallSplit(), one}) {
            const auto script = Script(bytes);
            script->FailAt = c.FailAt;
            script->ClaimedSize = c.Kept ? 900 : -1;
            EXPECT_EQ(Outcome(script, plan), c.Expected) << c.What << (plan.Processors == 1 ? ", one reader" : "");
        }
    }
}

TEST(DataSearchSplit, TheUpperHalfStopsOnceTheLowerOneHasItsHit) {
    // The upper reader is slowed; the lower one finds its hit at once, and the search
    // returns without waiting for the upper half's thousands of pieces.
    const Bytes bytes = With(Background(200'000), {150});
    const auto script = Script(bytes);
    TSearchPlan plan = SmallSplit();
    script->SlowFrom = 1000;
    script->Delay = std::chrono::microseconds(1000);
    TScriptedStream stream(script);
    EXPECT_EQ(FindDataChunk(stream, 36, stream.Size(), nullptr, plan), 150);
    EXPECT_LT(script->SlowReads, 1000) << "of about 6000 pieces";
}

TEST(DataSearchProgress, CountsEveryByteAndReachesTheWhole) {
    for (int processors : {1, 2}) {
        TSearchPlan plan = SmallSplit();
        plan.Processors = processors;
        const auto script = Script(Background(5000));
        TScriptedStream stream(script);
        TSearchProgress progress;
        EXPECT_EQ(FindDataChunk(stream, 36, stream.Size(), &progress, plan), -1);
        EXPECT_EQ(progress.Total(), 5000 - 36);
        EXPECT_EQ(progress.Searched(), progress.Total()) << processors << " processors";
    }
}

TEST(DataSearchProgress, ACancelEndsTheSearchBetweenPieces) {
    // Reads wait at the gate; once every reader waits, the search is cancelled and the gate
    // opened: no read may follow the ones under way.
    for (std::int64_t from : {36, 200}) {  // in the first stretch, and past it in both halves
        const auto script = Script(Background(100'000));
        script->Gated = true;
        script->GateFrom = from == 36 ? 0 : 300;
        TSearchProgress progress;
        std::string outcome;
        std::thread search([&] {
            TScriptedStream stream(script);
            try {
                outcome = std::to_string(FindDataChunk(stream, from, stream.Size(), &progress, SmallSplit()));
            } catch (const ECancelled&) {
                outcome = "cancelled";
            }
        });
        int readsAtCancel = 0;
        {
            std::unique_lock lock(script->Mutex);
            script->Changed.wait(lock, [&] { return script->Waiting >= (from == 36 ? 1 : 2); });
            progress.Cancel();
            readsAtCancel = script->Reads;
            script->Gated = false;
            script->Changed.notify_all();
        }
        search.join();
        EXPECT_EQ(outcome, "cancelled") << from;
        EXPECT_EQ(script->Reads, readsAtCancel) << from;
    }
}

TEST(DataSearchProgress, WithoutACancelTheSearchIsUnchanged) {
    const Bytes bytes = With(Background(3000), {2500});
    const auto script = Script(bytes);
    TScriptedStream stream(script);
    TSearchProgress progress;
    EXPECT_EQ(FindDataChunk(stream, 36, stream.Size(), &progress, SmallSplit()), 2500);
    EXPECT_FALSE(progress.Cancelled());
}

// Notes each read (offset and length) and each hint, in order.
class TNotingStream final : public TStream {
public:
    explicit TNotingStream(Bytes bytes) : Bytes_(std::move(bytes)), Inner_(Bytes_) {}
    std::int64_t Size() override { return Inner_.Size(); }
    void Seek(std::int64_t offset) override {
        Position_ = offset;
        Inner_.Seek(offset);
    }
    std::int32_t Read(void* buffer, std::int32_t count) override {
        Log += std::to_string(Position_) + "+" + std::to_string(count) + " ";
        const std::int32_t got = Inner_.Read(buffer, count);
        Position_ += got;
        return got;
    }
    void ExpectReads(TReadPattern pattern) override {
        Log += pattern == TReadPattern::Sequential ? "sequential " : "scattered ";
    }
    std::string Log;

private:
    Bytes Bytes_;
    TBytesStream Inner_;
    std::int64_t Position_ = 0;
};

TEST(DataSearchReads, StartSmallAndAskForReadAheadOnlyWhenTheSearchGoesOn) {
    // The first page holds "data" in nearly every file: a search that ends there reads
    // nothing more and leaves the system's read-ahead as it is.
    struct {
        const char* What;
        std::size_t Length;
        std::size_t DataAt;
        const char* Log;
    } const cases[] = {
        {"data at 36", 1'000'000, 36, "36+4060 "},
        {"data in the first page's last bytes", 1'000'000, 4092, "36+4060 "},
        {"data across the first page's end", 1'000'000, 4094, "36+4060 sequential 4096+258048 "},
        {"data past the first piece", 1'000'000, 300'000, "36+4060 sequential 4096+258048 262144+262144 "},
        {"a file shorter than a page", 2'000, 100, "36+1964 "},
    };
    for (const auto& c : cases) {
        const Bytes bytes = With(Background(c.Length), {c.DataAt});
        TNotingStream stream(bytes);
        EXPECT_EQ(FindDataChunk(stream, 36, stream.Size()), ByteByByte(bytes, 36)) << c.What;
        EXPECT_EQ(stream.Log, c.Log) << c.What;
    }
}

TEST(DataSearchReads, TheHeaderIsReadFromOnePage) {
    // The fixed fields, the search and the data chunk's header from one read of the first
    // page; a search that goes on starts at the page's last three bytes, in large pieces.
    struct {
        const char* What;
        std::size_t Length;
        std::size_t DataAt;
        const char* Log;
    } const cases[] = {
        {"data at 36", 1'000'000, 36, "scattered 0+4096 "},
        {"data header across the page's end", 1'000'000, 4090, "scattered 0+4096 4090+8 "},
        {"data across the page's end", 1'000'000, 4094, "scattered 0+4096 sequential 4093+258051 4094+8 "},
        {"a file shorter than a page", 2'000, 100, "scattered 0+4096 "},
        {"no data in a short file: nothing past the page", 2'000, 0, "scattered 0+4096 "},
    };
    for (const auto& c : cases) {
        Bytes bytes = Background(c.Length);
        if (c.DataAt) bytes = With(bytes, {c.DataAt});
        TNotingStream stream(bytes);
        std::int64_t dataOffset = -1;
        try {
            ReadHeaderInfo(stream, dataOffset);
        } catch (const ENoDataChunk&) {
        }
        EXPECT_EQ(dataOffset, c.DataAt ? static_cast<std::int64_t>(c.DataAt) : -1) << c.What;
        EXPECT_EQ(stream.Log, c.Log) << c.What;
    }
}

TEST(DataSearchReads, TheChunkWalkSaysItsReadsAreScattered) {
    TNotingStream stream(CanonicalWav());
    struct : TChunkSink {
        void Chunk(const TChunkHeaderView&, const TChunkSummary&) override {}
    } sink;
    AnalyzeChunks(stream, sink, {true, 36});
    EXPECT_EQ(stream.Log.rfind("scattered ", 0), 0u) << "before its first read: " << stream.Log;
    EXPECT_EQ(stream.Log.find("sequential"), std::string::npos) << stream.Log;
}

}  // namespace
}  // namespace sondrel::test
