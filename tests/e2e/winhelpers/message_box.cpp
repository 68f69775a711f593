// message_box TITLE: prints the standard message box of that title: its text, its buttons
// and which of the system's icons it shows. The icon is told by its pixels: the box's icon
// belongs to another process, so it is compared on the screen with each system icon.
#include "tests/e2e/winhelpers/Json.h"

#include <cstdlib>
#include <vector>

namespace {

using TPixels = std::vector<COLORREF>;

// Copies the w×h block at (x, y) of source into a memory bitmap, then reads it back row by row.
// Pixel (i, j) lands at index j*w+i, the same order Draw yields, so Differences can compare the
// two index by index.
TPixels Capture(HDC source, int x, int y, int w, int h) {
    const HDC memory = CreateCompatibleDC(source);
    const HBITMAP bitmap = CreateCompatibleBitmap(source, w, h);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, source, x, y, SRCCOPY);
    TPixels pixels;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) pixels.push_back(GetPixel(memory, i, j));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return pixels;
}

// The icon drawn as the static draws it, on the background the box has.
TPixels Draw(HICON icon, int w, int h, COLORREF background) {
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    const HBRUSH brush = CreateSolidBrush(background);
    RECT all{0, 0, w, h};
    FillRect(memory, &all, brush);
    // With zero width and height and DI_DEFAULTSIZE, the icon is drawn at the system's default
    // icon size from the top left. It goes over the background filled just before, so its
    // transparent parts take that colour as they do in the box.
    DrawIconEx(memory, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
    TPixels pixels = Capture(memory, 0, 0, w, h);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteObject(brush);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// Counts the pixels in which any channel differs by more than 48, over the shorter of the two
// lengths. For example, (200,10,10) against (150,10,10) differs by 50 in red and counts; against
// (160,10,10) it does not.
int Differences(const TPixels& a, const TPixels& b) {
    int count = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const int dr = std::abs(GetRValue(a[i]) - GetRValue(b[i]));
        const int dg = std::abs(GetGValue(a[i]) - GetGValue(b[i]));
        const int db = std::abs(GetBValue(a[i]) - GetBValue(b[i]));
        if (dr > 48 || dg > 48 || db > 48) ++count;
    }
    return count;
}

}  // namespace

int main() {
    // The match is on the dialog class and the exact title; a box that is hidden counts as absent.
    const HWND box = FindWindowW(L"#32770", helpers::Argument(1).c_str());
    if (!box || !IsWindowVisible(box)) {
        helpers::Print("{\"box\": null}");
        return 0;
    }
    std::string text, buttons, icon = "null", scores;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const std::wstring cls = helpers::ClassOf(child);
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        // Hidden children are skipped, so only the buttons and icon the box shows are reported.
        if (!(style & WS_VISIBLE)) continue;
        if (_wcsicmp(cls.c_str(), L"Button") == 0) {
            if (!buttons.empty()) buttons += ", ";
            buttons += helpers::Quote(helpers::WindowText(child));
        } else if (_wcsicmp(cls.c_str(), L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON) {
            // The icon is read from the screen, where the other process has drawn it.
            RECT r{};
            GetWindowRect(child, &r);
            const int w = r.right - r.left, h = r.bottom - r.top;
            const HDC screen = GetDC(nullptr);
            const TPixels shown = Capture(screen, r.left, r.top, w, h);
            ReleaseDC(nullptr, screen);
            const struct {
                const char* name;
                int id;
            } icons[] = {{"error", 32513},
                         {"warning", 32515},
                         {"information", 32516},
                         {"question", 32514}};  // IDI_HAND, IDI_EXCLAMATION, IDI_ASTERISK, IDI_QUESTION
            // Starting at w*h, the most pixels that can differ, the first candidate always takes
            // the lead. On a tie the earlier candidate stays.
            int best = w * h;
            for (const auto& candidate : icons) {
                // Each system icon is drawn over the colour of the captured top-left pixel, taken
                // to be the box's background.
                const int d = Differences(shown, Draw(LoadIconW(nullptr, MAKEINTRESOURCEW(candidate.id)), w, h,
                                                      shown.front()));
                scores += std::string(scores.empty() ? "" : ", ") + "\"" + candidate.name + "\": " + std::to_string(d);
                if (d < best) {
                    best = d;
                    icon = std::string("\"") + candidate.name + "\"";
                }
            }
            // With a 32×32 icon (1024 pixels), best 103 gives 1030 > 1024 and so "unknown", while
            // 102 keeps the match: more than a tenth of the pixels must differ.
            if (best * 10 > w * h) icon = "\"unknown\"";  // nothing matches well
        } else if (_wcsicmp(cls.c_str(), L"Static") == 0 && text.empty() && !helpers::WindowText(child).empty()) {
            // Only the first non-empty static is kept, since text is no longer empty for any later
            // one.
            text = helpers::Quote(helpers::WindowText(child));  // the message
        }
    }
    // With no message the text is "", and with no visible icon static the icon stays null.
    helpers::Print("{\"box\": {\"title\": " + helpers::Quote(helpers::WindowText(box)) +
                   ", \"text\": " + (text.empty() ? "\"\"" : text) + ", \"icon\": " + icon +
                   ", \"icon_differences\": {" + scores + "}, \"buttons\": [" + buttons + "]}}");
    return 0;
}
