#pragma once
// What the bytes after a sound RIFF chunk look like, to help the user say what they are:
// text, zeros, another RIFF file, or samples that go on from the data's last ones.
#include <cstdint>
#include <string>

#include "analysis/walk/ChunkReader.h"
#include "analysis/walk/FormatChunk.h"

namespace sondrel {

// The data's audio lies at dataStart..dataEnd-1, the bytes in question at tailStart..tailEnd-1.
// The look in the user's language, or empty when none fits.
std::string TailLook(TChunkReader& reader, const TFormat& format, std::uint64_t dataStart, std::uint64_t dataEnd,
                     std::uint64_t tailStart, std::uint64_t tailEnd);

}  // namespace sondrel
