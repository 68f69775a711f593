#pragma once
// What differs between the systems the program runs on, for the windows to ask.
#include <string>

namespace sondrel {

// The system's line break in text that leaves the program: CR LF on Windows, LF elsewhere.
const char* LineBreak();

// Narrow text (the ANSI code page on Windows, the locale's character set elsewhere) as
// UTF-8, for a caption. A byte that is not valid there becomes U+FFFD.
std::string AnsiToUtf8(const std::string& Narrow);
// UTF-8 as narrow text, for an edit box or the byte pane: a character that the code page
// lacks becomes its best fit or '?'.
std::string Utf8ToAnsi(const std::string& Utf8);

// The file's name without its folder (narrow, as Path is).
std::string ExtractFileName(const std::string& Path);

// What this build of the program runs on: "Windows 32-bit", "Windows 64-bit", "Linux".
const char* PlatformName();

}  // namespace sondrel
