/*
 * Turns facts about a RIFF or RF64 form's size into findings. AddRiffSizeFindings is the entry: it
 * first tells 32-bit sizes that wrapped, then exactly one of three cases. The three are a
 * placeholder or stale size, a declared end past the file's end, or a declared end before it.
 * Wrapped and Placeholder build the wording for the first two kinds. SizeValueText is also used by
 * other findings to quote a size field's value.
 */
#include "analysis/RiffSizeFindings.h"

#include <cstdio>

#include "analysis/NumberText.h"

namespace sondrel {

namespace {

constexpr std::uint64_t k4GiB = std::uint64_t{1} << 32;

std::string TimesFourGiB(std::uint64_t trueSize, std::uint64_t declared) {
    // Counts how many times the 32-bit field wrapped, and expects trueSize to be at least
    // declared: a true size of 5 GiB declared as 1 GiB gives 1, told as "4 GiB".
    const std::uint64_t times = (trueSize - declared) / k4GiB;
    return times == 1 ? "4 GiB" : Grouped(times) + " x 4 GiB";
}

void Placeholder(const TRiffFacts& r, TFindingList& findings) {
    // When the form's size came from ds64, the ds64 value is quoted; otherwise the 32-bit declared
    // size is.
    const std::string value = r.FromDs64 ? "ds64's RIFF size, " + SizeValueText(r.Size)
                                         : "the " + r.Form + " size, " + SizeValueText(r.Declared);
    // A small size that ends before the audio was written when the file was begun.
    const bool stale = !r.Placeholder;
    // With Placeholder false, this was reached for a stale size that ends before the audio, and
    // only the middle clause of the message changes.
    findings.Add(finding::SizePlaceholder, 4,
                 value + (stale ? ", counts none of the audio: " : ", is ") +
                     (stale ? "it is one that " : "one that ") + kPlaceholderWhy + ": the file is " +
                     ByteCount(r.FileSize) + ", and the walk goes on to its end");
}

void Wrapped(const TRiffFacts& r, TFindingList& findings) {
    std::string what;
    // If both sizes wrapped, the data chunk's sentence leads and the RIFF size is tacked on as ",
    // and so is the RIFF size".
    if (r.DataWrapped)
        what = "the data chunk's size, " + Grouped(r.DataDeclared) + ", is its true size, " + Grouped(r.DataSize) +
               ", less " + TimesFourGiB(r.DataSize, r.DataDeclared);
    if (r.Wrapped)
        what += (what.empty() ? "the RIFF size, " + Grouped(r.Declared) + ", is its true size, " + Grouped(r.Size) +
                                    ", less " + TimesFourGiB(r.Size, r.Declared)
                              : std::string(", and so is the RIFF size"));
    // The finding sits at the data chunk when its size wrapped, and otherwise at the RIFF size
    // field at offset 4.
    findings.Add(finding::RiffOver4GiB, r.DataWrapped ? r.DataOffset : 4,
                 "the file is " + ByteCount(r.FileSize) + ", more than a RIFF chunk's 32-bit sizes can count: " +
                     what + "; the walk takes the true sizes, but readers that trust the 32-bit ones see only "
                     "the remainder");
}

}  // namespace

const char* const kPlaceholderWhy =
    "writers leave when they cannot go back to the header (a stream, a pipe, a program stopped before it "
    "closed the file)";

std::string SizeValueText(std::uint64_t size) {
    // Sizes at or above kPlaceholderFrom also get their hex form, as in "4,294,967,295
    // (0xFFFFFFFF)"; smaller ones are grouped decimal only.
    if (size < kPlaceholderFrom) return Grouped(size);
    char hex[24];
    // 24 chars hold " (0x", up to 16 hex digits, ")" and the terminator.
    std::snprintf(hex, sizeof hex, " (0x%llX)", static_cast<unsigned long long>(size));
    return Grouped(size) + hex;
}

void AddRiffSizeFindings(const TRiffFacts& r, TFindingList& findings) {
    if (r.Wrapped || r.DataWrapped) Wrapped(r, findings);
    // The RIFF size is also told as stale when the data size is a placeholder and the declared end
    // stops at or before the data body, unless the file really ends there.
    const bool staleBeforeAudio = r.DataPlaceholder && r.DeclaredEnd <= r.DataBodyStart && r.DeclaredEnd != r.FileSize;
    if (r.Placeholder || staleBeforeAudio) {
        Placeholder(r, findings);
    } else if (r.DeclaredEnd > r.FileSize) {
        // The missing pad byte of the last chunk is said where it is missing.
        if (r.PadMissingAtEnd && r.DeclaredEnd == r.FileSize + 1) return;
        findings.Add(finding::RiffSizeLarger, 4,
                     "the " + r.Form + " size says the file is " + ByteCount(r.DeclaredEnd) + " long, but it is " +
                         Grouped(r.FileSize) + ": " + ByteCount(r.DeclaredEnd - r.FileSize) +
                         (r.DeclaredEnd - r.FileSize == 1 ? " is" : " are") + " missing, so it was cut short");
    } else if (r.DeclaredEnd < r.FileSize) {
        // Positive here, because DeclaredEnd is below FileSize in this branch.
        const std::uint64_t after = r.FileSize - r.DeclaredEnd;
        // A single byte past the end that is a pad byte gets its own finding, which names the
        // odd-sized chunk.
        if (r.PadAfterEnd && after == 1) {
            findings.Add(finding::PadByteOutsideRiff, r.DeclaredEnd,
                         "the " + r.Form + " size leaves out the pad byte after the odd-sized " + r.PadChunk +
                             ": the byte is there, the file's last");
        } else if (r.EndInHeader) {
            // EndInHeader is nonzero only when the declared end cuts a chunk header, and it gives
            // that header's offset.
            findings.Add(finding::RiffSizeSmaller, r.DeclaredEnd,
                         "the " + r.Form + " chunk's declared end at " + Grouped(r.DeclaredEnd) +
                             " falls inside the chunk header at " + Grouped(r.EndInHeader) +
                             ": the walk goes on to the file's end, " + ByteCount(after) + " later");
        } else {
            findings.Add(finding::RiffSizeSmaller, r.DeclaredEnd,
                         ByteCount(after) + (after == 1 ? " follows" : " follow") + " the " + r.Form +
                             " chunk's declared end at " + Grouped(r.DeclaredEnd) + "; the walk goes on through " +
                             (after == 1 ? "it" : "them"));
        }
    }
}

}  // namespace sondrel
