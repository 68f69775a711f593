// FindDataInBuffer: every offset is compared as a whole 32-bit word with "data", so no
// content, however close to "data" it comes, makes the scan slower. On x86 the offsets are
// taken 16 or 32 at a time with SIMD, chosen when first called from what the processor
// offers; the plain loop serves other processors and the tails.
#include <cstring>

#include "DataSearch.h"

#if defined(__i386__) || defined(__x86_64__)
#include <immintrin.h>
#define SONDREL_X86_SIMD 1
#endif

namespace sondrel {

namespace {

constexpr std::uint32_t kDataWord = 0x61746164u;  // "data" read as a little-endian word

std::uint32_t LoadWord(const std::uint8_t* p) {
    std::uint32_t word;
    std::memcpy(&word, p, 4);
    return word;
}

bool IsLittleEndian() {
    const std::uint32_t one = 1;
    std::uint8_t first;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

std::size_t ScanPlain(const std::uint8_t* bytes, std::size_t from, std::size_t length) {
    if (IsLittleEndian()) {
        for (std::size_t i = from; i + 4 <= length; ++i)
            if (LoadWord(bytes + i) == kDataWord) return i;
    } else {
        for (std::size_t i = from; i + 4 <= length; ++i)
            if (std::memcmp(bytes + i, "data", 4) == 0) return i;
    }
    return length;
}

#ifdef SONDREL_X86_SIMD

__attribute__((target("sse2"))) inline __m128i WordsEqualSse2(const std::uint8_t* p, __m128i data) {
    return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), data);
}

// Four loads one byte apart: lane j of load k holds the word at offset i + 4j + k, so
// together they cover the 16 offsets from i. The 19 bytes i .. i + 18 must be there.
__attribute__((target("sse2"))) std::size_t ScanSse2(const std::uint8_t* bytes, std::size_t length) {
    const __m128i data = _mm_set1_epi32(static_cast<int>(kDataWord));
    std::size_t i = 0;
    for (; i + 19 <= length; i += 16) {
        const auto* p = bytes + i;
        const __m128i hit = _mm_or_si128(_mm_or_si128(WordsEqualSse2(p, data), WordsEqualSse2(p + 1, data)),
                                         _mm_or_si128(WordsEqualSse2(p + 2, data), WordsEqualSse2(p + 3, data)));
        if (_mm_movemask_epi8(hit) != 0) return ScanPlain(bytes, i, i + 19);
    }
    return ScanPlain(bytes, i, length);
}

// The same with 32 offsets a group, each group needing 35 bytes; two groups a step.
__attribute__((target("avx2"))) inline __m256i WordsEqualAvx2(const std::uint8_t* p, __m256i data) {
    return _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), data);
}

__attribute__((target("avx2"))) inline __m256i HitsAvx2(const std::uint8_t* p, __m256i data) {
    return _mm256_or_si256(_mm256_or_si256(WordsEqualAvx2(p, data), WordsEqualAvx2(p + 1, data)),
                           _mm256_or_si256(WordsEqualAvx2(p + 2, data), WordsEqualAvx2(p + 3, data)));
}

__attribute__((target("avx2"))) std::size_t ScanAvx2(const std::uint8_t* bytes, std::size_t length) {
    const __m256i data = _mm256_set1_epi32(static_cast<int>(kDataWord));
    std::size_t i = 0;
    for (; i + 67 <= length; i += 64) {
        const __m256i hit = _mm256_or_si256(HitsAvx2(bytes + i, data), HitsAvx2(bytes + i + 32, data));
        if (!_mm256_testz_si256(hit, hit)) return ScanPlain(bytes, i, i + 67);
    }
    return ScanSse2(bytes + i, length - i) + i;
}

using TScan = std::size_t (*)(const std::uint8_t*, std::size_t);

TScan ChooseScan() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return ScanAvx2;
    if (__builtin_cpu_supports("sse2")) return ScanSse2;
    return [](const std::uint8_t* bytes, std::size_t length) { return ScanPlain(bytes, 0, length); };
}

#endif

}  // namespace

std::size_t FindDataInBuffer(const std::uint8_t* bytes, std::size_t length) {
#ifdef SONDREL_X86_SIMD
    static const TScan scan = ChooseScan();
    return scan(bytes, length);
#else
    return ScanPlain(bytes, 0, length);
#endif
}

}  // namespace sondrel
