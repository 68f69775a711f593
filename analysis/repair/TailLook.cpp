#include "analysis/repair/TailLook.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/Translation.h"

namespace sondrel {

namespace {

constexpr std::size_t kLooked = 4096;  // bytes of the tail looked at
constexpr std::size_t kFrames = 64;    // frames on each side of the join

// Printable ASCII, white space, and UTF-8's other characters, well formed: 8-bit audio, which
// is mostly bytes from 0x80 up, is not.
bool Text(const std::vector<std::uint8_t>& bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::uint8_t b = bytes[i];
        if (b < 0x80) {
            if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F) return false;
            ++i;
            continue;
        }
        const std::size_t length = b >= 0xC2 && b <= 0xDF   ? 2
                                   : b >= 0xE0 && b <= 0xEF ? 3
                                   : b >= 0xF0 && b <= 0xF4 ? 4
                                                            : 0;
        if (length == 0) return false;
        // A character cut by the end of the bytes looked at is no fault.
        for (std::size_t k = 1; k < length && i + k < bytes.size(); ++k)
            if ((bytes[i + k] & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

// Integer PCM's samples of the first channel, as signed values.
std::vector<std::int64_t> Samples(const std::vector<std::uint8_t>& bytes, const TFormat& f) {
    const std::size_t width = f.Bits / 8u;
    std::vector<std::int64_t> samples;
    for (std::size_t at = 0; at + f.BlockAlign <= bytes.size(); at += f.BlockAlign) {
        std::int64_t value = 0;
        for (std::size_t i = 0; i < width; ++i) value |= std::int64_t{bytes[at + i]} << (8 * i);
        if (width == 1) value -= 128;  // 8-bit samples are unsigned
        else if (value >> (8 * width - 1)) value -= std::int64_t{1} << (8 * width);
        samples.push_back(value);
    }
    return samples;
}

// The mean step from one sample to the next.
double Step(const std::vector<std::int64_t>& s) {
    if (s.size() < 2) return 0;
    double sum = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        sum += static_cast<double>(s[i] > s[i - 1] ? s[i] - s[i - 1] : s[i - 1] - s[i]);
    return sum / static_cast<double>(s.size() - 1);
}

// The tail's first frames go on from the data's last ones: the jump at the join is no
// larger than the steps on either side make likely, and the two sides move alike.
bool Continues(TChunkReader& reader, const TFormat& f, std::uint64_t dataStart, std::uint64_t dataEnd,
               std::uint64_t tailStart, std::uint64_t tailEnd) {
    if (f.SampleFormat() != kFormatPcm || f.Unit() != TFormat::TUnit::Frame || f.Bits % 8 != 0 || f.Bits == 0 ||
        f.Bits > 32 || f.Channels == 0 || f.BlockAlign != f.Channels * (f.Bits / 8u))
        return false;
    const std::uint64_t span = std::uint64_t{kFrames} * f.BlockAlign;
    const std::uint64_t whole = (dataEnd - dataStart) / f.BlockAlign * f.BlockAlign;
    if (whole < 2u * f.BlockAlign || tailEnd - tailStart < 2u * f.BlockAlign) return false;
    const std::uint64_t before = std::min(span, whole);
    std::vector<std::uint8_t> last(before), first(std::min(span, tailEnd - tailStart));
    last.resize(reader.ReadAt(dataStart + whole - before, last.data(), last.size()));
    first.resize(reader.ReadAt(tailStart, first.data(), first.size()));
    const std::vector<std::int64_t> a = Samples(last, f), b = Samples(first, f);
    if (a.size() < 2 || b.size() < 2) return false;
    const double stepA = Step(a), stepB = Step(b);
    const double join = static_cast<double>(b.front() > a.back() ? b.front() - a.back() : a.back() - b.front());
    const double usual = std::max({stepA, stepB, 1.0});
    const bool alike = std::max(stepA, stepB) <= 8 * std::max(std::min(stepA, stepB), 1.0);
    return alike && join <= 4 * usual;
}

}  // namespace

std::string TailLook(TChunkReader& reader, const TFormat& format, std::uint64_t dataStart, std::uint64_t dataEnd,
                     std::uint64_t tailStart, std::uint64_t tailEnd) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min<std::uint64_t>(kLooked, tailEnd - tailStart)));
    bytes.resize(reader.ReadAt(tailStart, bytes.data(), bytes.size()));
    if (bytes.empty()) return "";
    if (std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; })) return Tr("zeros");
    if (bytes.size() >= 4 && (std::memcmp(bytes.data(), "RIFF", 4) == 0 || std::memcmp(bytes.data(), "RF64", 4) == 0 ||
                              std::memcmp(bytes.data(), "RIFX", 4) == 0))
        return Tr("another RIFF file");
    if (Text(bytes)) return Tr("text");
    if (Continues(reader, format, dataStart, dataEnd, tailStart, tailEnd))
        return Tr("samples that continue the last ones");
    return "";
}

}  // namespace sondrel
