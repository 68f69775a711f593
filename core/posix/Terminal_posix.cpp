#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <signal.h>

#include "core/Terminal.h"

namespace sondrel {

namespace {

// The width of the line standing on stderr, for the interrupt handler.
std::atomic<int> Standing{0};

void WriteAll(const char* text, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(STDERR_FILENO, text, length);
        if (n <= 0) return;
        text += n;
        length -= static_cast<std::size_t>(n);
    }
}

void Blank(int width) {
    static const char spaces[] = "                                                                ";
    WriteAll("\r", 1);
    for (int left = width; left > 0; left -= 64) WriteAll(spaces, static_cast<std::size_t>(std::min(left, 64)));
    WriteAll("\r", 1);
}

// Only what may run in a signal handler: write, signal, raise.
extern "C" void ClearAndStop(int number) {
    Blank(Standing.load());
    ::signal(number, SIG_DFL);
    ::raise(number);
}

}  // namespace

void ShowUtf8OnConsole() {}  // terminals take the locale's bytes, UTF-8 on every current system

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

void ShowProgressLine(const std::string& text) {
    static bool handling = false;
    if (!handling) {
        struct sigaction action {};
        action.sa_handler = ClearAndStop;
        sigemptyset(&action.sa_mask);
        struct sigaction before {};
        // A shell that started us in the background with interrupts ignored keeps them so.
        if (::sigaction(SIGINT, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
            ::sigaction(SIGINT, &action, nullptr);
        handling = true;
    }
    const int before = Standing.exchange(0);
    Blank(before);
    WriteAll(text.data(), text.size());
    Standing = static_cast<int>(text.size());
}

}  // namespace sondrel
