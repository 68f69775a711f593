/*
 * Formatting helpers for the metadata decoders: sample counts turned into clock times and counted
 * text, fixed-width fields cut at their NUL, and bytes as hex.
 */
#include "analysis/metadata/MetadataText.h"

#include <cstdio>

#include "analysis/common/NumberText.h"
#include "core/Translation.h"

namespace sondrel {

std::string FixedText(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t width) {
    std::string text;
    // Bytes are copied as they are, one char each, without decoding.
    for (std::size_t i = at; i < at + width && i < b.size() && b[i] != 0; ++i) text += static_cast<char>(b[i]);
    return text;
}

std::string ClockTime(std::uint64_t samples, std::uint32_t rate) {
    if (rate == 0) return "";
    const std::uint64_t seconds = samples / rate;
    // Milliseconds rounded down, so a time never shows a second not yet reached.
    const std::uint64_t millis = (samples % rate) * 1000 / rate;
    // 48 characters hold the widest 64-bit hours value together with the rest.
    char text[48];
    std::snprintf(text, sizeof text, "%02llu:%02llu:%02llu.%03llu", static_cast<unsigned long long>(seconds / 3600),
                  static_cast<unsigned long long>(seconds / 60 % 60), static_cast<unsigned long long>(seconds % 60),
                  static_cast<unsigned long long>(millis));
    return text;
}

std::string SamplesAndTime(std::uint64_t samples, std::uint32_t rate) {
    return rate == 0 ? Grouped(samples) : Grouped(samples) + " (" + ClockTime(samples, rate) + ")";
}

std::string SampleCount(std::uint64_t samples, std::uint32_t rate) {
    // At rate 0 only the count is shown, in the plural form the count calls for.
    if (rate == 0) return WithCount(TrPlural("{count} sample", "{count} samples", samples), samples);
    return Fill(TrPlural("{count} sample ({time})", "{count} samples ({time})", samples),
                {{"count", Grouped(samples)}, {"time", ClockTime(samples, rate)}});
}

std::string HexString(const std::uint8_t* bytes, std::size_t count) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        // High nibble first, with upper-case digits: 0x0A gives "0A".
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

}  // namespace sondrel
