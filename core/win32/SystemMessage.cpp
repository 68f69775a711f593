#include "core/win32/SystemMessage.h"

#include <windows.h>

#include <cstdio>

namespace sondrel::win32 {

std::string SystemMessage(unsigned long code) {
    char text[512] = {};
    const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                          0, text, sizeof text, nullptr);
    std::string message(text, length);
    while (!message.empty() && (message.back() == '\r' || message.back() == '\n' || message.back() == ' ' ||
                                message.back() == '.'))
        message.pop_back();
    if (message.empty()) {
        char number[32];
        std::snprintf(number, sizeof number, "system error 0x%08lX", code);
        message = number;
    }
    return message;
}

}  // namespace sondrel::win32
