#pragma once
// Builds test files from bytes, field by field, little-endian.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sondrel::test {

using Bytes = std::vector<std::uint8_t>;

class TWavBytes {
public:
    TWavBytes& Id(std::string_view four) {
        for (const char c : four) Bytes_.push_back(static_cast<std::uint8_t>(c));
        return *this;
    }
    TWavBytes& U16(std::uint32_t v) {
        Bytes_.push_back(static_cast<std::uint8_t>(v));
        Bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
        return *this;
    }
    TWavBytes& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    TWavBytes& Fill(std::size_t count, std::uint8_t byte = 0) {
        Bytes_.insert(Bytes_.end(), count, byte);
        return *this;
    }
    TWavBytes& Raw(const Bytes& bytes) {
        // Resize and copy: gcc 12 warns falsely about insert() of a range here.
        const std::size_t at = Bytes_.size();
        Bytes_.resize(at + bytes.size());
        std::copy(bytes.begin(), bytes.end(), Bytes_.begin() + static_cast<std::ptrdiff_t>(at));
        return *this;
    }
    // A format chunk of the given declared size, holding PCM fields and size - 16 zero
    // bytes after them (its extension).
    TWavBytes& Fmt(std::uint32_t size, std::uint32_t rate = 44100, std::uint32_t channels = 2,
                   std::uint32_t bits = 16) {
        const std::uint32_t align = channels * bits / 8;
        Id("fmt ").U32(size).U16(1).U16(channels).U32(rate).U32(rate * align).U16(align).U16(bits);
        return size > 16 ? Fill(size - 16) : *this;
    }
    std::size_t Size() const { return Bytes_.size(); }
    Bytes Take() const { return Bytes_; }
    operator Bytes() const { return Bytes_; }

private:
    Bytes Bytes_;
};

}  // namespace sondrel::test
