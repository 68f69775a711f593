#pragma once
// Captions are UTF-8 and texts of edit boxes are narrow in the ANSI code page; the window
// system takes UTF-16 for both.
#include <string>

namespace sondrel::win32 {

std::wstring FromUtf8(const std::string& Text);
std::wstring FromAnsi(const std::string& Text);

}  // namespace sondrel::win32
