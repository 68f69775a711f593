/*
 * Writes unsigned numbers in decimal with a comma before each group of three digits, and byte
 * counts with a singular or plural word.
 */
#include "analysis/NumberText.h"

namespace sondrel {

std::string Grouped(std::uint64_t value) {
    const std::string digits = std::to_string(value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where a multiple of three digits remains, so 1234567 gives 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string ByteCount(std::uint64_t count) { return Grouped(count) + (count == 1 ? " byte" : " bytes"); }

}  // namespace sondrel
