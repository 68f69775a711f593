/*
 * Builds an in-memory tree of a file's chunks from one chunk analysis and renders it, with the
 * findings, as text lines. A sink receives chunks in file order and adds each under the innermost
 * open list. The text form sizes its columns from the file size and the largest chunk. It then
 * writes each node depth-first, followed by a blank line and the findings.
 */
#include "analysis/ChunkMap.h"

#include <algorithm>

#include "analysis/ChunkAnalysis.h"
#include "analysis/ChunkMapLayout.h"
#include "core/FileStream.h"

namespace sondrel {

namespace {

// Builds the tree: the open lists are the path from the root to the chunk being added.
class TTreeSink final : public TChunkSink {
public:
    explicit TTreeSink(std::vector<TChunkNode>& roots) : Roots_(roots) {}

    void Chunk(const TChunkHeaderView& chunk, const TChunkSummary& summary) override {
        // With no list open the chunk is a root: the RIFF chunk itself, or one found after it has
        // closed.
        std::vector<TChunkNode>& siblings = Open_.empty() ? Roots_ : Open_.back()->Children;
        TChunkNode& node = siblings.emplace_back();
        node.Offset = chunk.Offset;
        node.Id = IdBytes(chunk.Id);
        node.Size = chunk.Size;
        node.Summary = summary.Text;
        node.ListType = chunk.IsList ? IdBytes(chunk.ListType) : "";
        node.PadByte = chunk.PadByte;
        node.OutsideRiff = chunk.OutsideRiff;
        if (chunk.IsList) Open_.push_back(&node);  // siblings are not added to while it is open
    }

    // The walk closes lists innermost first, one ListEnd each, so the pointer stack pops in step
    // with it.
    void ListEnd(const TChunkHeaderView&) override { Open_.pop_back(); }

private:
    std::vector<TChunkNode>& Roots_;
    std::vector<TChunkNode*> Open_;
};

void AddLines(const TChunkMapLayout& layout, const TChunkNode& node, int depth, std::string& scratch,
              std::vector<std::string>& lines) {
    // One scratch string is reused across nodes. AppendChunk may write several newline-ended lines
    // when a summary wraps, and each becomes its own entry.
    scratch.clear();
    layout.AppendChunk(scratch, depth, node.Offset, node.Id, node.Size, node.Summary, node.OutsideRiff);
    // Each line ends in '\n', so the text after the last one is empty and never added.
    for (std::size_t start = 0, end; (end = scratch.find('\n', start)) != std::string::npos; start = end + 1)
        lines.emplace_back(scratch, start, end - start);
    for (const TChunkNode& child : node.Children) AddLines(layout, child, depth + 1, scratch, lines);
}

// The widest size anywhere in the tree, nested children included, sets the size column's width.
std::uint64_t LargestSize(const std::vector<TChunkNode>& nodes) {
    std::uint64_t largest = 0;
    for (const TChunkNode& node : nodes) largest = std::max({largest, node.Size, LargestSize(node.Children)});
    return largest;
}

}  // namespace

const char* SeverityName(TSeverity Severity) {
    switch (Severity) {
        case TSeverity::Error: return "error";
        case TSeverity::Warning: return "warning";
        case TSeverity::Info: return "info";
    }
    // Reached only for a value outside the three named severities.
    return "info";
}

bool HasErrorFinding(const std::vector<TFinding>& Findings) {
    return std::any_of(Findings.begin(), Findings.end(),
                       [](const TFinding& f) { return f.Severity == TSeverity::Error; });
}

TChunkMap MapChunks(TStream& Stream) { return MapChunks(Stream, TSearchHint{}); }

TChunkMap MapChunks(TStream& Stream, const TSearchHint& Hint) {
    TChunkMap map;
    TTreeSink sink(map.Chunks);
    TChunkAnalysis analysis = AnalyzeChunks(Stream, sink, Hint);
    map.Form = analysis.Walk.Form;
    map.Findings = std::move(analysis.Findings);
    map.FileSize = analysis.Walk.FileSize;
    return map;
}

TChunkMap MapChunks(const std::string& Path) {
    try {
        TFileStream file(Path);
        return MapChunks(file);  // the file is closed on the way out
    } catch (Exception& error) {
        // Names the path on the error unless it already names a file, then rethrows the same
        // object.
        if (error.FileName().empty()) error.SetFileName(Path);
        throw;
    }
}

std::vector<std::string> ChunkMapText(const TChunkMap& Map) {
    std::vector<std::string> lines;
    // With no chunks there is no heading or blank line, only the findings.
    if (!Map.Chunks.empty()) {
        const TChunkMapLayout layout(Map.FileSize, LargestSize(Map.Chunks));
        lines.push_back(layout.Heading());
        std::string scratch;
        for (const TChunkNode& node : Map.Chunks) AddLines(layout, node, 0, scratch, lines);
        lines.emplace_back();
    }
    if (Map.Findings.empty()) lines.push_back(NoFindingsLine());
    for (const TFinding& finding : Map.Findings)
        for (std::string& line : FindingLines(finding)) lines.push_back(std::move(line));
    return lines;
}

}  // namespace sondrel
