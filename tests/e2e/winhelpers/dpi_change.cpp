// dpi_change TITLE FROM TO [proportional]: tells our top-level window of that title (a form
// or the progress box) what the system tells a window that has moved onto a monitor of TO
// dpi from one of FROM: WM_DPICHANGED, with a suggested rectangle at the window's top left.
// The rectangle is the window's client area scaled by TO / FROM inside the frame it has now
// (Wine draws every frame at its own one dpi); with "proportional", the whole window scaled,
// as systems suggest that cannot be asked for a size (before Windows 10 1703).
// The message carries a pointer that Wine does not carry over to another process, so the
// rectangle is written into the program's memory, where the window reads it.
// Prints the rectangle sent, and the window's rectangle and client size afterwards.
#include "tests/e2e/winhelpers/Json.h"

#include <cwchar>
#include <string>

namespace {

struct TFind {
    std::wstring Title;
    HWND Window = nullptr;
};

BOOL CALLBACK Find(HWND window, LPARAM param) {
    auto* find = reinterpret_cast<TFind*>(param);
    const std::wstring cls = helpers::ClassOf(window);
    if ((cls == L"SondrelForm" || cls == L"SondrelProgress") && helpers::WindowText(window) == find->Title) {
        find->Window = window;
        return FALSE;
    }
    return TRUE;
}

std::string Rect(const RECT& r) {
    return "[" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right - r.left) +
           ", " + std::to_string(r.bottom - r.top) + "]";
}

constexpr UINT kDpiChanged = 0x02E0;  // WM_DPICHANGED, which the headers declare only for Windows 7 on

int Scaled(long value, int to, int from) { return MulDiv(static_cast<int>(value), to, from); }

}  // namespace

int main() {
    TFind find{helpers::Argument(1)};
    const int from = _wtoi(helpers::Argument(2).c_str()), to = _wtoi(helpers::Argument(3).c_str());
    const bool proportional = helpers::Argument(4) == L"proportional";
    EnumWindows(Find, reinterpret_cast<LPARAM>(&find));
    if (!find.Window || from <= 0 || to <= 0) {
        helpers::Print("{\"error\": \"no such window, or no dpi\"}");
        return 1;
    }
    RECT window{}, client{};
    GetWindowRect(find.Window, &window);
    GetClientRect(find.Window, &client);
    const long frameX = (window.right - window.left) - client.right;
    const long frameY = (window.bottom - window.top) - client.bottom;
    RECT suggested = window;
    if (proportional) {
        suggested.right = window.left + Scaled(window.right - window.left, to, from);
        suggested.bottom = window.top + Scaled(window.bottom - window.top, to, from);
    } else {
        suggested.right = window.left + frameX + Scaled(client.right, to, from);
        suggested.bottom = window.top + frameY + Scaled(client.bottom, to, from);
    }

    DWORD pid = 0;
    GetWindowThreadProcessId(find.Window, &pid);
    const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, pid);
    void* remote = process
                       ? VirtualAllocEx(process, nullptr, sizeof suggested, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)
                       : nullptr;
    if (!remote || !WriteProcessMemory(process, remote, &suggested, sizeof suggested, nullptr)) {
        helpers::Print("{\"error\": \"cannot write into the program: " + std::to_string(GetLastError()) + "\"}");
        return 1;
    }
    DWORD_PTR result = 0;
    const bool answered = SendMessageTimeoutW(find.Window, kDpiChanged, MAKEWPARAM(to, to),
                                              reinterpret_cast<LPARAM>(remote), SMTO_NORMAL, 10000, &result) != 0;
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);

    GetWindowRect(find.Window, &window);
    GetClientRect(find.Window, &client);
    helpers::Print("{\"answered\": " + std::string(answered ? "true" : "false") +
                   ", \"suggested\": " + Rect(suggested) + ", \"window\": " + Rect(window) + ", \"client\": [" +
                   std::to_string(client.right) + ", " + std::to_string(client.bottom) + "]}");
    return answered ? 0 : 1;
}
