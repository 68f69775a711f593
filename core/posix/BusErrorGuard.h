#pragma once
// Scans bytes of a file mapped into memory, so that a page the file no longer has (it was
// cut short under the view) ends the scan instead of the process: the system raises SIGBUS
// on touching it, and the handler returns to the scan's caller when the fault lies in the
// bytes that this thread is scanning. Any other SIGBUS goes to the handler there was before.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/Stream.h"

namespace sondrel {

// What scan returned, or nothing when a byte of bytes..bytes+length-1 could not be read.
// scan must hold no resources of its own: a fault leaves it without unwinding.
std::optional<std::size_t> ScanMappedBytes(const std::uint8_t* bytes, std::size_t length, TByteScan scan);

}  // namespace sondrel
