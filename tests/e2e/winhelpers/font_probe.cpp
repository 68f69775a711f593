// font_probe.dll: a hook that window_fonts.exe places on the main window's thread. A font
// handle means nothing in another process, so the question is answered inside the
// program's own: each window's font (face, charset, height), sent back by WM_COPYDATA,
// with the program's code page.
#include "tests/e2e/winhelpers/Json.h"

namespace {

std::string FontOf(HWND window) {
    const auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    LOGFONTW log{};
    if (!font || GetObjectW(font, sizeof log, &log) == 0) return "null";
    return "{\"face\": " + helpers::Quote(log.lfFaceName) + ", \"charset\": " + std::to_string(log.lfCharSet) +
           ", \"height\": " + std::to_string(log.lfHeight) + "}";
}

void Answer(HWND form, HWND asker) {
    std::string json = "{\"controls\": [";
    bool first = true;
    for (HWND child = GetWindow(form, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        json += std::string(first ? "" : ", ") + FontOf(child);
        first = false;
    }
    // The program's own ANSI code page: its manifest may ask for UTF-8, which no helper has.
    json += "], \"acp\": " + std::to_string(GetACP()) + "}";
    COPYDATASTRUCT data{1, static_cast<DWORD>(json.size()), json.data()};
    SendMessageW(asker, WM_COPYDATA, reinterpret_cast<WPARAM>(form), reinterpret_cast<LPARAM>(&data));
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK ProbeHook(int code, WPARAM wParam, LPARAM lParam) {
    static const UINT question = RegisterWindowMessageW(L"Sondrel.FontProbe");
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call && call->message == question)
        Answer(call->hwnd, reinterpret_cast<HWND>(call->wParam));
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
