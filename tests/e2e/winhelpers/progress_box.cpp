// progress_box TITLE: prints the progress box over the main window of that title (a visible
// window of our progress class that the main window owns): its caption, the file's name,
// the percentage as shown, the bar's position, its buttons with their rectangles in the
// box's client coordinates, its client size and every child's class and rectangle. And
// whether the main window answers a message meanwhile, how long that took, and whether it
// takes input.
#include "tests/e2e/winhelpers/Json.h"

#include <commctrl.h>

namespace {

struct TFind {
    HWND owner;
    HWND box;
};

BOOL CALLBACK FindBox(HWND window, LPARAM param) {
    auto* find = reinterpret_cast<TFind*>(param);
    if (helpers::ClassOf(window) == L"SondrelProgress" && GetWindow(window, GW_OWNER) == find->owner &&
        IsWindowVisible(window)) {
        find->box = window;
        return FALSE;
    }
    return TRUE;
}

std::string Rect(const RECT& r) {
    return "[" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right - r.left) +
           ", " + std::to_string(r.bottom - r.top) + "]";
}

std::string Box(HWND box) {
    std::string text = "\"\"", percent = "\"\"", position = "null", buttons, rects, parts;
    bool named = false;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const std::wstring cls = helpers::ClassOf(child);
        RECT at{};
        GetWindowRect(child, &at);
        MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&at), 2);
        parts += std::string(parts.empty() ? "" : ", ") + "{\"class\": " + helpers::Quote(cls) +
                 ", \"rect\": " + Rect(at) + "}";
        if (_wcsicmp(cls.c_str(), L"Static") == 0) {
            // The file's name comes first, the percentage after the bar.
            (named ? percent : text) = helpers::Quote(helpers::WindowText(child));
            named = true;
        } else if (_wcsicmp(cls.c_str(), PROGRESS_CLASSW) == 0) {
            position = std::to_string(SendMessageW(child, PBM_GETPOS, 0, 0));
        } else if (_wcsicmp(cls.c_str(), L"Button") == 0) {
            RECT r{};
            GetWindowRect(child, &r);
            MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
            if (!buttons.empty()) {
                buttons += ", ";
                rects += ", ";
            }
            buttons += helpers::Quote(helpers::WindowText(child));
            rects += Rect(r);
        }
    }
    RECT client{};
    GetClientRect(box, &client);
    return "{\"title\": " + helpers::Quote(helpers::WindowText(box)) + ", \"text\": " + text + ", \"client\": [" +
           std::to_string(client.right) + ", " + std::to_string(client.bottom) + "], \"parts\": [" + parts + "]" +
           ", \"percent\": " + percent + ", \"position\": " + position + ", \"buttons\": [" + buttons +
           "], \"button_rects\": [" + rects + "]}";
}

}  // namespace

int main() {
    const HWND form = helpers::FormOrExit();
    TFind find{form, nullptr};
    EnumWindows(FindBox, reinterpret_cast<LPARAM>(&find));
    const std::string box = find.box ? Box(find.box) : "null";

    DWORD_PTR result = 0;
    const ULONGLONG before = GetTickCount64();
    const bool answered = SendMessageTimeoutW(form, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 500, &result) != 0;
    const ULONGLONG ms = GetTickCount64() - before;

    helpers::Print("{\"box\": " + box + ", \"answered\": " + (answered ? "true" : "false") + ", \"ms\": " +
                   std::to_string(ms) + ", \"enabled\": " + (IsWindowEnabled(form) ? "true" : "false") + "}");
    return 0;
}
