// sys_colors TITLE [themed|unthemed INDEX=RRGGBB...]: changes the system colours given while
// our main window of that title runs, as the display settings change the colour scheme
// (through the hook in sys_colors_hook.dll, see there), with the visual styles on or off (a
// high-contrast scheme turns them off), and prints the colours used before: the button face,
// the window, and their texts, as "rrggbb".
#include "tests/e2e/winhelpers/Json.h"

#include <cwchar>
#include <vector>

namespace {

std::string Rgb(COLORREF color) {
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", GetRValue(color), GetGValue(color), GetBValue(color));
    return text;
}

}  // namespace

int main() {
    const HWND form = helpers::FormOrExit();
    const std::string before = "{\"btnface\": \"" + Rgb(GetSysColor(COLOR_BTNFACE)) + "\", \"btntext\": \"" +
                               Rgb(GetSysColor(COLOR_BTNTEXT)) + "\", \"window\": \"" + Rgb(GetSysColor(COLOR_WINDOW)) +
                               "\", \"windowtext\": \"" + Rgb(GetSysColor(COLOR_WINDOWTEXT)) + "\"}";
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::pair<unsigned, COLORREF>> colors;
    const bool themed = count <= 2 || std::wcscmp(args[2], L"unthemed") != 0;
    for (int i = 3; i < count; ++i) {
        unsigned index = 0, rgb = 0;
        if (std::swscanf(args[i], L"%u=%6x", &index, &rgb) != 2) {
            helpers::Print("{\"error\": \"colours are given as INDEX=RRGGBB\"}");
            return 2;
        }
        colors.emplace_back(index, RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    }
    LocalFree(args);

    if (!colors.empty()) {
        const HMODULE hook = LoadLibraryW(L"sys_colors_hook.dll");
        const auto proc = hook ? reinterpret_cast<HOOKPROC>(
                                     reinterpret_cast<void*>(GetProcAddress(hook, "SysColorsHook")))
                               : nullptr;
        const HHOOK installed = proc ? SetWindowsHookExW(WH_CALLWNDPROC, proc, hook,
                                                         GetWindowThreadProcessId(form, nullptr))
                                     : nullptr;
        if (!installed) {
            helpers::Print("{\"error\": \"cannot hook the window's thread: " + std::to_string(GetLastError()) + "\"}");
            return 1;
        }
        DWORD_PTR ignored = 0;
        const UINT add = RegisterWindowMessageW(L"Sondrel.SysColor");
        for (const auto& [index, color] : colors)
            SendMessageTimeoutW(form, add, index, static_cast<LPARAM>(color), SMTO_NORMAL, 10000, &ignored);
        const bool applied = SendMessageTimeoutW(form, RegisterWindowMessageW(L"Sondrel.SysColorsApply"), themed, 0,
                                                 SMTO_NORMAL, 10000, &ignored) != 0;
        UnhookWindowsHookEx(installed);
        if (!applied) {
            helpers::Print("{\"error\": \"the window did not take the colours\"}");
            return 1;
        }
    }
    helpers::Print("{\"before\": " + before + "}");
    return 0;
}
