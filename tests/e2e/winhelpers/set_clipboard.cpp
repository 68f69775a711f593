// set_clipboard HEX: puts the text whose UTF-16LE bytes HEX spells on the clipboard as
// CF_UNICODETEXT, from inside Wine, and prints {"set": true}. The tests used to hand text
// to X and wait for Wine to take it from there; now and then Wine's own reader then waited
// for ever on that round trip, so the text goes straight into Wine's clipboard instead.
#include "tests/e2e/winhelpers/Json.h"

#include <cwchar>

namespace {

std::wstring FromHex(const std::wstring& hex) {
    auto digit = [](wchar_t c) { return c <= L'9' ? c - L'0' : (c | 0x20) - L'a' + 10; };
    std::wstring text;
    for (std::size_t i = 0; i + 3 < hex.size(); i += 4) {
        const int low = digit(hex[i]) * 16 + digit(hex[i + 1]);
        const int high = digit(hex[i + 2]) * 16 + digit(hex[i + 3]);
        text += static_cast<wchar_t>(high * 256 + low);
    }
    return text;
}

}  // namespace

int main() {
    const std::wstring text = FromHex(helpers::Argument(1));
    // A clipboard opened without a window has no owner, and then SetClipboardData may refuse.
    const HWND owner = CreateWindowW(L"STATIC", L"set_clipboard", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                     nullptr);
    bool opened = false;
    for (int attempt = 0; attempt < 100 && !opened; ++attempt) {
        opened = OpenClipboard(owner);
        if (!opened) Sleep(50);
    }
    if (!opened) {
        helpers::Print("{\"error\": \"cannot open the clipboard\"}");
        return 1;
    }
    EmptyClipboard();
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    auto* chars = static_cast<wchar_t*>(GlobalLock(memory));
    std::wmemcpy(chars, text.c_str(), text.size() + 1);
    GlobalUnlock(memory);
    const bool set = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    helpers::Print(set ? "{\"set\": true}"
                       : "{\"error\": \"SetClipboardData failed: " + std::to_string(GetLastError()) + "\"}");
    return set ? 0 : 1;
}
