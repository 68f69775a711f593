/*
 * Pairs each finding code that reports and scripts see with the severity it is raised at, grouped
 * by the stage that raises it. A kind carries the same two values that a TFinding's Code and
 * Severity fields hold. kAll lists all 58 kinds once each, in declaration order, so code can go
 * over every kind. It is kept by hand, so a kind added here without an entry in kAll is left out
 * of anything that walks kAll. Renaming a constant is free, but changing a code string changes
 * what scripts match.
 */
#pragma once
// Every finding's code and severity, in one place: scripts rely on these names.
#include "analysis/common/Finding.h"

namespace sondrel {

// A literal type, so that every kind can be an inline constexpr shared by all translation units.
struct TFindingKind {
    // Always a string literal here, so the pointer stays valid for the whole run.
    const char* Code;
    TSeverity Severity;
};

namespace finding {

// The file's frame.
inline constexpr TFindingKind NotRiff{"not-riff", TSeverity::Error};
// Only a Warning, while NotRiff is an Error.
inline constexpr TFindingKind RifxNotWalked{"rifx-not-walked", TSeverity::Warning};
inline constexpr TFindingKind NotWave{"not-wave", TSeverity::Error};
// The two directions of one size disagreement differ in severity: larger is an Error, smaller
// (next line) only a Warning.
inline constexpr TFindingKind RiffSizeLarger{"riff-size-larger", TSeverity::Error};
inline constexpr TFindingKind RiffSizeSmaller{"riff-size-smaller", TSeverity::Warning};
inline constexpr TFindingKind Ds64Missing{"ds64-missing", TSeverity::Error};
inline constexpr TFindingKind SizePlaceholder{"size-placeholder", TSeverity::Warning};
inline constexpr TFindingKind RiffOver4GiB{"riff-over-4gib", TSeverity::Warning};
inline constexpr TFindingKind PadByteOutsideRiff{"pad-byte-outside-riff", TSeverity::Warning};
// The walk.
inline constexpr TFindingKind ChunkTruncated{"chunk-truncated", TSeverity::Error};
// A Warning, while a truncated chunk above is an Error.
inline constexpr TFindingKind ChunkOutsideRiff{"chunk-outside-riff", TSeverity::Warning};
inline constexpr TFindingKind MissingPadByte{"missing-pad-byte", TSeverity::Warning};
inline constexpr TFindingKind BadChunkId{"bad-chunk-id", TSeverity::Warning};
inline constexpr TFindingKind Ds64SizeUnused{"ds64-size-unused", TSeverity::Warning};
inline constexpr TFindingKind UnwalkedBytes{"unwalked-bytes", TSeverity::Warning};
// The WAVE chunks.
inline constexpr TFindingKind NoFmt{"no-fmt", TSeverity::Error};
// Both a short fmt and a missing one are Errors.
inline constexpr TFindingKind FmtTooShort{"fmt-too-short", TSeverity::Error};
inline constexpr TFindingKind NoData{"no-data", TSeverity::Error};
inline constexpr TFindingKind DataBeforeFmt{"data-before-fmt", TSeverity::Warning};
inline constexpr TFindingKind DuplicateChunk{"duplicate-chunk", TSeverity::Warning};
// The three zero checks are Errors, while the mismatch checks after them are Warnings.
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
// This group compares two readings, so none of its kinds is an Error; the last two are only Info.
inline constexpr TFindingKind SearchHitElsewhere{"search-hit-elsewhere", TSeverity::Warning};
inline constexpr TFindingKind DataNotSearched{"data-not-searched", TSeverity::Warning};
inline constexpr TFindingKind ChunksAfterData{"chunks-after-data", TSeverity::Info};
inline constexpr TFindingKind DataPadByte{"data-pad-byte", TSeverity::Info};
// Asked for: the MD5 chunk's digest against the audio.
inline constexpr TFindingKind Md5Match{"md5-match", TSeverity::Info};
// Only a digest that disagrees is an Error; a match or a missing MD5 chunk is Info.
inline constexpr TFindingKind Md5Mismatch{"md5-mismatch", TSeverity::Error};
inline constexpr TFindingKind Md5Missing{"md5-missing", TSeverity::Info};
// The broadcast rules, when asked for: EBU Tech 3285 and FADGI, each by its own prefix.
inline constexpr TFindingKind EbuNoBext{"ebu-no-bext", TSeverity::Warning};
// Every EBU code starts with "ebu-" and every FADGI code with "fadgi-", so one rule set can be
// picked out by prefix.
inline constexpr TFindingKind EbuBextShort{"ebu-bext-short", TSeverity::Warning};
inline constexpr TFindingKind EbuDateForm{"ebu-date-form", TSeverity::Warning};
inline constexpr TFindingKind EbuTimeForm{"ebu-time-form", TSeverity::Warning};
inline constexpr TFindingKind EbuVersion{"ebu-version", TSeverity::Warning};
// The code says more than the constant's name: "ebu-reserved-not-zero".
inline constexpr TFindingKind EbuReserved{"ebu-reserved-not-zero", TSeverity::Warning};
inline constexpr TFindingKind EbuLoudnessZero{"ebu-loudness-zero", TSeverity::Info};
inline constexpr TFindingKind EbuCodingHistory{"ebu-coding-history", TSeverity::Warning};
// Info, unlike the rest of the EBU group, and its code is "ebu-originator-reference", not the
// constant's name.
inline constexpr TFindingKind EbuReference{"ebu-originator-reference", TSeverity::Info};
// The same check appears under both prefixes; only the prefix keeps the two codes apart, as one
// code must name one kind.
inline constexpr TFindingKind EbuTimeReference{"ebu-time-reference-ixml", TSeverity::Warning};
inline constexpr TFindingKind EbuIcmtBreak{"ebu-icmt-line-break", TSeverity::Warning};
inline constexpr TFindingKind FadgiNoBext{"fadgi-no-bext", TSeverity::Warning};
inline constexpr TFindingKind FadgiNoDescription{"fadgi-no-description", TSeverity::Warning};
// As with several FADGI kinds, the code spells out what the constant name shortens.
inline constexpr TFindingKind FadgiNoReference{"fadgi-no-originator-reference", TSeverity::Warning};
inline constexpr TFindingKind FadgiOriginator{"fadgi-originator-form", TSeverity::Warning};
inline constexpr TFindingKind FadgiIarlMissing{"fadgi-iarl-missing", TSeverity::Warning};
inline constexpr TFindingKind FadgiIarl{"fadgi-iarl-originator", TSeverity::Warning};
inline constexpr TFindingKind FadgiIcrd{"fadgi-icrd-date", TSeverity::Warning};
// The FADGI twin of "ebu-time-reference-ixml".
inline constexpr TFindingKind FadgiTimeReference{"fadgi-time-reference-ixml", TSeverity::Warning};
// The FADGI twin of "ebu-icmt-line-break".
inline constexpr TFindingKind FadgiIcmtBreak{"fadgi-icmt-line-break", TSeverity::Warning};
// The list itself.
inline constexpr TFindingKind MoreFindings{"more-findings", TSeverity::Info};

// Every kind above, once each: a code names one kind only.
inline constexpr const TFindingKind* kAll[] = {
    &NotRiff,
    &RifxNotWalked,
    &NotWave,
    &RiffSizeLarger,
    &RiffSizeSmaller,
    &Ds64Missing,
    &SizePlaceholder,
    &RiffOver4GiB,
    &PadByteOutsideRiff,
    &ChunkTruncated,
    &ChunkOutsideRiff,
    &MissingPadByte,
    &BadChunkId,
    &Ds64SizeUnused,
    &UnwalkedBytes,
    &NoFmt,
    &FmtTooShort,
    &NoData,
    &DataBeforeFmt,
    &DuplicateChunk,
    &ZeroChannels,
    &ZeroRate,
    &ZeroBlockAlign,
    &BlockAlignMismatch,
    &ByteRateMismatch,
    &BitsInvalid,
    &ExtensibleMismatch,
    &PartialFrame,
    &NoFact,
    &FmtNotAt12,
    &SearchHitElsewhere,
    &DataNotSearched,
    &ChunksAfterData,
    &DataPadByte,
    &Md5Match,
    &Md5Mismatch,
    &Md5Missing,
    &EbuNoBext,
    &EbuBextShort,
    &EbuDateForm,
    &EbuTimeForm,
    &EbuVersion,
    &EbuReserved,
    &EbuLoudnessZero,
    &EbuCodingHistory,
    &EbuReference,
    &EbuTimeReference,
    &EbuIcmtBreak,
    &FadgiNoBext,
    &FadgiNoDescription,
    &FadgiNoReference,
    &FadgiOriginator,
    &FadgiIarlMissing,
    &FadgiIarl,
    &FadgiIcrd,
    &FadgiTimeReference,
    &FadgiIcmtBreak,
    &MoreFindings,
};

}  // namespace finding

}  // namespace sondrel
