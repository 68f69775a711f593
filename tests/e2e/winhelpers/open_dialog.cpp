// open_dialog: prints the open-file dialog that is shown (a visible #32770 window with a
// file-type box that a SondrelForm window owns): its title and every control in it, with its id, class and
// text, and the items of each combo box.
#include "tests/e2e/winhelpers/Json.h"

namespace {

HWND Found = nullptr;

BOOL CALLBACK FindDialog(HWND window, LPARAM) {
    const HWND owner = GetWindow(window, GW_OWNER);
    // The file-type box (cmb1) tells it from a message box, which the form owns as well.
    if (IsWindowVisible(window) && helpers::ClassOf(window) == L"#32770" && owner &&
        helpers::ClassOf(owner) == L"SondrelForm" && GetDlgItem(window, 0x470)) {
        Found = window;
        return FALSE;
    }
    return TRUE;
}

std::string Items(HWND combo) {
    std::string items;
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        std::wstring item(static_cast<std::size_t>(length < 0 ? 0 : length) + 1, L'\0');
        SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()));
        item.resize(wcslen(item.c_str()));
        items += std::string(items.empty() ? "" : ", ") + helpers::Quote(item);
    }
    return items;
}

std::string Controls;

BOOL CALLBACK AddControl(HWND child, LPARAM) {
    const std::wstring cls = helpers::ClassOf(child);
    if (!Controls.empty()) Controls += ", ";
    Controls += "{\"id\": " + std::to_string(GetDlgCtrlID(child)) + ", \"class\": " + helpers::Quote(cls) +
                ", \"text\": " + helpers::Quote(helpers::WindowText(child)) +
                ", \"visible\": " + (IsWindowVisible(child) ? "true" : "false");
    if (_wcsicmp(cls.c_str(), L"ComboBox") == 0) Controls += ", \"items\": [" + Items(child) + "]";
    Controls += "}";
    return TRUE;
}

}  // namespace

int main() {
    EnumWindows(&FindDialog, 0);
    if (!Found) {
        helpers::Print("{\"dialog\": null}");
        return 0;
    }
    EnumChildWindows(Found, &AddControl, 0);
    helpers::Print("{\"dialog\": {\"title\": " + helpers::Quote(helpers::WindowText(Found)) + ", \"controls\": [" +
                   Controls + "]}}");
    return 0;
}
