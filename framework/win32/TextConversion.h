#pragma once
// Captions are UTF-8 and texts of edit boxes are narrow in the ANSI code page; the window
// system takes UTF-16 for both.
#include <string>

namespace sondrel::win32 {

std::wstring FromUtf8(const std::string& Text);
std::wstring FromAnsi(const std::string& Text);
// UTF-16 as narrow text, as the system's narrow calls give it: a character that the code
// page lacks becomes its best fit or '?'.
std::string ToAnsi(const std::wstring& Text);

// Narrow text as a control shows it: what the code page reads as a character is that
// character, and every byte that it cannot read (bytes of a chunk id that are not UTF-8,
// say) becomes U+FFFD, one for each byte, so that it is seen, never dropped.
std::wstring ShownAnsi(const std::string& Text, unsigned CodePage = 0);  // 0: the ANSI code page

}  // namespace sondrel::win32
