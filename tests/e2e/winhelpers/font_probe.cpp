// font_probe.dll: a hook that window_fonts.exe places on the program's GUI thread. A font
// handle means nothing in another process, so the question is answered inside the
// program's own: for each child of the window asked (a form or the progress box) its font
// (face, charset, height), its class, caption, client size and the caption's extent in that
// font; for a list view also its columns (caption, width, the caption's extent in the
// header's font), its header's height and the size of its first row's icon. Also the items of
// the window's system menu and of the popup menu shown now, if any (a menu handle, too,
// means nothing in another process). Sent back by WM_COPYDATA, with the program's code page.
#include "tests/e2e/winhelpers/Json.h"

#include <commctrl.h>

#include <string>

namespace {

std::string Pair(int a, int b) { return "[" + std::to_string(a) + ", " + std::to_string(b) + "]"; }

// How wide and high Text is drawn in Font, as the control itself measures a line.
SIZE Extent(HWND window, HFONT font, const std::wstring& text) {
    SIZE size{};
    const HDC dc = GetDC(window);
    const HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size;
}

std::string Columns(HWND list) {
    const HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    const auto font = reinterpret_cast<HFONT>(SendMessageW(header, WM_GETFONT, 0, 0));
    const int count = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    std::string out;
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = text;
        column.cchTextMax = 256;
        SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
        const SIZE extent = Extent(header, font, text);
        out += std::string(out.empty() ? "" : ", ") + "{\"text\": " + helpers::Quote(text) +
               ", \"width\": " + std::to_string(column.cx) + ", \"extent\": " + Pair(extent.cx, extent.cy) + "}";
    }
    RECT r{}, icon{LVIR_ICON, 0, 0, 0};
    GetWindowRect(header, &r);
    const bool rows = SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) > 0 &&
                      SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&icon));
    return ", \"columns\": [" + out + "], \"header\": " + std::to_string(r.bottom - r.top) +
           ", \"icon\": " + (rows ? Pair(icon.right - icon.left, icon.bottom - icon.top) : "null");
}

std::string Probe(HWND window) {
    const auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    LOGFONTW log{};
    if (!font || GetObjectW(font, sizeof log, &log) == 0) return "null";
    RECT client{};
    GetClientRect(window, &client);
    const SIZE extent = Extent(window, font, helpers::WindowText(window));
    std::string json = "{\"face\": " + helpers::Quote(log.lfFaceName) +
                       ", \"charset\": " + std::to_string(log.lfCharSet) +
                       ", \"height\": " + std::to_string(log.lfHeight) +
                       ", \"class\": " + helpers::Quote(helpers::ClassOf(window)) +
                       ", \"text\": " + helpers::Quote(helpers::WindowText(window)) +
                       ", \"client\": " + Pair(client.right, client.bottom) +
                       ", \"extent\": " + Pair(extent.cx, extent.cy);
    if (_wcsicmp(helpers::ClassOf(window).c_str(), WC_LISTVIEWW) == 0) json += Columns(window);
    return json + "}";
}

// The items' captions, as the menu holds them ("Chunk map...\tCtrl+M"); separators are "".
std::string Items(HMENU menu) {
    std::string out;
    const int count = menu ? GetMenuItemCount(menu) : 0;
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
        out += std::string(out.empty() ? "" : ", ") + helpers::Quote(text);
    }
    return "[" + out + "]";
}

std::string PopupItems() {
    const HWND popup = FindWindowW(L"#32768", nullptr);
    if (!popup || !IsWindowVisible(popup)) return "null";
    return Items(reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0)));
}

void Answer(HWND form, HWND asker) {
    std::string json = "{\"controls\": [";
    bool first = true;
    for (HWND child = GetWindow(form, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        json += std::string(first ? "" : ", ") + Probe(child);
        first = false;
    }
    // The program's own ANSI code page: its manifest may ask for UTF-8, which no helper has.
    json += "], \"acp\": " + std::to_string(GetACP()) + ", \"system_menu\": " + Items(GetSystemMenu(form, FALSE)) +
            ", \"popup_menu\": " + PopupItems() + "}";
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
