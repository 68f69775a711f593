/*
 * Decodes a fmt chunk from one read of at most 40 bytes into a TFormat, setting each Has flag only
 * when both the declared size and the bytes held cover its fields. The TFormat methods then work
 * from those fields: SampleFormat looks through an extensible sub-format whose GUID has the usual
 * tail, and Unit and IsPcmOrFloat build on it. FormatName and SubFormatName turn codes and GUIDs
 * into text.
 */
#include "analysis/walk/FormatChunk.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "analysis/common/LittleEndian.h"
#include "core/Translation.h"

namespace sondrel {

namespace {

// The GUID of the usual sub-formats after its first two bytes (the format code), as
// stored: xxxxxxxx-0000-0010-8000-00AA00389B71.
constexpr std::uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Skips the first two bytes, so any format code matches when the other fourteen do.
bool UsualGuid(const TFormat& f) { return std::memcmp(f.SubFormat.data() + 2, kGuidTail, sizeof kGuidTail) == 0; }

}  // namespace

TFormat ReadFormat(TChunkBody& body, std::uint64_t size) {
    TFormat f;
    f.Size = size;
    const std::vector<std::uint8_t> b = body.Bytes(0, 40);
    // A field is read only when the declared size covers it and the file holds it.
    const auto has = [&](std::size_t bytes) { return b.size() >= bytes && size >= bytes; };
    if (!has(16)) return f;
    f.HasBasic = true;
    f.Tag = ReadUInt16LE(&b[0]);
    f.Channels = ReadUInt16LE(&b[2]);
    f.SampleRate = ReadUInt32LE(&b[4]);
    f.ByteRate = ReadUInt32LE(&b[8]);
    f.BlockAlign = ReadUInt16LE(&b[12]);
    f.Bits = ReadUInt16LE(&b[14]);
    if (!has(18)) return f;
    f.HasExtensionSize = true;
    f.ExtensionSize = ReadUInt16LE(&b[16]);
    const bool blockFormat = f.Tag == kFormatImaAdpcm || f.Tag == kFormatMsAdpcm || f.Tag == kFormatGsm610;
    // Needs an extension of at least 2 as well as the 20 bytes, so a block format that declares an
    // empty extension keeps HasSamplesPerBlock false.
    if (blockFormat && f.ExtensionSize >= 2 && has(20)) {
        f.HasSamplesPerBlock = true;
        f.SamplesPerBlock = ReadUInt16LE(&b[18]);
    }
    if (f.Tag == kFormatMsAdpcm && f.ExtensionSize >= 4 && has(22)) {
        f.HasCoefficients = true;
        f.CoefficientCount = ReadUInt16LE(&b[20]);
    }
    if (f.Tag != kFormatExtensible || !has(40)) return f;
    f.HasExtensible = true;
    // Bytes 18 onward are read a second time: the extensible layout uses the places the block
    // formats use, and those reads happen only for their own tags.
    f.ValidBits = ReadUInt16LE(&b[18]);
    f.ChannelMask = ReadUInt32LE(&b[20]);
    std::memcpy(f.SubFormat.data(), &b[24], 16);
    return f;
}

std::uint16_t TFormat::SampleFormat() const {
    // An extensible tag whose sub-format is unread or unusual returns 0xFFFE itself, which Unit
    // counts as Block.
    if (Tag == kFormatExtensible && HasExtensible && UsualGuid(*this)) return ReadUInt16LE(SubFormat.data());
    return Tag;
}

bool TFormat::IsPcmOrFloat() const {
    const std::uint16_t format = SampleFormat();
    return format == kFormatPcm || format == kFormatFloat;
}

TFormat::TUnit TFormat::Unit() const {
    switch (SampleFormat()) {
        case kFormatPcm:
        case kFormatFloat:
        case 0x0006:
        case 0x0007:
        case 0x0101:
        case 0x0102: return TUnit::Frame;
        case 0x0050:
        case 0x0055:
        case 0x2000:
        case 0xF1AC: return TUnit::Stream;
        default: return TUnit::Block;
    }
}

std::uint32_t TFormat::BlockSamples() const {
    // A field of 0 falls through, so GSM 6.10 with a zero field and a 65-byte block still gets
    // 320.
    if (HasSamplesPerBlock && SamplesPerBlock > 0) return SamplesPerBlock;
    // GSM 6.10 packs two 160-sample frames in 65 bytes, with or without the extension.
    if (Tag == kFormatGsm610 && BlockAlign == 65) return 320;
    // 0 means the samples cannot be counted from blocks: MeasureData and BlockByteRate then skip
    // that count.
    return 0;
}

std::string FormatName(std::uint16_t tag) {
    switch (tag) {
        case 0x0001: return "PCM";
        case 0x0002: return "MS ADPCM";
        case 0x0003: return "IEEE float";
        case 0x0006: return "A-law";
        case 0x0007: return "mu-law";
        case 0x0011: return "IMA ADPCM";
        case 0x0020: return "Yamaha ADPCM";
        case 0x0031: return "GSM 6.10";
        case 0x0038: return "NMS VBXADPCM";
        case 0x0040: return "G.721 ADPCM";
        case 0x0045: return "G.726 ADPCM";
        case 0x0050: return "MPEG";
        case 0x0055: return "MPEG layer 3";
        case 0x0101: return "IBM mu-law";
        case 0x0102: return "IBM A-law";
        case 0x2000: return "AC-3";
        case 0xF1AC: return "FLAC";
        case 0xFFFE: return "extensible";
        default: break;
    }
    char code[8];
    // Any unlisted tag prints as four upper-case hex digits: 0xAB gives "format 0x00AB".
    std::snprintf(code, sizeof code, "%04X", tag);
    return Fill(Tr("format 0x{code}"), {{"code", code}});
}

std::string SubFormatName(const TFormat& f) {
    // Any other GUID prints in its usual text form: the first three groups read little-endian, the
    // last eight bytes in stored order.
    if (UsualGuid(f)) return FormatName(ReadUInt16LE(f.SubFormat.data()));
    const std::uint8_t* g = f.SubFormat.data();
    char text[40];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", ReadUInt32LE(g),
                  ReadUInt16LE(g + 4), ReadUInt16LE(g + 6), g[8], g[9], g[10], g[11], g[12], g[13], g[14], g[15]);
    return text;
}

}  // namespace sondrel
