#pragma once
// A look ahead at the top-level chunk headers for what earlier metadata chunks need to be
// read right: the sample rate (bext's time reference comes before fmt in broadcast files) and
// a CSET chunk's code page, wherever it stands.
#include "analysis/metadata/MetadataContext.h"
#include "analysis/walk/ChunkReader.h"

namespace sondrel {

// Sets context's SampleRate and CsetEncoding from the first fmt and CSET chunks before the
// data chunk, in the first 64 KiB of a RIFF or RF64 file; leaves
// them where none is found. A CSET chunk after the data names the encoding of what follows it.
void PeekMetadata(TChunkReader& reader, TMetadataContext& context);

}  // namespace sondrel
