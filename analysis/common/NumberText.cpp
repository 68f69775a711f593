/*
 * Grouped fills a buffer from its end backwards. ByteCount and WithCount put that grouped number
 * into a translated text's {count}.
 */
#include "analysis/common/NumberText.h"

#include "core/Translation.h"

namespace sondrel {

std::string Grouped(std::uint64_t value) {
    char text[32];  // 20 digits and 6 commas at most
    char* p = text + sizeof text;
    int digits = 0;
    // Writing backwards puts a comma before every fourth digit: 1764000 becomes "1,764,000". The
    // do-while makes 0 give "0".
    do {
        if (digits > 0 && digits % 3 == 0) *--p = ',';
        *--p = static_cast<char>('0' + value % 10);
        value /= 10;
        ++digits;
    } while (value > 0);
    return std::string(p, text + sizeof text);
}

std::string ByteCount(std::uint64_t count) {
    return Fill(TrPlural("{count} byte", "{count} bytes", count), {{"count", Grouped(count)}});
}

std::string WithCount(const char* text, std::uint64_t count) { return Fill(text, {{"count", Grouped(count)}}); }

}  // namespace sondrel
