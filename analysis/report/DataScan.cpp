// FindDataInBuffer. Each 64-byte block is compared three times, with "d", "a" and "t",
// into 64-bit masks (bit j: byte j is that letter); "data" begins at j where
// d & a >> 1 & t >> 2 & a >> 3 has bit j, the bits that fall off the top coming from the
// next block. Three compares per 64 offsets whatever the bytes are, so no content slows
// it and no filter is needed. On x86 the widest compare the processor offers is chosen at
// run time; the plain loop serves the rest and the tails.
#include <bit>
#include <cstring>

#include "analysis/report/DataScan.h"
#include "analysis/report/DataSearch.h"

#if defined(__i386__) || defined(__x86_64__)
#include <immintrin.h>
#define SONDREL_X86_SIMD 1
#endif

namespace sondrel {

namespace {

constexpr std::uint32_t kDataWord = 0x61746164u;  // "data" as a little-endian word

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

struct TLetterMasks {
    std::uint64_t D, A, T;
};

// The offsets of a block at which "data" begins, given the block after it.
inline std::uint64_t Starts(const TLetterMasks& block, const TLetterMasks& next) {
    return block.D & (block.A >> 1 | next.A << 63) & (block.T >> 2 | next.T << 62) & (block.A >> 3 | next.A << 61);
}

// The search over whole blocks, for any way of making one block's masks (it reads 64 bytes).
// A block is looked at once the block after it is in, so the last whole block and the
// tail are left to the plain loop: at most 127 bytes. Written out once per instruction set
// (a function of that set, its mask maker inlined), so that each kernel is one loop.
#define SONDREL_SCAN_BLOCKS(Name, Attributes, Masks)                             \
    Attributes std::size_t Name(const std::uint8_t* bytes, std::size_t length) { \
        if (length < 128) return ScanPlain(bytes, 0, length);                    \
        TLetterMasks block = Masks(bytes);                                       \
        std::size_t i = 0;                                                       \
        for (; i + 128 <= length; i += 64) {                                     \
            const TLetterMasks next = Masks(bytes + i + 64);                     \
            if (const std::uint64_t starts = Starts(block, next))                \
                return i + static_cast<std::size_t>(std::countr_zero(starts));   \
            block = next;                                                        \
        }                                                                        \
        return ScanPlain(bytes, i, length);                                      \
    }

#define SONDREL_INLINE __attribute__((always_inline)) inline

#ifdef SONDREL_X86_SIMD

// --- SSE2: four 16-byte compares per letter.
__attribute__((target("sse2"))) SONDREL_INLINE std::uint64_t LetterSse2(const std::uint8_t* p, char letter) {
    const __m128i l = _mm_set1_epi8(letter);
    const auto at = [ p, l ](int k) __attribute__((target("sse2"), always_inline)) {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k)), l))));
    };
    return at(0) | at(16) << 16 | at(32) << 32 | at(48) << 48;
}

__attribute__((target("sse2"))) SONDREL_INLINE TLetterMasks MasksSse2(const std::uint8_t* p) {
    return {LetterSse2(p, 'd'), LetterSse2(p, 'a'), LetterSse2(p, 't')};
}

SONDREL_SCAN_BLOCKS(ScanSse2, __attribute__((target("sse2"))), MasksSse2)

// --- AVX2: two 32-byte compares per letter.
__attribute__((target("avx2"))) SONDREL_INLINE std::uint64_t LetterAvx2(__m256i low, __m256i high, char letter) {
    const __m256i l = _mm256_set1_epi8(letter);
    const auto lo = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, l)));
    const auto hi = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, l)));
    return static_cast<std::uint64_t>(hi) << 32 | lo;
}

__attribute__((target("avx2"))) SONDREL_INLINE TLetterMasks MasksAvx2(const std::uint8_t* p) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    return {LetterAvx2(low, high, 'd'), LetterAvx2(low, high, 'a'), LetterAvx2(low, high, 't')};
}

SONDREL_SCAN_BLOCKS(ScanAvx2, __attribute__((target("avx2"))), MasksAvx2)

// --- AVX-512BW: one 64-byte compare per letter gives its mask directly.
__attribute__((target("avx512f,avx512bw"))) SONDREL_INLINE TLetterMasks MasksAvx512(const std::uint8_t* p) {
    const __m512i block = _mm512_loadu_si512(p);
    return {_mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8('d')), _mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8('a')),
            _mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8('t'))};
}

SONDREL_SCAN_BLOCKS(ScanAvx512, __attribute__((target("avx512f,avx512bw"))), MasksAvx512)

#endif  // SONDREL_X86_SIMD

// --- Any processor: the masks a byte at a time.
SONDREL_INLINE TLetterMasks MasksPortable(const std::uint8_t* p) {
    TLetterMasks masks{0, 0, 0};
    for (int j = 0; j < 64; ++j) {
        const std::uint64_t bit = std::uint64_t{1} << j;
        masks.D |= p[j] == 'd' ? bit : 0;
        masks.A |= p[j] == 'a' ? bit : 0;
        masks.T |= p[j] == 't' ? bit : 0;
    }
    return masks;
}

SONDREL_SCAN_BLOCKS(ScanPortable, , MasksPortable)

#undef SONDREL_INLINE
#undef SONDREL_SCAN_BLOCKS

}  // namespace

std::vector<TDataScanKernel> AvailableDataScanKernels() {
    std::vector<TDataScanKernel> kernels;
#ifdef SONDREL_X86_SIMD
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512bw")) kernels.push_back({"avx512-masks", ScanAvx512});
    if (__builtin_cpu_supports("avx2")) kernels.push_back({"avx2-masks", ScanAvx2});
    if (__builtin_cpu_supports("sse2")) kernels.push_back({"sse2-masks", ScanSse2});
#endif
    kernels.push_back({"portable-masks", ScanPortable});
    kernels.push_back({"plain", ScanPlainAll});
    return kernels;
}

std::size_t FindDataInBuffer(const std::uint8_t* bytes, std::size_t length) {
    static const TDataScan scan = AvailableDataScanKernels().front().Scan;
    return scan(bytes, length);
}

}  // namespace sondrel
