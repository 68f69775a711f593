// chunk_map SUFFIX: prints the top-level window of our form class whose caption ends with
// SUFFIX ("Chunk map"): its caption, whether it is shown, its frame rectangle, its client
// size, each child's class and rectangle in client coordinates, its label, each list view's
// column widths, rows (indent, image, cells, rectangle in the form's client area) and
// selected row, read with the list view's own messages through memory in the program's
// process; the memo's text; the rich edit's text and its runs of marked characters (their
// background colour); each control's rectangle and which has the focus. Also whether a
// popup menu is shown now.
#include "tests/e2e/winhelpers/Json.h"

#include <commctrl.h>
#include <richedit.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Carries the wanted caption suffix into Find and brings back the first matching window; Window
// stays null when nothing matches.
struct TFound {
    std::wstring Suffix;
    HWND Window = nullptr;
};

// EnumWindows callback that skips every window whose class is not SondrelForm and compares the
// tail of the caption with Suffix. For example, the suffix "Chunk map" (9 characters) is compared
// with the last 9 characters of "a.png - Chunk map". The size check keeps a caption shorter than
// the suffix from giving compare a position below zero.
BOOL CALLBACK Find(HWND window, LPARAM param) {
    auto* found = reinterpret_cast<TFound*>(param);
    if (helpers::ClassOf(window) != L"SondrelForm") return TRUE;
    const std::wstring title = helpers::WindowText(window);
    if (title.size() >= found->Suffix.size() &&
        title.compare(title.size() - found->Suffix.size(), found->Suffix.size(), found->Suffix) == 0) {
        found->Window = window;
        // Returning FALSE stops the enumeration, so only the first match in EnumWindows order is
        // kept.
        return FALSE;
    }
    return TRUE;
}

// Memory in another process, for the messages whose answers come through a pointer.
class TRemote {
public:
    // VirtualAllocEx leaves At_ null when the allocation fails; the destructor frees only a
    // non-null block.
    TRemote(HANDLE process, std::size_t size) : Process_(process), Size_(size) {
        At_ = VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    ~TRemote() {
        if (At_) VirtualFreeEx(Process_, At_, 0, MEM_RELEASE);
    }
    // An address in the other process: it is passed to messages and to Read/Write but never
    // dereferenced here.
    char* At() const { return static_cast<char*>(At_); }
    // Offsets count from the start of the block, so several structures can share one allocation at
    // fixed positions.
    void Write(const void* data, std::size_t size, std::size_t offset = 0) const {
        WriteProcessMemory(Process_, At() + offset, data, size, nullptr);
    }
    void Read(void* data, std::size_t size, std::size_t offset = 0) const {
        ReadProcessMemory(Process_, At() + offset, data, size, nullptr);
    }

private:
    HANDLE Process_;
    std::size_t Size_;
    void* At_;
};

// Room in wide characters for one list view cell; the rich edit gets four times this plus one.
constexpr int kTextRoom = 4096;

// Formats as [left, top, width, height].
std::string Rect(const RECT& r) {
    return "[" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right - r.left) +
           ", " + std::to_string(r.bottom - r.top) + "]";
}

std::string Widths(HWND list) {
    const HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    // With no header there are no columns, and the answer is "[]".
    const int columns = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    std::string out;
    for (int c = 0; c < columns; ++c)
        out += std::string(out.empty() ? "" : ", ") + std::to_string(SendMessageW(list, LVM_GETCOLUMNWIDTH, c, 0));
    return "[" + out + "]";
}

// A rectangle of window's client area in form's.
RECT InForm(HWND window, HWND form, RECT r) {
    // A RECT is two POINTs in a row, so mapping two points converts both corners.
    MapWindowPoints(window, form, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::string Rows(HWND list, HWND form, HANDLE process) {
    const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    const HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    // Without a header, each row is read as a single cell.
    const int columns = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 1;
    // Layout in the program: the LVITEMW at offset 0, then the text buffer directly after it.
    TRemote remote(process, sizeof(LVITEMW) + kTextRoom * sizeof(wchar_t));
    std::string out;
    for (int r = 0; r < rows; ++r) {
        std::string cells;
        int indent = 0, image = -1;
        for (int c = 0; c < columns; ++c) {
            LVITEMW item{};
            // Indent and image are asked for only with the first column; the item's own values
            // live there.
            item.mask = LVIF_TEXT | (c == 0 ? LVIF_INDENT | LVIF_IMAGE : 0u);
            item.iItem = r;
            item.iSubItem = c;
            // pszText points into the program's memory, so the list view writes the cell text
            // where this helper can read it back.
            item.pszText = reinterpret_cast<LPWSTR>(remote.At() + sizeof(LVITEMW));
            item.cchTextMax = kTextRoom;
            remote.Write(&item, sizeof item);
            SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote.At()));
            LVITEMW answer{};
            remote.Read(&answer, sizeof answer);
            std::wstring text(kTextRoom, L'\0');
            remote.Read(text.data(), kTextRoom * sizeof(wchar_t), sizeof(LVITEMW));
            // The whole buffer is read, then cut at the first null.
            text.resize(wcsnlen(text.c_str(), kTextRoom));
            if (c == 0) {
                indent = answer.iIndent;
                image = answer.iImage;
            }
            cells += std::string(cells.empty() ? "" : ", ") + helpers::Quote(text);
        }
        // LVM_GETITEMRECT takes the LVIR_ code in the left field of the rectangle it fills in, so
        // bounds must be written before the message. The answer is in the list's client
        // coordinates, and InForm maps it into the form's.
        RECT bounds{LVIR_BOUNDS, 0, 0, 0};
        remote.Write(&bounds, sizeof bounds);
        SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(remote.At()));
        remote.Read(&bounds, sizeof bounds);
        out += std::string(out.empty() ? "" : ", ") + "{\"indent\": " + std::to_string(indent) +
               ", \"image\": " + std::to_string(image) + ", \"cells\": [" + cells +
               "], \"rect\": " + Rect(InForm(list, form, bounds)) + "}";
    }
    // Starting from -1 finds the first selected row; the answer is -1 when no row is selected.
    const auto selected = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    return "{\"rows\": [" + out + "], \"selected\": " + std::to_string(selected) + "}";
}

// The rich edit's text as the control counts its characters (one CR between lines), and
// each run of characters with a background colour of their own: [first, end, "rrggbb"].
// The selection is moved to read each character's format, with the drawing held off, then
// put back with the scroll position.
std::string RichText(HWND edit, HANDLE process) {
    // One block holds a GETTEXTEX, a CHARFORMAT2W, a CHARRANGE, a POINT, and then the text, at the
    // offsets computed below.
    TRemote remote(process, sizeof(GETTEXTEX) + sizeof(CHARFORMAT2W) + sizeof(CHARRANGE) + sizeof(POINT) +
                                (kTextRoom * 4 + 1) * sizeof(wchar_t));
    const std::size_t formatAt = sizeof(GETTEXTEX), rangeAt = formatAt + sizeof(CHARFORMAT2W),
                      pointAt = rangeAt + sizeof(CHARRANGE), textAt = pointAt + sizeof(POINT);
    GETTEXTEX get{};
    get.cb = (kTextRoom * 4 + 1) * sizeof(wchar_t);
    get.flags = GT_DEFAULT;
    // Asks for UTF-16, so the text needs no conversion.
    get.codepage = 1200;  // UTF-16
    remote.Write(&get, sizeof get);
    // The answer counts the characters copied; a negative count is treated as empty.
    const auto length = static_cast<int>(SendMessageW(edit, EM_GETTEXTEX, reinterpret_cast<WPARAM>(remote.At()),
                                                      reinterpret_cast<LPARAM>(remote.At() + textAt)));
    std::wstring text(static_cast<std::size_t>(std::max(length, 0)), L'\0');
    remote.Read(text.data(), text.size() * sizeof(wchar_t), textAt);

    // Drawing is held off while each character is selected. The scroll position is saved in the
    // block's POINT and is put back at the end.
    SendMessageW(edit, WM_SETREDRAW, FALSE, 0);
    SendMessageW(edit, EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(remote.At() + pointAt));
    std::string runs;
    COLORREF runColor = 0;
    int runStart = -1;
    // Ends the open run at end and writes its colour as rrggbb from the COLORREF's channels; it
    // does nothing when no run is open.
    const auto close = [&](int end) {
        if (runStart < 0) return;
        char color[8];
        std::snprintf(color, sizeof color, "%02x%02x%02x", GetRValue(runColor), GetGValue(runColor),
                      GetBValue(runColor));
        runs += std::string(runs.empty() ? "" : ", ") + "[" + std::to_string(runStart) + ", " + std::to_string(end) +
                ", \"" + color + "\"]";
        runStart = -1;
    };
    for (int at = 0; at < length; ++at) {
        // Selecting one character at a time makes EM_GETCHARFORMAT with SCF_SELECTION report
        // exactly that character's format.
        CHARRANGE one{at, at + 1};
        remote.Write(&one, sizeof one, rangeAt);
        SendMessageW(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(remote.At() + rangeAt));
        CHARFORMAT2W format{};
        // cbSize must be in the program's copy, since the control reads it there to know which
        // structure it fills.
        format.cbSize = sizeof format;
        remote.Write(&format, sizeof format, formatAt);
        SendMessageW(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(remote.At() + formatAt));
        remote.Read(&format, sizeof format, formatAt);
        // A character is marked only when the mask says the background colour is uniform and that
        // colour is not the automatic one.
        const bool marked = (format.dwMask & CFM_BACKCOLOR) && !(format.dwEffects & CFE_AUTOBACKCOLOR);
        // A run ends at an unmarked character or at a change of colour, and a new run may start on
        // the same character. For example, yellow 0–1, plain 2, and yellow 3 give [0, 2] and [3,
        // 4].
        if (!marked || (runStart >= 0 && format.crBackColor != runColor)) close(at);
        if (marked && runStart < 0) {
            runStart = at;
            runColor = format.crBackColor;
        }
    }
    // Closes a run that reaches the last character.
    close(length);
    // The caret goes back to the start; the earlier selection is not restored.
    CHARRANGE top{0, 0};
    remote.Write(&top, sizeof top, rangeAt);
    SendMessageW(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(remote.At() + rangeAt));
    SendMessageW(edit, EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(remote.At() + pointAt));
    SendMessageW(edit, WM_SETREDRAW, TRUE, 0);
    // One repaint after drawing is turned back on shows the state after the selection was put
    // back.
    InvalidateRect(edit, nullptr, TRUE);
    return "{\"text\": " + helpers::Quote(text) + ", \"marks\": [" + runs + "]}";
}

}  // namespace

int main() {
    // #32768 is the popup menu class; its state is reported whether or not the form is found.
    const HWND popup = FindWindowW(L"#32768", nullptr);
    const std::string menu = popup && IsWindowVisible(popup) ? "true" : "false";
    TFound found{helpers::Argument(1)};
    EnumWindows(Find, reinterpret_cast<LPARAM>(&found));
    if (!found.Window) {
        // A missing form is an answer, not an error: the exit status stays 0.
        helpers::Print("{\"window\": null, \"popup_menu\": " + menu + "}");
        return 0;
    }
    DWORD pid = 0;
    GetWindowThreadProcessId(found.Window, &pid);
    // The access covers TRemote's allocation, reading and writing.
    const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    RECT frame{}, client{};
    GetWindowRect(found.Window, &frame);
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    // The focus is asked of the form's own GUI thread; GetFocus here would report only this
    // helper's thread.
    GetGUIThreadInfo(GetWindowThreadProcessId(found.Window, nullptr), &thread);
    GetClientRect(found.Window, &client);
    std::string lists, widths, parts, label = "\"\"", memo = "null", bytes = "null", controls, focus = "null";
    std::string repairEnabled = "null";
    for (HWND child = GetWindow(found.Window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const std::wstring cls = helpers::ClassOf(child);
        RECT window{};
        GetWindowRect(child, &window);
        // Screen coordinates, from a null source, mapped into the form's client area, frame
        // included.
        MapWindowPoints(nullptr, found.Window, reinterpret_cast<POINT*>(&window), 2);
        parts += std::string(parts.empty() ? "" : ", ") + "{\"class\": " + helpers::Quote(cls) +
                 ", \"rect\": " + Rect(window) + "}";
        std::string name;
        if (_wcsicmp(cls.c_str(), WC_LISTVIEWW) == 0) {
            // The first list view met in child order is named "tree", and every later one
            // "findings"; lists and widths keep that order.
            name = lists.empty() ? "tree" : "findings";
            lists += std::string(lists.empty() ? "" : ", ") + Rows(child, found.Window, process);
            widths += std::string(widths.empty() ? "" : ", ") + Widths(child);
        } else if (_wcsicmp(cls.c_str(), L"Static") == 0) {
            name = "label";
            label = helpers::Quote(helpers::WindowText(child));
        } else if (_wcsicmp(cls.c_str(), L"Edit") == 0) {
            name = "message";
            memo = helpers::Quote(helpers::WindowText(child));
        } else if (_wcsicmp(cls.c_str(), RICHEDIT_CLASSW) == 0) {
            name = "bytes";
            bytes = RichText(child, process);
        } else if (_wcsicmp(cls.c_str(), L"Button") == 0) {
            // Made in their tab order: Copy, then "Save a repaired copy...".
            name = controls.find("\"copy\"") == std::string::npos ? "copy" : "repair";
            if (name == "repair") repairEnabled = IsWindowEnabled(child) ? "true" : "false";
        }
        // Children of other classes appear in parts but never in controls or as the focus.
        if (name.empty()) continue;
        RECT r{};
        // Unlike parts, these rectangles are client areas, without borders.
        GetClientRect(child, &r);
        controls += std::string(controls.empty() ? "" : ", ") + "\"" + name +
                    "\": " + Rect(InForm(child, found.Window, r));
        if (child == thread.hwndFocus) focus = "\"" + name + "\"";
    }
    CloseHandle(process);
    // The client rectangle starts at 0,0, so right and bottom are its width and height.
    helpers::Print("{\"window\": {\"title\": " + helpers::Quote(helpers::WindowText(found.Window)) + ", \"visible\": " +
                   (IsWindowVisible(found.Window) ? "true" : "false") + ", \"frame\": [" + std::to_string(frame.left) +
                   ", " + std::to_string(frame.top) + ", " + std::to_string(frame.right - frame.left) + ", " +
                   std::to_string(frame.bottom - frame.top) + "], \"client\": [" + std::to_string(client.right) + ", " +
                   std::to_string(client.bottom) + "], \"parts\": [" + parts + "], \"label\": " + label +
                   ", \"lists\": [" + lists + "], \"widths\": [" + widths + "], \"message\": " + memo +
                   ", \"bytes\": " + bytes + ", \"controls\": {" + controls + "}, \"focus\": " + focus +
                   ", \"repair_enabled\": " + repairEnabled + "}, \"popup_menu\": " + menu + "}");
    return 0;
}
