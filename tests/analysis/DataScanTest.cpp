/*
 * Holds FindDataInBuffer to a plain scan over every short length and every place of "data", and
 * over random near-miss buffers, then checks that FindDataChunk keeps a match within the start and
 * end it is given.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "analysis/DataSearch.h"
#include "framework/Stream.h"
#include "support/WavBytes.h"

namespace sondrel::test {
namespace {

// Four bytes compared at every offset in turn.
std::size_t ByteByByte(const Bytes& bytes) {
    // The bound is written as i + 4 so that a buffer under 4 bytes never makes size - 4 wrap
    // around.
    for (std::size_t i = 0; i + 4 <= bytes.size(); ++i)
        if (std::memcmp(&bytes[i], "data", 4) == 0) return i;
    // No match gives the buffer's size, so FindDataInBuffer is expected to return its length too.
    return bytes.size();
}

TEST(DataScan, AgreesWithTheByteByByteSearchOnEveryLengthAndPlace) {
    // Lengths around the SIMD steps (16, 64) and their tails; "data" at every offset, over
    // backgrounds that come close to it.
    for (const char* background : {"x", "d", "dat", "dada", "atad", "datDdata"}) {
        for (std::size_t length = 0; length <= 140; ++length) {
            Bytes bytes(length);
            for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(background[i % std::strlen(background)]);
            // "datDdata" already holds "data" at 4, so it is compared only with a placed match,
            // where the earliest of the two must win.
            if (std::string_view(background).find("data") == std::string_view::npos) {
                EXPECT_EQ(FindDataInBuffer(bytes.data(), length), ByteByByte(bytes)) << background << " " << length;
            }
            for (std::size_t at = 0; at + 4 <= length; ++at) {
                Bytes placed = bytes;
                std::memcpy(&placed[at], "data", 4);
                ASSERT_EQ(FindDataInBuffer(placed.data(), length), ByteByByte(placed))
                    << background << " " << length << " at " << at;
            }
        }
    }
}

TEST(DataScan, AgreesOnRandomBuffersFullOfNearMisses) {
    std::mt19937 random(12345);
    // Only the letters of "data" and a zero byte, so partial matches are frequent; the fixed seed
    // makes a failing round repeatable.
    const std::uint8_t alphabet[] = {'d', 'a', 't', 0};
    for (int round = 0; round < 2000; ++round) {
        Bytes bytes(random() % 600);
        for (auto& b : bytes) b = alphabet[random() % 4];
        ASSERT_EQ(FindDataInBuffer(bytes.data(), bytes.size()), ByteByByte(bytes)) << round;
    }
}

TEST(DataSearch, BoundedByTheGivenEnd) {
    const Bytes bytes = TWavBytes().Fill(36).Id("data").Id("data");
    TBytesStream stream(bytes);
    // Bytes 36 and 40 both hold "data" in a 44-byte stream; the second argument is where the
    // search starts and the third where it must end: a start of 37 skips the first, an end of 43
    // cuts the second, and a start of 50 past the end gives -1.
    EXPECT_EQ(FindDataChunk(stream, 36, 44), 36);
    EXPECT_EQ(FindDataChunk(stream, 37, 44), 40);
    EXPECT_EQ(FindDataChunk(stream, 37, 43), -1) << "a match must lie wholly before the end";
    EXPECT_EQ(FindDataChunk(stream, 37, 1000), 40) << "the stream ending early ends the search";
    EXPECT_EQ(FindDataChunk(stream, 50, 44), -1);
}

}  // namespace
}  // namespace sondrel::test
