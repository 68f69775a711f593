#include "analysis/metadata/MetadataPeek.h"

#include "analysis/common/LittleEndian.h"
#include "analysis/common/TextDecoding.h"
#include "analysis/walk/ChunkIds.h"

namespace sondrel {

namespace {
// A look ahead, not a walk: bounded, and any doubt ends it.
constexpr int kMaxHeaders = 256;
// Only within the file's first bytes, which the walk reads first anyway: the look costs no read.
constexpr std::uint64_t kPeekBytes = 64 * 1024;
}  // namespace

void PeekMetadata(TChunkReader& reader, TMetadataContext& context) {
    std::uint8_t head[12];
    if (reader.ReadAt(0, head, sizeof head) < sizeof head) return;
    const TChunkId form = ReadId(head);
    if (!IdIs(form, "RIFF") && !IdIs(form, "RF64") && !IdIs(form, "BW64")) return;
    std::uint64_t pos = 12;
    bool rate = false, cset = false;
    for (int n = 0; n < kMaxHeaders && !(rate && cset); ++n) {
        std::uint8_t header[8];
        if (pos + 16 > kPeekBytes || reader.ReadAt(pos, header, sizeof header) < sizeof header) return;
        const TChunkId id = ReadId(header);
        const std::uint32_t size = ReadUInt32LE(header + 4);
        if (IdTrust(id) < TIdTrust::Written || size == 0xFFFFFFFF) return;  // RF64's size lives in ds64
        // Not past the audio: the walk's reads stay where they would be without the look.
        if (IdIs(id, "data")) return;
        std::uint8_t body[8]{};
        if (!rate && IdIs(id, "fmt ") && size >= 8 && reader.ReadAt(pos + 8, body, 8) == 8) {
            context.SampleRate = ReadUInt32LE(body + 4);
            rate = true;
        } else if (!cset && IdIs(id, "CSET") && size >= 2 && reader.ReadAt(pos + 8, body, 2) == 2) {
            context.CsetEncoding = CodePageEncoding(ReadUInt16LE(body));
            cset = true;
        }
        pos += 8 + std::uint64_t{size} + (size & 1);
    }
}

}  // namespace sondrel
