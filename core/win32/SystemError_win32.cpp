#include <cstring>

#include "core/SystemError.h"

namespace sondrel {

// The C runtime's words, which are English: the system's own, for its error codes, come from
// SystemMessage.
std::string SystemErrorText(int code) { return std::strerror(code); }

}  // namespace sondrel
