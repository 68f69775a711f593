#pragma once
// The standard error stream as a terminal: whether it is one, and a progress line on it
// that an interrupt (Ctrl-C) wipes before the process ends as interrupted.
#include <string>

namespace sondrel {

bool StandardErrorIsTerminal();

// The tools write UTF-8. On Windows a console shows it only in the UTF-8 code page: while the
// program runs, the console's output code page is that, and it is given back at the end (also
// after Ctrl-C). Elsewhere nothing to do.
void ShowUtf8OnConsole();

// Writes text over the line that the last call wrote (spaces pad a shorter text), with no
// line end; an empty text clears the line. An interrupt while a line stands clears it
// first, then ends the process with the usual status for an interrupt. One thread only.
void ShowProgressLine(const std::string& text);

}  // namespace sondrel
