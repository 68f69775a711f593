// main_window TITLE: prints the main window of that title (our form class) as the system
// sees it: its styles, sizes and dpi, which control has the focus, and each control in
// the order it was made, with its class, caption (UTF-16), narrow text (hex), rectangle
// in client coordinates and styles. (Their fonts: window_fonts.)
#include "tests/e2e/winhelpers/Json.h"

#include <vector>

namespace {

std::string Rect(int x, int y, int w, int h) {
    return "[" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(w) + ", " + std::to_string(h) +
           "]";
}

}  // namespace

int main() {
    const HWND form = helpers::FormOrExit();
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    GetGUIThreadInfo(GetWindowThreadProcessId(form, nullptr), &thread);

    RECT client{}, window{};
    GetClientRect(form, &client);
    GetWindowRect(form, &window);
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);

    std::string controls;
    int index = 0, focus = -1;
    for (HWND child = GetWindow(form, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT), ++index) {
        RECT r{};
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&r), 2);
        if (child == thread.hwndFocus) focus = index;
        if (!controls.empty()) controls += ", ";
        controls += "{\"class\": " + helpers::Quote(helpers::ClassOf(child)) +
                    ", \"text\": " + helpers::Quote(helpers::WindowText(child)) +
                    ", \"bytes\": " + helpers::Hex(helpers::WindowBytes(child)) +
                    ", \"rect\": " + Rect(r.left, r.top, r.right - r.left, r.bottom - r.top) +
                    ", \"style\": " + std::to_string(GetWindowLongW(child, GWL_STYLE)) +
                    ", \"exstyle\": " + std::to_string(GetWindowLongW(child, GWL_EXSTYLE)) + "}";
    }
    helpers::Print("{\"style\": " + std::to_string(GetWindowLongW(form, GWL_STYLE)) +
                   ", \"exstyle\": " + std::to_string(GetWindowLongW(form, GWL_EXSTYLE)) +
                   ", \"client\": " + Rect(0, 0, client.right, client.bottom) + ", \"window\": " +
                   Rect(window.left, window.top, window.right - window.left, window.bottom - window.top) +
                   ", \"screen\": [" + std::to_string(GetSystemMetrics(SM_CXSCREEN)) + ", " +
                   std::to_string(GetSystemMetrics(SM_CYSCREEN)) + "]" + ", \"dpi\": " + std::to_string(dpi) +
                   ", \"focus\": " + std::to_string(focus) + ", \"controls\": [" + controls + "]}");
    return 0;
}
