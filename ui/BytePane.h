#pragma once
// What the chunk map window's byte pane shows, as lines of fixed-width text with marks: a
// chunk's header and first bytes, or the report's reading of its twenty lines.
#include <string>
#include <vector>

#include "analysis/map/ChunkMap.h"
#include "analysis/report/Report.h"
#include "framework/ComCtrls.h"

struct TPaneText {
    std::vector<std::string> Lines;
    std::vector<sondrel::TTextMark> Marks;
};

// The chunk's header and the first bytes of its body as a hex dump, its id (and a list's
// type) marked in one style and its size in the other, the same in the words above it.
TPaneText ChunkBytesText(const sondrel::TChunkNode& Chunk);
// The first 36 bytes and the 8 at the data loc as a hex dump, each field in its own mark,
// neighbours in different styles; then each of the twenty lines with what it says and where
// it comes from, its bytes marked as in the dump.
TPaneText ReportReadingText(const sondrel::TAnalysis& Report);
// Before anything is selected.
TPaneText BytesHintText();
