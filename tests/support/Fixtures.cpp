/*
 * Builds each named fixture byte by byte with TWavBytes; AllFixtures gives them file names for the
 * tests and for the fuzzer's seed corpus. RIFF sizes are written as sums of the chunks that
 * follow.
 */
#include "tests/support/Fixtures.h"

namespace sondrel::test {

Bytes PcmWav(std::uint32_t dataSize, std::uint32_t dataBytes, std::uint32_t rate, std::uint32_t channels,
             std::uint32_t bits) {
    // 36 = 4 (WAVE) + 24 (fmt) + 8 (data header), so the RIFF size follows the bytes present while
    // dataSize may claim another length.
    return TWavBytes()
        .Id("RIFF")
        .U32(36 + dataBytes)
        .Id("WAVE")
        .Fmt(16, rate, channels, bits)
        .Id("data")
        .U32(dataSize)
        .Fill(dataBytes, 0x11);
}

// 44,100 × 4 bytes × 10 s = 1,764,000 data bytes: RIFF size 1,764,036, file size 1,764,044.
Bytes CanonicalWav() { return PcmWav(1764000, 1764000, 44100, 2, 16); }

Bytes CanonicalWavWithTrailingBytes(std::size_t extra) { return TWavBytes().Raw(CanonicalWav()).Fill(extra, 0x22); }

// 46 = 4 + 26 (an 18-byte fmt body with its header) + 12, which puts data at 12 + 26 = 38.
Bytes Fmt18ThenData() { return TWavBytes().Id("RIFF").U32(46).Id("WAVE").Fmt(18).Id("data").U32(4).Fill(4); }

Bytes ListChunkThenData() {
    return TWavBytes()
        .Id("RIFF")
        .U32(4 + 24 + 20 + 12)
        .Id("WAVE")
        .Fmt(16)
        .Id("LIST")
        .U32(12)
        .Id("INFO")
        .Id("ICMT")
        .U32(0)
        .Id("data")
        .U32(4)
        .Fill(4);
}

// The comment's text "data" lies at 56, the real data chunk at 60.
Bytes ListChunkHoldingDataText() {
    return TWavBytes()
        .Id("RIFF")
        .U32(4 + 24 + 24 + 12)
        .Id("WAVE")
        .Fmt(16)
        .Id("LIST")
        .U32(16)
        .Id("INFO")
        .Id("ICMT")
        .U32(4)
        .Id("data")  // the comment says "data"
        .Id("data")
        .U32(4)
        .Fill(4);
}

// The 14 bytes end after block align, with no bits field, so data starts at 12 + 8 + 14 = 34.
Bytes Fmt14WithDataAt34() {
    return TWavBytes()
        .Id("RIFF")
        .U32(38)
        .Id("WAVE")
        .Id("fmt ")
        .U32(14)
        .U16(1)
        .U16(1)
        .U32(8000)
        .U32(8000)
        .U16(1)
        .Id("data")
        .U32(4)
        .Fill(4);
}

Bytes NotRiffWithDataAt100() {
    TWavBytes b;
    for (const char* word : {"Not ", "a WA", "VE f", "ile ", "at a", "ll: ", "it i", "s pl", "ain "}) b.Id(word);
    // Nine four-letter words make 36 bytes; 64 spaces then reach 100.
    return b.Fill(100 - 36, ' ').Id("data").U32(7).Fill(7, 'x');
}

Bytes DataHeaderCutAfterTwoSizeBytes() {
    // The file ends 42 bytes in, two bytes into the data size field.
    return TWavBytes().Id("RIFF").U32(42).Id("WAVE").Fmt(16).Id("data").U16(0x1234);
}

Bytes Rf64WithDs64() {
    // ds64's 28 bytes in the RF64 layout: RIFF size 76 = 4 + 36 + 24 + 12, data size 4 and sample
    // count 1, each as low then high word, then a table length of 0.
    return TWavBytes()
        .Id("RF64")
        .U32(0xFFFFFFFF)
        .Id("WAVE")
        .Id("ds64")
        .U32(28)
        .U32(4 + 36 + 24 + 12)
        .U32(0)
        .U32(4)
        .U32(0)
        .U32(1)
        .U32(0)
        .U32(0)
        .Fmt(16, 8000, 1, 8)
        .Id("data")
        .U32(0xFFFFFFFF)
        .Fill(4, 0x80);
}

Bytes NestedListsAfterData() {
    // 98 = 4 + 24 + 12 + 8 (empty JUNK) + 50; the outer LIST's 42 = INFO 4 + INAM 14 + the inner
    // LIST's 24.
    return TWavBytes()
        .Id("RIFF")
        .U32(4 + 24 + 12 + 8 + 50)
        .Id("WAVE")
        .Fmt(16)
        .Id("data")
        .U32(4)
        .Fill(4)
        .Id("JUNK")
        .U32(0)
        .Id("LIST")
        .U32(42)
        .Id("INFO")
        .Id("INAM")
        .U32(5)
        .Id("Song")
        .Fill(2)  // 5 bytes and the pad byte
        .Id("LIST")
        .U32(16)
        .Id("adtl")
        .Id("labl")
        .U32(4)
        .U32(1);
}

std::vector<std::pair<std::string, Bytes>> AllFixtures() {
    return {
        {"canonical.wav", CanonicalWav()},
        {"canonical-with-10-trailing-bytes.wav", CanonicalWavWithTrailingBytes(10)},
        {"fmt18-then-data.wav", Fmt18ThenData()},
        {"list-then-data.wav", ListChunkThenData()},
        {"list-holding-data-text.wav", ListChunkHoldingDataText()},
        {"fmt14-data-at-34.wav", Fmt14WithDataAt34()},
        {"not-riff-data-at-100.wav", NotRiffWithDataAt100()},
        {"data-header-cut-after-two-size-bytes.wav", DataHeaderCutAfterTwoSizeBytes()},
        {"rf64-with-ds64.wav", Rf64WithDs64()},
        {"nested-lists-after-data.wav", NestedListsAfterData()},
    };
}

}  // namespace sondrel::test
