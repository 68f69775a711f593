#pragma once
// MD5 (RFC 1321), for checking an MD5 chunk's digest of the audio: not for security.
#include <array>
#include <cstddef>
#include <cstdint>

namespace sondrel {

class TMd5 {
public:
    TMd5();
    void Update(const std::uint8_t* bytes, std::size_t count);
    std::array<std::uint8_t, 16> Finish();

private:
    void Block(const std::uint8_t* block);
    std::uint32_t State_[4];
    std::uint8_t Buffer_[64];
    std::size_t Buffered_ = 0;
    std::uint64_t Length_ = 0;
};

}  // namespace sondrel
