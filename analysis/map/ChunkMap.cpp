/*
 * Builds the chunk map. MapChunks runs AnalyzeChunks once, and TTreeSink turns the chunks it hands
 * out into a tree of TChunkNode. Each chunk first reaches the tree, then an optional second sink.
 * Innermost and ChunkHolding find the deepest node whose header or body holds an offset.
 * ChunkMapText lays the tree out through TChunkMapLayout, as a heading, one block of lines per
 * node in depth-first order and a blank line, followed by the finding lines. The path overload
 * opens the file and adds the path to any exception that lacks one.
 */
#include "analysis/map/ChunkMap.h"

#include <algorithm>

#include "analysis/map/ChunkAnalysis.h"
#include "analysis/map/ChunkMapLayout.h"
#include "core/FileStream.h"
#include "core/Translation.h"

namespace sondrel {

namespace {

// Builds the tree: the open lists are the path from the root to the chunk being added.
class TTreeSink final : public TChunkSink {
public:
    explicit TTreeSink(std::vector<TChunkNode>& roots) : Roots_(roots) {}

    void Chunk(const TChunkHeaderView& chunk, const TChunkSummary& summary) override {
        // Open_ holds the path to the current list, so a new node becomes a child of the innermost
        // open list, or a root when none is open.
        std::vector<TChunkNode>& siblings = Open_.empty() ? Roots_ : Open_.back()->Children;
        TChunkNode& node = siblings.emplace_back();
        node.Offset = chunk.Offset;
        node.Id = IdBytes(chunk.Id);
        node.Size = chunk.Size;
        node.Summary = summary.Text;
        node.Rows = summary.Rows;
        node.ListType = chunk.IsList ? IdBytes(chunk.ListType) : "";
        node.PadByte = chunk.PadByte;
        node.OutsideRiff = chunk.OutsideRiff;
        node.HeaderSize = chunk.HeaderSize;
        node.Wave64 = chunk.Wave64;
        // Wave64 headers carry a 64-bit size, so Declared takes that field there and the 32-bit
        // one elsewhere.
        node.Declared = chunk.Wave64 ? chunk.Declared64 : chunk.DeclaredSize;
        node.Held = chunk.Held;
        Last_ = &node;
        if (chunk.IsList) Open_.push_back(&node);  // siblings are not added to while it is open
    }

    // Right after Chunk, so the node it made is still the last one and still where it was.
    void ChunkBytes(const TChunkHeaderView& chunk, TChunkBody& body) override {
        // Previews stop after kPreviewChunks chunks. Last_ is null until the first Chunk call.
        if (Kept_ == kPreviewChunks || !Last_) return;
        // Asks for the header plus up to kPreviewBodyBytes of the body.
        Last_->Preview = body.FromHeader(chunk.HeaderSize, chunk.HeaderSize + kPreviewBodyBytes);
        ++Kept_;
    }

    // Each ListEnd closes the most recently opened list, so the walk must pair one ListEnd with
    // each list chunk.
    void ListEnd(const TChunkHeaderView&) override { Open_.pop_back(); }

private:
    std::vector<TChunkNode>& Roots_;
    std::vector<TChunkNode*> Open_;
    TChunkNode* Last_ = nullptr;
    // The number of nodes given a preview so far, capped at kPreviewChunks.
    std::size_t Kept_ = 0;
};

// For the map alone.
class TNoSink final : public TChunkSink {
public:
    // ChunkBytes and ListEnd keep the base class's empty defaults.
    void Chunk(const TChunkHeaderView&, const TChunkSummary&) override {}
};

// Each chunk to the map's tree, then to another sink.
class TBothSinks final : public TChunkSink {
public:
    TBothSinks(TChunkSink& first, TChunkSink& second) : First_(first), Second_(second) {}

    void Chunk(const TChunkHeaderView& chunk, const TChunkSummary& summary) override {
        // The tree sees each call first, then the second sink, in the same order for all three
        // calls.
        First_.Chunk(chunk, summary);
        Second_.Chunk(chunk, summary);
    }
    void ChunkBytes(const TChunkHeaderView& chunk, TChunkBody& body) override {
        First_.ChunkBytes(chunk, body);
        Second_.ChunkBytes(chunk, body);
    }
    void ListEnd(const TChunkHeaderView& list) override {
        First_.ListEnd(list);
        Second_.ListEnd(list);
    }

private:
    TChunkSink& First_;
    TChunkSink& Second_;
};

bool Holds(const TChunkNode& node, std::uint64_t offset) {
    if (offset < node.Offset) return false;
    // A size the writer never filled in can run past any offset: the sum saturates.
    const std::uint64_t length = node.HeaderSize + node.Size;
    // The sum wraps when the size is huge. For example, HeaderSize 8 with Size 2^64-1 gives length
    // 7, which is less than 8, so every offset from node.Offset on is held. Normally, Offset 12,
    // HeaderSize 8 and Size 4 give length 12: offset 23 is held and offset 24 is not.
    return length < node.HeaderSize || offset - node.Offset < length;
}

// The innermost of nodes, or of their children, that holds offset.
const TChunkNode* Innermost(const std::vector<TChunkNode>& nodes, std::uint64_t offset) {
    // Only the first sibling holding the offset is searched deeper, even if its siblings overlap
    // it.
    for (const TChunkNode& node : nodes)
        if (Holds(node, offset)) {
            const TChunkNode* inner = Innermost(node.Children, offset);
            return inner ? inner : &node;
        }
    return nullptr;
}

void AddLines(const TChunkMapLayout& layout, const TChunkNode& node, int depth, std::string& scratch,
              std::vector<std::string>& lines) {
    // A single buffer is shared across the whole recursion. Each node's lines are built in it,
    // then split on '\n' into separate strings without line ends.
    scratch.clear();
    layout.AppendChunk(scratch, depth, node.Offset, node.Id, node.Size, node.Summary, node.OutsideRiff);
    for (const std::string& row : node.Rows) layout.AppendRow(scratch, row);
    for (std::size_t start = 0, end; (end = scratch.find('\n', start)) != std::string::npos; start = end + 1)
        lines.emplace_back(scratch, start, end - start);
    for (const TChunkNode& child : node.Children) AddLines(layout, child, depth + 1, scratch, lines);
}

std::uint64_t LargestSize(const std::vector<TChunkNode>& nodes) {
    std::uint64_t largest = 0;
    // The largest declared size anywhere in the tree, which sets the size column's width; 0 for an
    // empty tree.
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
    // Reached only for a value outside the three enumerators.
    return "info";
}

const char* SeverityText(TSeverity Severity) {
    switch (Severity) {
        case TSeverity::Error: return Tr("error");
        case TSeverity::Warning: return Tr("warning");
        case TSeverity::Info: return Tr("info");
    }
    return Tr("info");
}

const TChunkNode* ChunkHolding(const TChunkMap& Map, std::uint64_t Offset) {
    if (Map.Chunks.empty()) return nullptr;
    const TChunkNode* inner = Innermost(Map.Chunks, Offset);
    // When no node holds the offset, the RIFF chunk is blamed, since it comes first.
    return inner ? inner : &Map.Chunks.front();
}

bool HasErrorFinding(const std::vector<TFinding>& Findings) {
    return std::any_of(Findings.begin(), Findings.end(),
                       [](const TFinding& f) { return f.Severity == TSeverity::Error; });
}

TChunkMap MapChunks(TStream& Stream) { return MapChunks(Stream, TSearchHint{}); }

TChunkMap MapChunks(TStream& Stream, const TSearchHint& Hint) {
    TNoSink none;
    TWalkResult walk;
    return MapChunks(Stream, Hint, none, walk);
}

TChunkMap MapChunks(TStream& Stream, const TSearchHint& Hint, TChunkSink& Also, TWalkResult& Walk) {
    TChunkMap map;
    TTreeSink tree(map.Chunks);
    TBothSinks sink(tree, Also);
    // Default options: the system's legacy encoding, no MD5 check and no broadcast rules.
    TChunkAnalysis analysis = AnalyzeChunks(Stream, sink, Hint);
    Walk = analysis.Walk;
    map.Form = analysis.Walk.Form;
    map.Findings = std::move(analysis.Findings);
    map.FileSize = analysis.Walk.FileSize;
    // The metadata is held as a shared const pointer, so views can keep it after the map itself is
    // copied or gone.
    map.Metadata = std::make_shared<const TMetadataContext>(std::move(analysis.Metadata));
    return map;
}

TChunkMap MapChunks(const std::string& Path) {
    try {
        TFileStream file(Path);
        return MapChunks(file);  // the file is closed on the way out
    } catch (Exception& error) {
        // A filename set earlier is kept. The bare throw rethrows the caught object itself, with
        // its own type.
        if (error.FileName().empty()) error.SetFileName(Path);
        throw;
    }
}

std::vector<std::string> ChunkMapText(const TChunkMap& Map) {
    std::vector<std::string> lines;
    if (!Map.Chunks.empty()) {
        // Both column widths depend on the whole file, so they are set once, before any line is
        // written.
        const TChunkMapLayout layout(Map.FileSize, LargestSize(Map.Chunks));
        lines.push_back(layout.Heading());
        std::string scratch;
        for (const TChunkNode& node : Map.Chunks) AddLines(layout, node, 0, scratch, lines);
        lines.emplace_back();
    }
    // The findings always follow the map, and an empty list still prints one line saying so.
    if (Map.Findings.empty()) lines.push_back(NoFindingsLine());
    for (const TFinding& finding : Map.Findings)
        for (std::string& line : FindingLines(finding)) lines.push_back(std::move(line));
    return lines;
}

}  // namespace sondrel
