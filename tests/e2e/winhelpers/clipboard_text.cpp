// Prints the clipboard's CF_TEXT bytes exactly (hex) and its CF_UNICODETEXT (UTF-16), each
// null when it holds no text. X would see Wine's conversion of it (LF line ends, UTF-8), so
// the tests read it from inside Wine.
#include "tests/e2e/winhelpers/Json.h"

int main() {
    // Someone may hold the clipboard open for a moment: try for up to five seconds.
    bool opened = false;
    for (int attempt = 0; attempt < 100 && !opened; ++attempt) {
        opened = OpenClipboard(nullptr);
        if (!opened) Sleep(50);
    }
    if (!opened) {
        helpers::Print("{\"error\": \"cannot open the clipboard\"}");
        return 1;
    }
    std::string text = "null", unicode = "null";
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        const auto* bytes = static_cast<const char*>(GlobalLock(data));
        text = helpers::Hex(std::string(bytes, strnlen(bytes, GlobalSize(data))));
        GlobalUnlock(data);
    }
    // What every other program reads: the text in UTF-16, made by the program or by the system.
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        const auto* chars = static_cast<const wchar_t*>(GlobalLock(data));
        unicode = helpers::Quote(std::wstring(chars, wcsnlen(chars, GlobalSize(data) / sizeof(wchar_t))));
        GlobalUnlock(data);
    }
    const std::string json = "{\"text\": " + text + ", \"unicode\": " + unicode + "}";
    CloseClipboard();
    helpers::Print(json);
    return 0;
}
