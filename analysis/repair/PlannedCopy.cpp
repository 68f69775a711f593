/*
 * Reads the planned copy by walking the plan's pieces in order from offset zero. Own pieces are
 * served from memory, the rest from the original at their source offsets.
 */
#include "analysis/repair/PlannedCopy.h"

#include <algorithm>
#include <cstring>

#include "core/Exceptions.h"
#include "core/Translation.h"

namespace sondrel {

void TPlannedCopy::Seek(std::int64_t offset) {
    if (offset < 0) throw EReadError(Tr("cannot read the stream: negative offset"));
    Position_ = static_cast<std::uint64_t>(offset);
}

std::int32_t TPlannedCopy::Read(void* buffer, std::int32_t count) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::uint64_t wanted = count > 0 ? static_cast<std::uint64_t>(count) : 0, got = 0, pieceAt = 0;
    for (const TCopyPiece& piece : Plan_.Pieces) {
        if (wanted == 0) break;
        const std::uint64_t pieceEnd = pieceAt + piece.Length;
        // Pieces wholly before Position_ are skipped: with pieces of 12 and 100 bytes and
        // Position_ 50, reading starts 38 bytes into the second and takes at most 62.
        if (Position_ < pieceEnd) {
            const std::uint64_t into = Position_ - pieceAt, n = std::min(wanted, piece.Length - into);
            if (piece.Own()) {
                std::memcpy(out + got, piece.Bytes.data() + into, n);
            } else {
                Original_.Seek(static_cast<std::int64_t>(piece.From + into));
                const std::int32_t read = Original_.Read(out + got, static_cast<std::int32_t>(n));
                // The original is shorter than planned: the copy ends where its bytes do.
                if (static_cast<std::uint64_t>(read) < n) return static_cast<std::int32_t>(got + read);
            }
            // Position_ moves with each piece, so the next piece is read from its start.
            got += n, wanted -= n, Position_ += n;
        }
        pieceAt = pieceEnd;
    }
    return static_cast<std::int32_t>(got);
}

}  // namespace sondrel
