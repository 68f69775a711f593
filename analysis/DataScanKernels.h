#pragma once
// The ways FindDataInBuffer can run, each giving exactly the byte-by-byte result. Listed so
// that the tests can hold every one the processor offers to that result.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sondrel {

using TDataScan = std::size_t (*)(const std::uint8_t* bytes, std::size_t length);

struct TDataScanKernel {
    const char* Name;
    TDataScan Scan;
};

// Best first; only those this processor can run.
std::vector<TDataScanKernel> AvailableDataScanKernels();

}  // namespace sondrel
