#include "cli/ErrorKind.h"

#include <new>

#include "analysis/report/HeaderReader.h"
#include "core/Exceptions.h"

namespace sondrel {

namespace {

template <typename T>
bool Is(const std::exception& error) {
    return dynamic_cast<const T*>(&error) != nullptr;
}

}  // namespace

const char* ErrorKind(const std::exception& error) {
    // Derived types before their bases: a refused FIFO is an open error too.
    if (Is<ENotRegularFile>(error)) return "not-regular";
    if (Is<EFOpenError>(error)) return "open";
    if (Is<EReadError>(error)) return "read";
    if (Is<ENoDataChunk>(error)) return "no-data";
    if (Is<EZeroDivide>(error)) return "zero-block-size";
    if (Is<EInvalidOp>(error)) return "zero-block-and-data-size";
    if (Is<EDivByZero>(error)) return "zero-sampling-rate";
    if (Is<std::bad_alloc>(error)) return "no-memory";
    return "other";
}

}  // namespace sondrel
