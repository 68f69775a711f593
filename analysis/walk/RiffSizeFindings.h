#pragma once
// What the RIFF chunk's size says against what the walk found: said once the walk is done,
// since a missing pad byte or a data size never filled in explains a size that is off.
#include <cstdint>
#include <string>

#include "analysis/walk/FindingList.h"

namespace sondrel {

// Sizes from 0x7FFF0000 up are what streaming writers leave where they cannot go back to
// the header: 0x7FFFF000 and more, 0x80000000, 0xFFFFFFFF.
constexpr std::uint32_t kPlaceholderFrom = 0x7FFF0000;
// Wave64's streaming writers leave 0x7FFFFFFFFFFFFFFF or all ones.
constexpr std::uint64_t kWave64PlaceholderFrom = 0x7FFFFFFF00000000;

struct TRiffFacts {
    std::string Form;               // "RIFF", "RF64", ...
    std::uint64_t Declared = 0;     // as the header says (64 bits in Wave64)
    std::uint64_t Size = 0;         // as taken: ds64's, or the true size past 4 GiB
    std::uint64_t DeclaredEnd = 0;  // 8 + Size
    std::uint64_t FileSize = 0;
    bool FromDs64 = false;
    bool Wrapped = false;           // past 4 GiB, the size is the true one less 4 GiB
    bool Placeholder = false;       // never filled in: the walk went on to the file's end
    std::uint64_t EndInHeader = 0;  // the chunk header the declared end falls in (0: none)
    bool DataPlaceholder = false;
    std::uint64_t DataBodyStart = 0;
    bool DataWrapped = false;
    std::uint64_t DataOffset = 0;
    std::uint32_t DataDeclared = 0;
    std::uint64_t DataSize = 0;
    bool PadMissingAtEnd = false;  // the last chunk is odd and the file ends without its pad
    bool PadAfterEnd = false;      // ... or its pad byte is the file's last, past the declared end
    std::string PadChunk;          // that chunk, named
};

void AddRiffSizeFindings(const TRiffFacts& riff, TFindingList& findings);

// "36", or "4,294,967,295 (0xFFFFFFFF)" for the sizes writers leave.
std::string SizeValueText(std::uint64_t size);

}  // namespace sondrel
