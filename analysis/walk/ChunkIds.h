#pragma once
// Chunk ids: how they compare, how they read, and which of them a writer would put in a file.
#include <cstdint>
#include <string>

#include "analysis/common/ChunkId.h"

namespace sondrel {

// Ids compared with four characters.
bool IdIs(const TChunkId& id, const char* four);
std::string IdBytes(const TChunkId& id);
// The id in quotes, for a message.
std::string QuotedId(const TChunkId& id);
// Up to four bytes as hex ("01 02 7A 7A"): for bytes where a chunk header should be and none is.
std::string HexBytes(const std::uint8_t* bytes, std::size_t count);

// Control bytes never stand in a chunk id: where one does, the walk has lost the chunks.
bool IdPlausible(const TChunkId& id);
// What is odd about an id that is plausible, or null: what the id does, in the user's language
// ("holds bytes outside printable ASCII"), to follow the id's name in a sentence.
const char* IdOddity(const TChunkId& id);

// How sure a header's id makes it that a chunk starts there: where two places could hold
// the next header, the surer one is taken.
enum class TIdTrust {
    None,     // control bytes: no chunk
    Odd,      // plausible, but no writer spells ids so
    Written,  // letters, digits and trailing spaces, as writers spell ids
    Known,    // an id that writers of WAVE files use
};
TIdTrust IdTrust(const TChunkId& id);

}  // namespace sondrel
