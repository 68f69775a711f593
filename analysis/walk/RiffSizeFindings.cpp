/*
 * Compares the RIFF size against the file the walk found. AddRiffSizeFindings first reports a
 * 32-bit size that wrapped past 4 GiB, then at most one of: a size never filled in or ending
 * before the audio, a declared end past the file's end, or bytes after the declared end. Wrapped
 * and Placeholder build their sentences from TRiffFacts, and SizeValueText adds the hex form for
 * sizes in the placeholder range.
 */
#include "analysis/walk/RiffSizeFindings.h"

#include <cstdio>

#include "analysis/common/NumberText.h"
#include "core/Translation.h"

namespace sondrel {

namespace {

// The span a 32-bit size wraps by: 2 to the 32nd.
constexpr std::uint64_t k4GiB = std::uint64_t{1} << 32;

std::string TimesFourGiB(std::uint64_t trueSize, std::uint64_t declared) {
    // Needs trueSize >= declared. A true size of 4,294,967,396 declared as 100 gives 1, so "4
    // GiB"; twice that span gives "2 x 4 GiB".
    const std::uint64_t times = (trueSize - declared) / k4GiB;
    return times == 1 ? std::string("4 GiB") : Fill(Tr("{times} x 4 GiB"), {{"times", Grouped(times)}});
}

void Placeholder(const TRiffFacts& r, TFindingList& findings) {
    // A small size that ends before the audio was written when the file was begun.
    const bool stale = !r.Placeholder;
    const char* text =
        r.FromDs64
            ? (stale ? Tr("ds64's RIFF size, {size}, counts none of the audio: it is one that writers leave when "
                          "they cannot go back to the header (a stream, a pipe, a program stopped before it closed "
                          "the file): the file is {bytes}, and the walk goes on to its end")
                     : Tr("ds64's RIFF size, {size}, is one that writers leave when they cannot go back to the "
                          "header (a stream, a pipe, a program stopped before it closed the file): the file is "
                          "{bytes}, and the walk goes on to its end"))
            : (stale ? Tr("the {form} size, {size}, counts none of the audio: it is one that writers leave when "
                          "they cannot go back to the header (a stream, a pipe, a program stopped before it closed "
                          "the file): the file is {bytes}, and the walk goes on to its end")
                     : Tr("the {form} size, {size}, is one that writers leave when they cannot go back to the "
                          "header (a stream, a pipe, a program stopped before it closed the file): the file is "
                          "{bytes}, and the walk goes on to its end"));
    // Offset 4 is the RIFF size field after the 4-byte id; the size named is ds64's when it came
    // from there.
    findings.Add(finding::SizePlaceholder, 4,
                 Fill(text, {{"size", SizeValueText(r.FromDs64 ? r.Size : r.Declared)},
                             {"form", r.Form},
                             {"bytes", ByteCount(r.FileSize)}}));
}

void Wrapped(const TRiffFacts& r, TFindingList& findings) {
    const char* text =
        !r.DataWrapped
            ? Tr("the file is {bytes}, more than a RIFF chunk's 32-bit sizes can count: the RIFF size, {declared}, "
                 "is its true size, {size}, less {wrap}; the walk takes the true sizes, but readers that trust the "
                 "32-bit ones see only the remainder")
        : r.Wrapped
            ? Tr("the file is {bytes}, more than a RIFF chunk's 32-bit sizes can count: the data chunk's size, "
                 "{declared}, is its true size, {size}, less {wrap}, and so is the RIFF size; the walk takes the "
                 "true sizes, but readers that trust the 32-bit ones see only the remainder")
            : Tr("the file is {bytes}, more than a RIFF chunk's 32-bit sizes can count: the data chunk's size, "
                 "{declared}, is its true size, {size}, less {wrap}; the walk takes the true sizes, but readers "
                 "that trust the 32-bit ones see only the remainder");
    // A wrapped data size gives the numbers and the offset; otherwise the RIFF size does, at
    // offset 4. The three texts cover RIFF alone, data and RIFF, and data alone.
    const std::uint64_t declared = r.DataWrapped ? r.DataDeclared : r.Declared;
    const std::uint64_t size = r.DataWrapped ? r.DataSize : r.Size;
    findings.Add(finding::RiffOver4GiB, r.DataWrapped ? r.DataOffset : 4,
                 Fill(text, {{"bytes", ByteCount(r.FileSize)},
                             {"declared", Grouped(declared)},
                             {"size", Grouped(size)},
                             {"wrap", TimesFourGiB(size, declared)}}));
}

}  // namespace

std::string SizeValueText(std::uint64_t size) {
    // The comparison is against a 32-bit bound, so any larger 64-bit size gets the hex too:
    // 0x80000000 gives "2,147,483,648 (0x80000000)".
    if (size < kPlaceholderFrom) return Grouped(size);
    char hex[24];
    std::snprintf(hex, sizeof hex, " (0x%llX)", static_cast<unsigned long long>(size));
    return Grouped(size) + hex;
}

void AddRiffSizeFindings(const TRiffFacts& r, TFindingList& findings) {
    // Independent of what follows, so a wrapped file may get a second RIFF size finding.
    if (r.Wrapped || r.DataWrapped) Wrapped(r, findings);
    // A data placeholder with a RIFF size ending at or before the data body is treated as a
    // placeholder, unless that end is the file's end: a declared end of 44, a data body at 44 and
    // a file of 1,000,044 bytes give one.
    const bool staleBeforeAudio = r.DataPlaceholder && r.DeclaredEnd <= r.DataBodyStart && r.DeclaredEnd != r.FileSize;
    if (r.Placeholder || staleBeforeAudio) {
        Placeholder(r, findings);
    } else if (r.DeclaredEnd > r.FileSize) {
        // The missing pad byte of the last chunk is said where it is missing.
        if (r.PadMissingAtEnd && r.DeclaredEnd == r.FileSize + 1) return;
        // DeclaredEnd > FileSize here, so the difference cannot wrap below 0.
        const std::uint64_t missing = r.DeclaredEnd - r.FileSize;
        findings.Add(finding::RiffSizeLarger, 4,
                     Fill(TrPlural("the {form} size says the file is {declared} long, but it is {size}: {missing} is "
                                   "missing, so it was cut short",
                                   "the {form} size says the file is {declared} long, but it is {size}: {missing} "
                                   "are missing, so it was cut short",
                                   missing),
                          {{"form", r.Form},
                           {"declared", ByteCount(r.DeclaredEnd)},
                           {"size", Grouped(r.FileSize)},
                           {"missing", ByteCount(missing)}}));
    } else if (r.DeclaredEnd < r.FileSize) {
        const std::uint64_t after = r.FileSize - r.DeclaredEnd;
        // A single trailing byte that is the odd last chunk's pad gets its own code; any other
        // tail falls to the cases below.
        if (r.PadAfterEnd && after == 1) {
            findings.Add(finding::PadByteOutsideRiff, r.DeclaredEnd,
                         Fill(Tr("the {form} size leaves out the pad byte after the odd-sized {chunk}: the byte is "
                                 "there, the file's last"),
                              {{"form", r.Form}, {"chunk", r.PadChunk}}));
        } else if (r.EndInHeader) {
            findings.Add(finding::RiffSizeSmaller, r.DeclaredEnd,
                         Fill(Tr("the {form} chunk's declared end at {end} falls inside the chunk header at {header}: "
                                 "the walk goes on to the file's end, {bytes} later"),
                              {{"form", r.Form},
                               {"end", Grouped(r.DeclaredEnd)},
                               {"header", Grouped(r.EndInHeader)},
                               {"bytes", ByteCount(after)}}));
        } else {
            // Reported at the declared end, where the uncounted bytes begin.
            findings.Add(finding::RiffSizeSmaller, r.DeclaredEnd,
                         Fill(TrPlural("{bytes} follows the {form} chunk's declared end at {end}; the walk goes on "
                                       "through it",
                                       "{bytes} follow the {form} chunk's declared end at {end}; the walk goes on "
                                       "through them",
                                       after),
                              {{"bytes", ByteCount(after)}, {"form", r.Form}, {"end", Grouped(r.DeclaredEnd)}}));
        }
    }
}

}  // namespace sondrel
