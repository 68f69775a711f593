#pragma once
// The system's own words for a Win32 error code, as narrow text in the ANSI code page.
#include <string>

namespace sondrel::win32 {

// FormatMessageA's text for code, without its trailing line break and full stop, so that
// it reads like the rest of a message; the code in hex when the system has no text.
std::string SystemMessage(unsigned long code);

}  // namespace sondrel::win32
