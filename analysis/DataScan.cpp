// FindDataInBuffer. The exact kernels compare every offset as a whole 32-bit word with
// "data", so no content slows them. The filtered kernels first ask whether a group of 256
// offsets holds "ta" at any place where a "data" would have it, which is cheaper, and look
// exactly only where it does; content full of "ta" then makes them run the exact kernel on
// a stretch at a time, so they are never much slower than it. On x86 the kernel is chosen
// at run time from what the processor offers; the plain loop serves the rest and the tails.
#include <algorithm>
#include <bit>
#include <cstring>

#include "analysis/DataScanKernels.h"
#include "analysis/DataSearch.h"

#if defined(__i386__) || defined(__x86_64__)
#include <immintrin.h>
#define SONDREL_X86_SIMD 1
#endif

namespace sondrel {

namespace {

constexpr std::uint32_t kDataWord = 0x61746164u;  // "data" as a little-endian word
constexpr std::uint16_t kTaHalf = 0x6174;         // "ta", its last two bytes

std::uint32_t LoadWord(const std::uint8_t* p) {
    std::uint32_t word;
    std::memcpy(&word, p, 4);
    return word;
}

// Offsets from..length-4.
std::size_t ScanPlain(const std::uint8_t* bytes, std::size_t from, std::size_t length) {
    if constexpr (std::endian::native == std::endian::little) {
        for (std::size_t i = from; i + 4 <= length; ++i)
            if (LoadWord(bytes + i) == kDataWord) return i;
    } else {
        for (std::size_t i = from; i + 4 <= length; ++i)
            if (std::memcmp(bytes + i, "data", 4) == 0) return i;
    }
    return length;
}

std::size_t ScanPlainAll(const std::uint8_t* bytes, std::size_t length) { return ScanPlain(bytes, 0, length); }

#ifdef SONDREL_X86_SIMD

// After a block that held "ta" but no "data", this many offsets are looked at exactly
// before the filter is asked again.
constexpr std::size_t kExactStretch = 2048;

// The filtered search, over any pair of kernels: GroupHasTa(p) says whether the kGroup
// offsets from p may hold "data" (it reads p + 2 .. p + kGroup + 2), Exact is an exact
// kernel. Groups are large so that one test and branch serve many offsets.
constexpr std::size_t kGroup = 256;

template <bool (*GroupHasTa)(const std::uint8_t*), TDataScan Exact>
std::size_t ScanFiltered(const std::uint8_t* bytes, std::size_t length) {
    std::size_t i = 0;
    while (i + kGroup + 3 <= length) {
        if (!GroupHasTa(bytes + i)) {
            i += kGroup;
            continue;
        }
        const std::size_t stop = std::min(length, i + kExactStretch + 3);
        const std::size_t found = Exact(bytes + i, stop - i);
        if (found != stop - i) return i + found;
        i = stop - 3;  // the last three offsets before stop were not looked at yet
    }
    return i + Exact(bytes + i, length - i);
}

// --- SSE2: 16 offsets from four loads one byte apart. Lane j of load k holds the word at
// offset 4j + k, and the 19 bytes p .. p + 18 must be there.
__attribute__((target("sse2"))) inline __m128i WordsEqualSse2(const std::uint8_t* p, __m128i data) {
    return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), data);
}

__attribute__((target("sse2"))) std::size_t ScanExactSse2(const std::uint8_t* bytes, std::size_t length) {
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

// --- AVX2: the same, 32 offsets a group and two groups a step (67 bytes).
__attribute__((target("avx2"))) inline __m256i Load256(const std::uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("avx2"))) inline __m256i HitsAvx2(const std::uint8_t* p, __m256i data) {
    return _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpeq_epi32(Load256(p), data), _mm256_cmpeq_epi32(Load256(p + 1), data)),
        _mm256_or_si256(_mm256_cmpeq_epi32(Load256(p + 2), data), _mm256_cmpeq_epi32(Load256(p + 3), data)));
}

__attribute__((target("avx2"))) std::size_t ScanExactAvx2(const std::uint8_t* bytes, std::size_t length) {
    const __m256i data = _mm256_set1_epi32(static_cast<int>(kDataWord));
    std::size_t i = 0;
    for (; i + 67 <= length; i += 64) {
        const __m256i hit = _mm256_or_si256(HitsAvx2(bytes + i, data), HitsAvx2(bytes + i + 32, data));
        if (!_mm256_testz_si256(hit, hit)) return ScanPlain(bytes, i, i + 67);
    }
    return i + ScanExactSse2(bytes + i, length - i);
}

// A "data" at offset p + k has "ta" at p + k + 2: the 16-bit lanes of a load at q and one at
// q + 1 hold every pair of bytes that starts in q .. q + 31.
__attribute__((target("avx2"))) inline __m256i TaAvx2(const std::uint8_t* q, __m256i ta) {
    return _mm256_or_si256(_mm256_cmpeq_epi16(Load256(q), ta), _mm256_cmpeq_epi16(Load256(q + 1), ta));
}

__attribute__((target("avx2"))) bool GroupHasTaAvx2(const std::uint8_t* p) {
    const __m256i ta = _mm256_set1_epi16(static_cast<short>(kTaHalf));
    static_assert(kGroup == 256);
    const __m256i a = _mm256_or_si256(_mm256_or_si256(TaAvx2(p + 2, ta), TaAvx2(p + 34, ta)),
                                      _mm256_or_si256(TaAvx2(p + 66, ta), TaAvx2(p + 98, ta)));
    const __m256i b = _mm256_or_si256(_mm256_or_si256(TaAvx2(p + 130, ta), TaAvx2(p + 162, ta)),
                                      _mm256_or_si256(TaAvx2(p + 194, ta), TaAvx2(p + 226, ta)));
    const __m256i hit = _mm256_or_si256(a, b);
    return !_mm256_testz_si256(hit, hit);
}

// --- AVX-512BW: 64 offsets from four loads.
#define SONDREL_AVX512 __attribute__((target("avx512f,avx512bw")))
#define SONDREL_AVX512_LAMBDA __attribute__((target("avx512f,avx512bw"), always_inline))

SONDREL_AVX512 std::size_t ScanExactAvx512(const std::uint8_t* bytes, std::size_t length) {
    const __m512i data = _mm512_set1_epi32(static_cast<int>(kDataWord));
    std::size_t i = 0;
    for (; i + 67 <= length; i += 64) {
        const auto* p = bytes + i;
        const __mmask16 hit = static_cast<__mmask16>(
            _mm512_cmpeq_epi32_mask(_mm512_loadu_si512(p), data) | _mm512_cmpeq_epi32_mask(_mm512_loadu_si512(p + 1), data) |
            _mm512_cmpeq_epi32_mask(_mm512_loadu_si512(p + 2), data) | _mm512_cmpeq_epi32_mask(_mm512_loadu_si512(p + 3), data));
        if (hit != 0) return ScanPlain(bytes, i, i + 67);
    }
    return i + ScanExactAvx2(bytes + i, length - i);
}

SONDREL_AVX512 bool GroupHasTaAvx512(const std::uint8_t* p) {
    const __m512i ta = _mm512_set1_epi16(static_cast<short>(kTaHalf));
    const auto at = [p, ta](std::size_t k) SONDREL_AVX512_LAMBDA {
        return _mm512_cmpeq_epi16_mask(_mm512_loadu_si512(p + k), ta) |
               _mm512_cmpeq_epi16_mask(_mm512_loadu_si512(p + k + 1), ta);
    };
    static_assert(kGroup == 256);
    return (at(2) | at(66) | at(130) | at(194)) != 0;
}

#undef SONDREL_AVX512
#undef SONDREL_AVX512_LAMBDA

#endif  // SONDREL_X86_SIMD

}  // namespace

std::vector<TDataScanKernel> AvailableDataScanKernels() {
    std::vector<TDataScanKernel> kernels;
#ifdef SONDREL_X86_SIMD
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512bw")) {
        kernels.push_back({"avx512-filtered", ScanFiltered<GroupHasTaAvx512, ScanExactAvx512>});
        kernels.push_back({"avx512-exact", ScanExactAvx512});
    }
    if (__builtin_cpu_supports("avx2")) {
        kernels.push_back({"avx2-filtered", ScanFiltered<GroupHasTaAvx2, ScanExactAvx2>});
        kernels.push_back({"avx2-exact", ScanExactAvx2});
    }
    if (__builtin_cpu_supports("sse2")) kernels.push_back({"sse2-exact", ScanExactSse2});
#endif
    kernels.push_back({"plain", ScanPlainAll});
    return kernels;
}

std::size_t FindDataInBuffer(const std::uint8_t* bytes, std::size_t length) {
    static const TDataScan scan = AvailableDataScanKernels().front().Scan;
    return scan(bytes, length);
}

}  // namespace sondrel
