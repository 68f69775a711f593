/*
 * Builds RIFF files chunk by chunk for the chunk walk's tests and reads them back. Chunk makes one
 * id, size and body; Riff puts joined chunks under a RIFF header; the fixed chunk makers all go
 * through Chunk. Map walks the bytes in memory, and Codes and TopChunk turn the map into text and
 * lookups.
 */
#include "tests/support/ChunkBytes.h"

#include <stdexcept>

#include "core/Stream.h"

namespace sondrel::test {

Bytes Join(std::initializer_list<Bytes> parts) {
    TWavBytes b;
    for (const Bytes& part : parts) b.Raw(part);
    return b;
}

Bytes Chunk(std::string_view id, const Bytes& body, bool pad) {
    TWavBytes b;
    b.Id(id).U32(static_cast<std::uint32_t>(body.size())).Raw(body);
    // The size field keeps the odd body's length and the zero pad byte is not counted: a 5-byte
    // body makes 8 + 5 + 1 = 14 bytes.
    return pad && body.size() % 2 ? b.Fill(1) : b;
}

Bytes Riff(const Bytes& chunks, std::string_view type, std::int64_t sizeChange) {
    // The 4 counts the form type, so Pcm() and Data(4), 36 chunk bytes, give a size of 40;
    // sizeChange is added in signed arithmetic before the cast.
    return TWavBytes()
        .Id("RIFF")
        .U32(static_cast<std::uint32_t>(static_cast<std::int64_t>(4 + chunks.size()) + sizeChange))
        .Id(type)
        .Raw(chunks);
}

Bytes Fmt(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint32_t byteRate, std::uint16_t align,
          std::uint16_t bits) {
    return Chunk("fmt ", TWavBytes().U16(tag).U16(channels).U32(rate).U32(byteRate).U16(align).U16(bits));
}

Bytes Pcm() { return Fmt(1, 2, 44100, 176400, 4, 16); }

Bytes Extensible(std::uint16_t validBits, std::uint32_t mask) {
    const Bytes pcmGuid = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                           0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    // The 22 counts the bytes after it: 2 of valid bits, 4 of mask and the 16 of the GUID, making
    // a 40-byte body.
    return Chunk(
        "fmt ",
        TWavBytes().U16(0xFFFE).U16(2).U32(48000).U32(192000).U16(4).U16(16).U16(22).U16(validBits).U32(mask).Raw(
            pcmGuid));
}

Bytes Data(std::size_t n) { return Chunk("data", Bytes(n, 0x11)); }

Bytes InfoList() {
    // ICMT's body is 7 bytes and gets a pad byte: 4 + 12 + 16 = 32 body bytes, 40 with the LIST
    // header.
    return Chunk("LIST", Join({TWavBytes().Id("INFO"), Chunk("INAM", TWavBytes().Id("Song")),
                               Chunk("ICMT", TWavBytes().Id("take").Id(" 2").Fill(1))}));
}

Bytes Cut(Bytes bytes, std::size_t length) {
    bytes.resize(length);
    return bytes;
}

TChunkMap Map(const Bytes& bytes) {
    TBytesStream stream(bytes);
    return MapChunks(stream);
}

std::string Codes(const TChunkMap& map) {
    std::string codes;
    for (const TFinding& f : map.Findings) codes += f.Code + "@" + std::to_string(f.Offset) + " ";
    return codes;
}

const TChunkNode& TopChunk(const TChunkMap& map, std::string_view id) {
    for (const TChunkNode& top : map.Chunks) {
        if (top.Id == id) return top;
        // Only one level down: a chunk inside a LIST inside RIFF is not found.
        for (const TChunkNode& child : top.Children)
            if (child.Id == id) return child;
    }
    throw std::runtime_error("no " + std::string(id) + " chunk");
}

}  // namespace sondrel::test
