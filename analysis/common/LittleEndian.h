/*
 * Assembles each field byte by byte with shifts, so the result does not depend on the host's byte
 * order or alignment. The 64-bit and unsigned 32-bit reads reuse the 32-bit read. The caller must
 * make sure p has as many bytes as the field; nothing here checks.
 */
#pragma once
// Little-endian fields assembled from bytes, never a struct laid over a buffer.
#include <array>
#include <cstddef>
#include <cstdint>

namespace sondrel {

inline std::int16_t ReadInt16LE(const std::uint8_t* p) {
    // The cast through uint16_t makes a set top bit come out negative: bytes FF FF give -1.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

inline std::int32_t ReadInt32LE(const std::uint8_t* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                     (static_cast<std::uint32_t>(p[2]) << 16) |
                                     (static_cast<std::uint32_t>(p[3]) << 24));
}

inline std::uint16_t ReadUInt16LE(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

inline std::uint32_t ReadUInt32LE(const std::uint8_t* p) { return static_cast<std::uint32_t>(ReadInt32LE(p)); }

inline std::uint64_t ReadUInt64LE(const std::uint8_t* p) {
    return ReadUInt32LE(p) | (static_cast<std::uint64_t>(ReadUInt32LE(p + 4)) << 32);
}

// Most significant byte first: bytes 00 00 01 00 give 256.
inline std::uint32_t ReadUInt32BE(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

inline std::array<std::uint8_t, 4> ReadId(const std::uint8_t* p) { return {p[0], p[1], p[2], p[3]}; }

}  // namespace sondrel
