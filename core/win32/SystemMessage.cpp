#include "core/win32/SystemMessage.h"

#include <windows.h>

#include <cstdio>

#include "core/Translation.h"

namespace sondrel::win32 {

std::string SystemMessage(unsigned long code) {
    // The system allocates the text: in UTF-8, the code page a manifest can ask for, the
    // same words take more bytes than in any other, and a fixed buffer could be too short.
    char* text = nullptr;
    const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                                              FORMAT_MESSAGE_ALLOCATE_BUFFER,
                                          nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message(text ? text : "", text ? length : 0);
    ::LocalFree(text);
    while (!message.empty() &&
           (message.back() == '\r' || message.back() == '\n' || message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    if (message.empty()) {
        char number[16];
        std::snprintf(number, sizeof number, "0x%08lX", code);
        message = Fill(Tr("system error {code}"), {{"code", number}});
    }
    return message;
}

}  // namespace sondrel::win32
