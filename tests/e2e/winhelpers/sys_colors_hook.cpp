// sys_colors_hook.dll: a hook that sys_colors.exe places on the main window's thread, so that
// the colours are set inside the program's own process. Wine keeps in each process the
// system colours it read at its start, and SetSysColors changes them only in the process that
// calls it (and for processes started later); on Windows every process sees the change. Set
// from inside the program, the change reaches it as the system's own would: new colours, then
// WM_SYSCOLORCHANGE to every top-level window, then a repaint.
#include "tests/e2e/winhelpers/Json.h"

#include <uxtheme.h>

#include <vector>

namespace {

std::vector<INT> Indexes;
std::vector<COLORREF> Colors;

}  // namespace

// Sondrel.SysColor (wParam the index, lParam the colour) adds a colour to the change;
// Sondrel.SysColorsApply makes it.
extern "C" __declspec(dllexport) LRESULT CALLBACK SysColorsHook(int code, WPARAM wParam, LPARAM lParam) {
    static const UINT add = RegisterWindowMessageW(L"Sondrel.SysColor");
    static const UINT apply = RegisterWindowMessageW(L"Sondrel.SysColorsApply");
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call && call->message == add) {
        Indexes.push_back(static_cast<INT>(call->wParam));
        Colors.push_back(static_cast<COLORREF>(call->lParam));
    } else if (code == HC_ACTION && call && call->message == apply) {
        EnableTheming(call->wParam != 0);
        SetSysColors(static_cast<int>(Indexes.size()), Indexes.data(), Colors.data());
        Indexes.clear();
        Colors.clear();
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
