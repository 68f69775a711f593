#pragma once
// Bytes from a file made safe to print on a terminal.
#include <string>
#include <string_view>

namespace sondrel {

// Control bytes (0x01-0x1F, 0x7F), NUL and the backslash written as C escapes (\n \t \r
// \\ and \xHH for the rest), so that no byte of a file can move the cursor, change colours
// or hide what follows. Every other byte, 0x80-0xFF included, is kept as it is.
std::string EscapeForTerminal(std::string_view Bytes);
// The same, appended to out: a report made of many lines allocates once.
void AppendEscapedForTerminal(std::string& out, std::string_view bytes);

}  // namespace sondrel
