#pragma once
// Every finding's code and severity, in one place: scripts rely on these names.
#include "analysis/common/Finding.h"

namespace sondrel {

struct TFindingKind {
    const char* Code;
    TSeverity Severity;
};

namespace finding {

// The file's frame.
inline constexpr TFindingKind NotRiff{"not-riff", TSeverity::Error};
inline constexpr TFindingKind RifxNotWalked{"rifx-not-walked", TSeverity::Warning};
inline constexpr TFindingKind NotWave{"not-wave", TSeverity::Error};
inline constexpr TFindingKind RiffSizeLarger{"riff-size-larger", TSeverity::Error};
inline constexpr TFindingKind RiffSizeSmaller{"riff-size-smaller", TSeverity::Warning};
inline constexpr TFindingKind Ds64Missing{"ds64-missing", TSeverity::Error};
inline constexpr TFindingKind SizePlaceholder{"size-placeholder", TSeverity::Warning};
inline constexpr TFindingKind RiffOver4GiB{"riff-over-4gib", TSeverity::Warning};
inline constexpr TFindingKind PadByteOutsideRiff{"pad-byte-outside-riff", TSeverity::Warning};
// The walk.
inline constexpr TFindingKind ChunkTruncated{"chunk-truncated", TSeverity::Error};
inline constexpr TFindingKind ChunkOutsideRiff{"chunk-outside-riff", TSeverity::Warning};
inline constexpr TFindingKind MissingPadByte{"missing-pad-byte", TSeverity::Warning};
inline constexpr TFindingKind BadChunkId{"bad-chunk-id", TSeverity::Warning};
inline constexpr TFindingKind Ds64SizeUnused{"ds64-size-unused", TSeverity::Warning};
inline constexpr TFindingKind UnwalkedBytes{"unwalked-bytes", TSeverity::Warning};
// The WAVE chunks.
inline constexpr TFindingKind NoFmt{"no-fmt", TSeverity::Error};
inline constexpr TFindingKind FmtTooShort{"fmt-too-short", TSeverity::Error};
inline constexpr TFindingKind NoData{"no-data", TSeverity::Error};
inline constexpr TFindingKind DataBeforeFmt{"data-before-fmt", TSeverity::Warning};
inline constexpr TFindingKind DuplicateChunk{"duplicate-chunk", TSeverity::Warning};
inline constexpr TFindingKind ZeroChannels{"zero-channels", TSeverity::Error};
inline constexpr TFindingKind ZeroRate{"zero-rate", TSeverity::Error};
inline constexpr TFindingKind ZeroBlockAlign{"zero-block-align", TSeverity::Error};
inline constexpr TFindingKind BlockAlignMismatch{"block-align-mismatch", TSeverity::Warning};
inline constexpr TFindingKind ByteRateMismatch{"byte-rate-mismatch", TSeverity::Warning};
inline constexpr TFindingKind BitsInvalid{"bits-invalid", TSeverity::Warning};
inline constexpr TFindingKind ExtensibleMismatch{"extensible-mismatch", TSeverity::Warning};
inline constexpr TFindingKind PartialFrame{"partial-frame", TSeverity::Warning};
inline constexpr TFindingKind NoFact{"no-fact", TSeverity::Warning};
// Where the report's fixed reading and the walk disagree.
inline constexpr TFindingKind FmtNotAt12{"fmt-not-at-12", TSeverity::Warning};
inline constexpr TFindingKind SearchHitElsewhere{"search-hit-elsewhere", TSeverity::Warning};
inline constexpr TFindingKind DataNotSearched{"data-not-searched", TSeverity::Warning};
inline constexpr TFindingKind ChunksAfterData{"chunks-after-data", TSeverity::Info};
inline constexpr TFindingKind DataPadByte{"data-pad-byte", TSeverity::Info};
// Asked for: the MD5 chunk's digest against the audio.
inline constexpr TFindingKind Md5Match{"md5-match", TSeverity::Info};
inline constexpr TFindingKind Md5Mismatch{"md5-mismatch", TSeverity::Error};
inline constexpr TFindingKind Md5Missing{"md5-missing", TSeverity::Info};
// The list itself.
inline constexpr TFindingKind MoreFindings{"more-findings", TSeverity::Info};

}  // namespace finding

}  // namespace sondrel
