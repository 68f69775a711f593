// window_fonts TITLE: prints the font of each control of our window of that title (a form
// or the progress box), with what else only the program's own process can measure, read
// there by the hook in font_probe.dll (see there).
#include "tests/e2e/winhelpers/Json.h"

namespace {

std::string Answer;

LRESULT CALLBACK Receive(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        Answer.assign(static_cast<const char*>(data->lpData), data->cbData);
        return TRUE;
    }
    return DefWindowProcW(window, msg, wParam, lParam);
}

}  // namespace

int main() {
    const HWND box = FindWindowW(L"SondrelProgress", helpers::Argument(1).c_str());
    const HWND form = box ? box : helpers::FormOrExit();
    WNDCLASSW wc{};
    wc.lpfnWndProc = Receive;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"SondrelFontProbeAnswer";
    RegisterClassW(&wc);
    const HWND receiver = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                                          nullptr);

    const HMODULE probe = LoadLibraryW(L"font_probe.dll");
    const auto hook = probe ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(probe, "ProbeHook")))
                            : nullptr;
    const HHOOK installed = hook ? SetWindowsHookExW(WH_CALLWNDPROC, hook, probe,
                                                     GetWindowThreadProcessId(form, nullptr))
                                 : nullptr;
    if (!installed) {
        helpers::Print("{\"error\": \"cannot hook the window's thread: " + std::to_string(GetLastError()) + "\"}");
        return 1;
    }
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(form, RegisterWindowMessageW(L"Sondrel.FontProbe"), reinterpret_cast<WPARAM>(receiver), 0,
                        SMTO_NORMAL, 10000, &ignored);
    UnhookWindowsHookEx(installed);
    helpers::Print(Answer.empty() ? "{\"error\": \"no answer from the hook\"}" : Answer);
    return Answer.empty() ? 1 : 0;
}
