#pragma once
// The system's words for an errno value (strerror's), as the user reads them: in the user's
// language, in UTF-8 like every other text, while texts are translated; in English otherwise,
// so that machine output reads the same whatever the user's language.
// One implementation per platform: SystemError_posix.cpp, SystemError_win32.cpp.
#include <string>

namespace sondrel {

std::string SystemErrorText(int code);

}  // namespace sondrel
