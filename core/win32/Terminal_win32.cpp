#include <windows.h>


#include "core/Terminal.h"

namespace sondrel {

namespace {

int Standing = 0;  // the width of the line standing on stderr

void Write(const std::string& text) {
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace

bool StandardErrorIsTerminal() {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

// Ctrl-C in a console ends the process as interrupted by itself; the console keeps the line.
void ShowProgressLine(const std::string& text) {
    Write("\r" + std::string(static_cast<std::size_t>(Standing), ' ') + "\r" + text);
    Standing = static_cast<int>(text.size());
}

}  // namespace sondrel
