/*
 * Lays out the chunk map's text in 80 columns. Offset and size are right-aligned in widths the
 * constructor fixes, the id is indented two spaces per level of nesting, and the summary wraps at
 * spaces into a column after the size. Field rows and findings wrap the same way with their own
 * indents. Ids, summaries, rows and finding messages are escaped for the terminal before they are
 * measured.
 */
#include "analysis/ChunkMapLayout.h"

#include <algorithm>

#include "analysis/NumberText.h"
#include "analysis/TerminalEscape.h"

namespace sondrel {

namespace {

constexpr std::size_t kColumns = 80;
constexpr std::size_t kIdColumn = 9;        // a four-byte id two lists deep, and a space
constexpr std::size_t kMinSummary = 24;     // narrower than this, a summary is not wrapped
constexpr std::size_t kFindingIndent = 8;   // continuation lines of a finding
constexpr std::size_t kSeverityColumn = 7;  // "warning"
constexpr std::size_t kRowIndent = 2;       // a chunk's field rows, under its summary

std::string PadLeft(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

void AppendPadLeft(std::string& out, const std::string& text, std::size_t width) {
    if (text.size() < width) out.append(width - text.size(), ' ');
    out += text;
}

std::string PadRight(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// Splits text at spaces into pieces of at most first and then width characters; a word
// longer than that stands alone.
std::vector<std::string> Wrap(const std::string& text, std::size_t first, std::size_t width) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t room = lines.empty() ? first : width;
        if (text.size() - start <= room) {
            lines.push_back(text.substr(start));
            break;
        }
        // Cuts at the last space at or before start+room. For example, "ab cd ef" with room 4 cuts
        // at 2 to give "ab", then "cd", then "ef".
        std::size_t cut = text.rfind(' ', start + room);
        // With no space inside the room, cuts at the first space after it, so the long word stands
        // alone.
        if (cut == std::string::npos || cut <= start) cut = text.find(' ', start + room);
        if (cut == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, cut - start));
        start = cut + 1;
    }
    // Empty text still yields one empty line.
    if (lines.empty()) lines.emplace_back();
    return lines;
}

}  // namespace

// Offsets are at least 6 wide, the width of "offset"; sizes are never narrower than offsets.
TChunkMapLayout::TChunkMapLayout(std::uint64_t fileSize, std::uint64_t largestSize)
    : OffsetWidth_(std::max<std::size_t>(6, Grouped(fileSize).size())),
      SizeWidth_(std::max(OffsetWidth_, Grouped(largestSize).size())) {}

std::string TChunkMapLayout::Heading() const {
    return PadLeft("offset", OffsetWidth_) + "  " + PadRight("id", kIdColumn) + PadLeft("size", SizeWidth_) +
           "  summary";
}

void TChunkMapLayout::AppendChunk(std::string& out, int depth, std::uint64_t offset, std::string_view id,
                                  std::uint64_t size, std::string_view summary, bool outsideRiff) const {
    const std::size_t rowStart = out.size();
    AppendPadLeft(out, Grouped(offset), OffsetWidth_);
    // Two spaces, then two more per level of depth; a negative depth counts as 0.
    out.append(2 + 2 * static_cast<std::size_t>(std::max(depth, 0)), ' ');
    AppendEscapedForTerminal(out, id);
    const std::size_t idEnd = rowStart + OffsetWidth_ + 2 + kIdColumn;
    // At least one space, even when a long id or deep nesting has already passed the id column.
    out.append(out.size() < idEnd ? idEnd - out.size() : 1, ' ');
    AppendPadLeft(out, Grouped(size), SizeWidth_);
    // With nothing to add, the row ends after the size.
    if (summary.empty() && !outsideRiff) {
        out += '\n';
        return;
    }
    std::string text;
    if (outsideRiff)
        AppendEscapedForTerminal(text, MapSummary(summary, outsideRiff));
    else
        AppendEscapedForTerminal(text, summary);
    const std::size_t column = OffsetWidth_ + 2 + kIdColumn + SizeWidth_ + 2;  // where summaries start
    // At the minimum widths the column is 6+2+9+6+2=25, which leaves 55; a very wide size column
    // still leaves 24.
    const std::size_t room = kColumns > column ? std::max(kColumns - column, kMinSummary) : kMinSummary;
    // A long id or a deep list pushes the row's summary to the right.
    const std::size_t rowLength = out.size() - rowStart;
    // For example, a row 30 long with the column at 25 overflows by 7, so the first piece gets
    // 55-7=48.
    const std::size_t overflow = rowLength + 2 > column ? rowLength + 2 - column : 0;
    // The first piece keeps at least 8 characters however far the row is pushed.
    const std::size_t firstRoom = room > overflow + 8 ? room - overflow : 8;
    out += "  ";
    if (text.size() <= firstRoom) {  // the usual case, without the cost of wrapping
        out += text;
        out += '\n';
        return;
    }
    bool first = true;
    for (const std::string& piece : Wrap(text, firstRoom, room)) {
        // Continuation pieces start under the summary column.
        if (!first) out.append(column, ' ');
        out += piece;
        out += '\n';
        first = false;
    }
}

void TChunkMapLayout::AppendRow(std::string& out, std::string_view row) const {
    // Rows start kRowIndent past the summary column; their continuations go a further kRowIndent
    // in, and Wrap's later width shrinks to match.
    const std::size_t column = OffsetWidth_ + 2 + kIdColumn + SizeWidth_ + 2 + kRowIndent;
    const std::size_t room = kColumns > column ? std::max(kColumns - column, kMinSummary) : kMinSummary;
    bool first = true;
    for (const std::string& piece : Wrap(EscapeForTerminal(row), room, room - kRowIndent)) {
        out.append(first ? column : column + kRowIndent, ' ');
        out += piece;
        out += '\n';
        first = false;
    }
}

std::vector<std::string> FindingLines(const TFinding& finding) {
    const std::string text = PadRight(SeverityName(finding.Severity), kSeverityColumn) + " " + finding.Code + " at " +
                             Grouped(finding.Offset) + ": " + EscapeForTerminal(finding.Message);
    std::vector<std::string> lines = Wrap(text, kColumns, kColumns - kFindingIndent);
    for (std::size_t i = 1; i < lines.size(); ++i) lines[i] = std::string(kFindingIndent, ' ') + lines[i];
    return lines;
}

std::string NoFindingsLine() { return "no findings: the chunks are in order"; }

std::string MapSummary(std::string_view summary, bool outsideRiff) {
    if (!outsideRiff) return std::string(summary);
    // For example, "padding" becomes "padding; after the RIFF chunk's end", and an empty summary
    // becomes the note alone.
    return std::string(summary) + (summary.empty() ? "" : "; ") + "after the RIFF chunk's end";
}


}  // namespace sondrel
