#include <windows.h>

#include <cstdlib>

#include "core/Terminal.h"

namespace sondrel {

namespace {

int Standing = 0;  // the width of the line standing on stderr

void Write(const std::string& text) {
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

UINT SavedCodePage = 0;

void GiveBackCodePage() {
    if (SavedCodePage != 0) ::SetConsoleOutputCP(SavedCodePage);
}

BOOL WINAPI GiveBackOnInterrupt(DWORD) {
    GiveBackCodePage();
    return FALSE;  // the default handling follows: the process ends as interrupted
}

bool IsConsole(DWORD which) {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(which), &mode) != 0;
}

}  // namespace

void ShowUtf8OnConsole() {
    if (!IsConsole(STD_OUTPUT_HANDLE) && !IsConsole(STD_ERROR_HANDLE)) return;
    const UINT current = ::GetConsoleOutputCP();
    if (current == 0 || current == CP_UTF8 || !::SetConsoleOutputCP(CP_UTF8)) return;
    SavedCodePage = current;
    std::atexit(GiveBackCodePage);
    ::SetConsoleCtrlHandler(GiveBackOnInterrupt, TRUE);
}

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
