#include "analysis/walk/DataLength.h"

#include <algorithm>
#include <cstdio>

#include "analysis/common/NumberText.h"
#include "core/Translation.h"

namespace sondrel {

TDataLength MeasureData(const TChunkHeaderView& chunk, const TFormat* f, std::optional<std::uint64_t> fact) {
    TDataLength d;
    d.HeldBytes = chunk.Held;
    d.Placeholder = chunk.Placeholder;
    d.Short = chunk.Placeholder || chunk.Held < chunk.Size;
    if (!f || !f->HasBasic || f->BlockAlign == 0) return d;
    d.HasFormat = true;
    d.Unit = f->Unit();
    d.UnitBytes = f->BlockAlign;
    d.Rate = f->SampleRate;
    d.Units = d.HeldBytes / d.UnitBytes;
    d.Leftover = d.HeldBytes % d.UnitBytes;
    const bool declaredCounts = d.Short && !d.Placeholder;  // a placeholder declares nothing
    const auto set = [&](std::uint64_t frames, const char* source) {
        d.Known = true;
        d.Frames = frames;
        d.Source = source;
    };
    if (d.Unit == TFormat::TUnit::Frame) {
        set(d.Units, "size");
        if (declaredCounts) {
            d.DeclaredKnown = true;
            d.DeclaredFrames = chunk.Size / d.UnitBytes;
        }
        return d;
    }
    // Blocks: the fact chunk counts the samples of the whole file; the blocks count those the
    // file holds when the format says how many a block carries.
    const std::uint32_t perBlock = d.Unit == TFormat::TUnit::Block ? f->BlockSamples() : 0;
    // A writer that never went back to the data size never went back to fact either: it
    // holds 0, or a guess.
    if (d.Placeholder) fact.reset();
    if (fact && !d.Short) {
        set(*fact, "fact");
        return d;
    }
    if (perBlock > 0) set(fact ? std::min<std::uint64_t>(*fact, d.Units * perBlock) : d.Units * perBlock, "blocks");
    if (fact) {
        d.DeclaredKnown = d.DeclaredByFact = true;
        d.DeclaredFrames = *fact;
    } else if (declaredCounts && perBlock > 0) {
        d.DeclaredKnown = true;
        d.DeclaredFrames = chunk.Size / d.UnitBytes * perBlock;
    }
    return d;
}

std::string Seconds(std::uint64_t frames, std::uint32_t rate) {
    const std::uint64_t millis = (frames % rate) * 1000 / rate;
    char text[48];
    std::snprintf(text, sizeof text, "%llu.%03llu", static_cast<unsigned long long>(frames / rate),
                  static_cast<unsigned long long>(millis));
    return text;
}

std::string FramesAndTime(std::uint64_t frames, std::uint32_t rate) {
    std::string text = WithCount(TrPlural("{count} frame", "{count} frames", frames), frames);
    if (rate == 0) return text;
    return Fill(Tr("{frames}, {seconds} s"), {{"frames", text}, {"seconds", Seconds(frames, rate)}});
}

}  // namespace sondrel
