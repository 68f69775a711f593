#pragma once
// The kind of a failure as one short fixed word, for scripts that must tell failures apart
// without reading the message.
#include <exception>

namespace sondrel {

// Taken from the exception's type, most specific first:
//   open                     the file cannot be opened (missing, no permission, held by another)
//   not-regular              a FIFO, a device, a socket or a directory, refused unopened
//   read                     reading failed
//   no-data                  no "data" at or after offset 36
//   zero-block-size          block size (bytes per sample frame) 0
//   zero-block-and-data-size block size and data size both 0
//   zero-sampling-rate       sampling rate 0
//   no-memory                memory ran out
//   other                    anything else
const char* ErrorKind(const std::exception& error);

}  // namespace sondrel
