#include "analysis/map/ChunkMapLayout.h"

#include <algorithm>

#include "analysis/common/NumberText.h"
#include "analysis/common/TerminalEscape.h"
#include "core/Translation.h"

namespace sondrel {

namespace {

constexpr std::size_t kColumns = 80;
constexpr std::size_t kIdColumn = 9;        // a four-byte id two lists deep, and a space
constexpr std::size_t kMinSummary = 24;     // narrower than this, a summary is not wrapped
constexpr std::size_t kFindingIndent = 8;   // continuation lines of a finding
constexpr std::size_t kSeverityColumn = 7;  // "warning"
constexpr std::size_t kRowIndent = 2;       // a chunk's field rows, under its summary

// The length of a UTF-8 sequence from its lead byte; 1 for a byte that leads none.
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    return lead >= 0xC2 && lead < 0xE0 ? 2 : 1;
}

// The code point at text[at], of length bytes; 0xFFFD for a broken sequence.
char32_t CodePoint(std::string_view text, std::size_t at, std::size_t length) {
    if (length == 1 || at + length > text.size()) return static_cast<unsigned char>(text[at]);
    char32_t cp = static_cast<unsigned char>(text[at]) & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[at + i]);
        if ((b & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (b & 0x3F);
    }
    return cp;
}

// Characters that a terminal shows two columns wide: the CJK scripts, kana, hangul and the
// full-width forms.
bool Wide(char32_t cp) {
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0x303E) || (cp >= 0x3041 && cp <= 0x33FF) ||
           (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xA000 && cp <= 0xA4CF) ||
           (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
           (cp >= 0xFF00 && cp <= 0xFF60) || (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

// Marks a line does not begin with: closing brackets and punctuation, small kana.
bool NoBreakBefore(char32_t cp) {
    static constexpr std::u32string_view kClosing =
        U"、。，．・：；？！）」』】〕〉》ー～ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮ";
    return cp < 0x80 || kClosing.find(cp) != std::u32string_view::npos;
}

// The columns text takes on a terminal: a column a character, two for a wide one; a broken
// sequence's bytes a column each. Plain ASCII takes as many columns as it has bytes.
std::size_t Columns(std::string_view text) {
    std::size_t columns = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++columns;
            ++i;
            continue;
        }
        std::size_t length = SequenceLength(lead);
        const char32_t cp = CodePoint(text, i, length);
        if (cp == 0xFFFD && length > 1) length = 1;
        columns += Wide(cp) ? 2 : 1;
        i += length;
    }
    return columns;
}

std::string PadLeft(const std::string& text, std::size_t width) {
    const std::size_t columns = Columns(text);
    return columns >= width ? text : std::string(width - columns, ' ') + text;
}

void AppendPadLeft(std::string& out, const std::string& text, std::size_t width) {
    const std::size_t columns = Columns(text);
    if (columns < width) out.append(width - columns, ' ');
    out += text;
}

std::string PadRight(const std::string& text, std::size_t width) {
    const std::size_t columns = Columns(text);
    return columns >= width ? text : text + std::string(width - columns, ' ');
}

// Splits text into lines of at most first and then width columns: at a space, which the
// break takes, or between two wide characters, as Japanese text breaks, unless the second is
// one a line does not begin with. A word longer than a line stands alone.
std::vector<std::string> Wrap(const std::string& text, std::size_t first, std::size_t width) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t room = lines.empty() ? first : width;
        // The last break whose line fits, else the first break of all.
        std::size_t fit = std::string::npos, fitNext = 0, over = std::string::npos, overNext = 0;
        std::size_t columns = 0;
        bool wideBefore = false;
        std::size_t i = start;
        while (i < text.size()) {
            const auto lead = static_cast<unsigned char>(text[i]);
            std::size_t length = lead < 0x80 ? 1 : SequenceLength(lead);
            const char32_t cp = lead < 0x80 ? lead : CodePoint(text, i, length);
            if (cp == 0xFFFD && length > 1) length = 1;
            const bool wide = Wide(cp);
            std::size_t breakAt = std::string::npos, next = 0;
            if (cp == ' ' && i > start) {
                breakAt = i;
                next = i + 1;
            } else if (wideBefore && wide && !NoBreakBefore(cp)) {
                breakAt = i;
                next = i;
            }
            if (breakAt != std::string::npos) {
                if (columns <= room) {
                    fit = breakAt;
                    fitNext = next;
                } else {
                    over = breakAt;
                    overNext = next;
                    break;
                }
            }
            columns += wide ? 2 : 1;
            wideBefore = wide;
            i += length;
        }
        if (columns <= room && i == text.size()) {
            lines.push_back(text.substr(start));
            break;
        }
        if (fit == std::string::npos) {
            fit = over;
            fitNext = overNext;
        }
        if (fit == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, fit - start));
        start = fitNext;
    }
    if (lines.empty()) lines.emplace_back();
    return lines;
}

}  // namespace

// The columns are as wide as their headings too, in whatever language they read.
TChunkMapLayout::TChunkMapLayout(std::uint64_t fileSize, std::uint64_t largestSize)
    : OffsetWidth_(std::max<std::size_t>({6, Columns(Tr("offset")), Grouped(fileSize).size()})),
      SizeWidth_(std::max({OffsetWidth_, Columns(Tr("size")), Grouped(largestSize).size()})) {}

std::string TChunkMapLayout::Heading() const {
    return PadLeft(Tr("offset"), OffsetWidth_) + "  " + PadRight(Tr("id"), kIdColumn) +
           PadLeft(Tr("size"), SizeWidth_) + "  " + Tr("summary");
}

void TChunkMapLayout::AppendChunk(std::string& out, int depth, std::uint64_t offset, std::string_view id,
                                  std::uint64_t size, std::string_view summary, bool outsideRiff) const {
    const std::size_t rowStart = out.size();
    AppendPadLeft(out, Grouped(offset), OffsetWidth_);
    out.append(2 + 2 * static_cast<std::size_t>(std::max(depth, 0)), ' ');
    AppendEscapedForTerminal(out, id);
    const std::size_t idEnd = rowStart + OffsetWidth_ + 2 + kIdColumn;
    out.append(out.size() < idEnd ? idEnd - out.size() : 1, ' ');
    AppendPadLeft(out, Grouped(size), SizeWidth_);
    if (summary.empty() && !outsideRiff) {
        out += '\n';
        return;
    }
    std::string text;
    if (outsideRiff) AppendEscapedForTerminal(text, MapSummary(summary, outsideRiff));
    else AppendEscapedForTerminal(text, summary);
    const std::size_t column = OffsetWidth_ + 2 + kIdColumn + SizeWidth_ + 2;  // where summaries start
    const std::size_t room = kColumns > column ? std::max(kColumns - column, kMinSummary) : kMinSummary;
    // A long id or a deep list pushes the row's summary to the right.
    const std::size_t rowLength = out.size() - rowStart;
    const std::size_t overflow = rowLength + 2 > column ? rowLength + 2 - column : 0;
    const std::size_t firstRoom = room > overflow + 8 ? room - overflow : 8;
    out += "  ";
    if (text.size() <= firstRoom) {  // the usual case, without the cost of wrapping (a byte takes a column at most)
        out += text;
        out += '\n';
        return;
    }
    bool first = true;
    for (const std::string& piece : Wrap(text, firstRoom, room)) {
        if (!first) out.append(column, ' ');
        out += piece;
        out += '\n';
        first = false;
    }
}

void TChunkMapLayout::AppendRow(std::string& out, std::string_view row) const {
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
    const std::string text = Fill(Tr("{severity} {code} at {offset}: {message}"),
                                  {{"severity", PadRight(SeverityText(finding.Severity), kSeverityColumn)},
                                   {"code", finding.Code},
                                   {"offset", Grouped(finding.Offset)},
                                   {"message", EscapeForTerminal(finding.Message)}});
    std::vector<std::string> lines = Wrap(text, kColumns, kColumns - kFindingIndent);
    for (std::size_t i = 1; i < lines.size(); ++i) lines[i] = std::string(kFindingIndent, ' ') + lines[i];
    return lines;
}

std::string NoFindingsLine() { return Tr("no findings: the chunks are in order"); }

std::string MapSummary(std::string_view summary, bool outsideRiff) {
    if (!outsideRiff) return std::string(summary);
    if (summary.empty()) return Tr("after the RIFF chunk's end");
    return Fill(Tr("{summary}; after the RIFF chunk's end"), {{"summary", summary}});
}

}  // namespace sondrel
