#pragma once
// What the metadata chunks' decoders know of the file beyond their own chunk: its rate, the
// code page it names for texts, and the cue points that labels refer to.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sondrel {

struct TMetadataContext {
    std::uint32_t SampleRate = 0;  // the fmt chunk's, found ahead when it follows; 0 unknown
    std::string CsetEncoding;      // a CSET chunk's code page as an encoding name; "" none
    std::string LegacyEncoding;    // for texts that are neither declared nor UTF-8
    // Cue points by id (their sample positions), bounded: labels and regions are joined to them.
    std::map<std::uint32_t, std::uint64_t> CuePoints;
    static constexpr std::size_t kMaxCuePoints = 4096;
    // For the rules that compare them: bext's time reference and iXML's timestamp.
    std::optional<std::uint64_t> BextTimeReference, IxmlTimestamp;
    // For the broadcast rules: the first bext chunk's bytes (its fixed part and coding history,
    // as far as they were read) and the INFO texts the rules look at, by id.
    bool HasBext = false;
    std::uint64_t BextOffset = 0;
    std::vector<std::uint8_t> BextBytes;
    std::string BextHistory;                                                 // its coding history, up to its first NUL
    std::map<std::string, std::pair<std::uint64_t, std::string>> InfoTexts;  // offset, bytes
    // An MD5 chunk's digest of the audio, and where the chunk is; empty when there is none.
    std::vector<std::uint8_t> Md5Digest;
    std::uint64_t Md5Offset = 0;
};

}  // namespace sondrel
