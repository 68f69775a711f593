#pragma once
// A Windows command line, split into the program's name and its arguments as the system
// splits it for a program's argv.
#include <string>
#include <string_view>
#include <vector>

namespace sondrel {

// The first word is the program: up to the next quote when it starts with one (the next
// word starts right after that quote), else up to the first blank; backslashes in it are
// only backslashes. The arguments follow, split at blanks and tabs outside quotes. 2n
// backslashes before a quote are n backslashes and the quote opens or closes a quoted
// part; 2n+1 before a quote are n backslashes and a quote; backslashes before anything
// else are themselves; inside a quoted part "" is one quote. Works on narrow text: where
// IsLeadByte says a byte leads a double-byte character, the byte after it belongs to that
// character and is never a backslash or a quote (Shift-JIS has trail bytes 0x5C, '\\').
using TIsLeadByte = bool (*)(unsigned char Byte);
std::vector<std::string> SplitCommandLine(std::string_view Line, TIsLeadByte IsLeadByte = nullptr);
// The same rules on the system's UTF-16 command line, where no unit of another character
// is ever a backslash, a quote or a blank.
std::vector<std::wstring> SplitCommandLine(std::wstring_view Line);

}  // namespace sondrel
