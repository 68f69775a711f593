#include "analysis/walk/Wave64Guids.h"

#include <cstring>

#include "analysis/common/LittleEndian.h"

namespace sondrel {

namespace {

// The GUIDs after their first four bytes, as stored: xxxxxxxx-ACF3-11D3-8CD1-00C04F8EDB8A for
// "wave", "fmt ", "data", "fact", "junk", "bext", ..., and xxxxxxxx-912E-11CF-A5D6-28DB04C10000
// for "riff" ("list" has 912F).
constexpr std::uint8_t kWaveTail[12] = {0xF3, 0xAC, 0xD3, 0x11, 0x8C, 0xD1, 0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A};
constexpr std::uint8_t kRiffTail[12] = {0x2E, 0x91, 0xCF, 0x11, 0xA5, 0xD6, 0x28, 0xDB, 0x04, 0xC1, 0x00, 0x00};

bool TailIs(const std::uint8_t* guid, const std::uint8_t (&tail)[12]) {
    return std::memcmp(guid + 4, tail, sizeof tail) == 0;
}

}  // namespace

bool IsWave64Riff(const std::uint8_t* guid) { return std::memcmp(guid, "riff", 4) == 0 && TailIs(guid, kRiffTail); }

bool IsWave64Wave(const std::uint8_t* guid) { return std::memcmp(guid, "wave", 4) == 0 && TailIs(guid, kWaveTail); }

TChunkId Wave64Id(const std::uint8_t* guid, bool& known) {
    // "list" differs from "riff" in one byte of its tail.
    const bool listTail = guid[4] == 0x2F && std::memcmp(guid + 5, kRiffTail + 1, sizeof kRiffTail - 1) == 0;
    known = TailIs(guid, kWaveTail) || TailIs(guid, kRiffTail) || listTail;
    return ReadId(guid);
}

}  // namespace sondrel
