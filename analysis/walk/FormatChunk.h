#pragma once
// The fmt chunk's fields, from one bounded read of its body.
#include <array>
#include <cstdint>
#include <string>

#include "analysis/walk/ChunkReader.h"

namespace sondrel {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::uint16_t kFormatMsAdpcm = 0x0002;
constexpr std::uint16_t kFormatImaAdpcm = 0x0011;
constexpr std::uint16_t kFormatGsm610 = 0x0031;

struct TFormat {
    std::uint64_t Size = 0;  // as declared
    bool HasBasic = false;   // the 16 bytes every format has
    std::uint16_t Tag = 0, Channels = 0, BlockAlign = 0, Bits = 0;
    std::uint32_t SampleRate = 0, ByteRate = 0;
    bool HasExtensionSize = false;
    std::uint16_t ExtensionSize = 0;
    bool HasExtensible = false;  // the 22 bytes after the extension size
    std::uint16_t ValidBits = 0;
    std::uint32_t ChannelMask = 0;
    std::array<std::uint8_t, 16> SubFormat{};
    // The extension of the block formats: IMA and MS ADPCM and GSM 6.10 give the samples in
    // a block, MS ADPCM its coefficients too.
    bool HasSamplesPerBlock = false;
    std::uint16_t SamplesPerBlock = 0;
    bool HasCoefficients = false;
    std::uint16_t CoefficientCount = 0;

    // The format the samples are in: the sub-format's code when it is one of the usual
    // GUIDs, else the tag.
    std::uint16_t SampleFormat() const;
    bool IsPcmOrFloat() const;
    // The size its format needs: 16, or 40 for extensible.
    std::uint64_t NeededSize() const { return Tag == kFormatExtensible ? 40 : 16; }

    // What one block align of bytes holds.
    enum class TUnit {
        Frame,   // one sample of each channel: PCM, float, A-law, mu-law
        Block,   // a coded block of several samples (ADPCM, GSM 6.10, ...)
        Stream,  // no fixed unit: MPEG, MP3, AC-3 and FLAC give a block align that is no frame size
    };
    TUnit Unit() const;
    // The samples in one block: from the extension, or the format's own (GSM 6.10); 0 unknown.
    std::uint32_t BlockSamples() const;
};

TFormat ReadFormat(TChunkBody& body, std::uint64_t size);

// "PCM", "IEEE float", ... or "format 0x1234" (the word in the user's language).
std::string FormatName(std::uint16_t tag);
// The sub-format by name, or as a GUID.
std::string SubFormatName(const TFormat& format);

}  // namespace sondrel
