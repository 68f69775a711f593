// Prints the clipboard's CF_TEXT bytes exactly (hex), or null when it holds no text. X would
// see Wine's conversion of it (LF line ends, UTF-8), so the tests read it from inside Wine.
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
    std::string json = "{\"text\": null}";
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        const auto* bytes = static_cast<const char*>(GlobalLock(data));
        const std::string text(bytes, strnlen(bytes, GlobalSize(data)));
        GlobalUnlock(data);
        json = "{\"text\": " + helpers::Hex(text) + "}";
    }
    CloseClipboard();
    helpers::Print(json);
    return 0;
}
