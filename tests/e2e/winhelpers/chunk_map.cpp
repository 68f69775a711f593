// chunk_map SUFFIX: prints the top-level window of our form class whose caption ends with
// SUFFIX ("Chunk map"): its caption, whether it is shown, its frame rectangle, its client
// size, each child's class and rectangle in client coordinates, its label, and each list
// view's column widths and rows (indent, image, cells), read with the list view's own
// messages through memory in the program's process. Also whether a popup menu is shown now.
#include "tests/e2e/winhelpers/Json.h"

#include <commctrl.h>

#include <string>
#include <vector>

namespace {

struct TFound {
    std::wstring Suffix;
    HWND Window = nullptr;
};

BOOL CALLBACK Find(HWND window, LPARAM param) {
    auto* found = reinterpret_cast<TFound*>(param);
    if (helpers::ClassOf(window) != L"SondrelForm") return TRUE;
    const std::wstring title = helpers::WindowText(window);
    if (title.size() >= found->Suffix.size() &&
        title.compare(title.size() - found->Suffix.size(), found->Suffix.size(), found->Suffix) == 0) {
        found->Window = window;
        return FALSE;
    }
    return TRUE;
}

// Memory in another process, for the messages whose answers come through a pointer.
class TRemote {
public:
    TRemote(HANDLE process, std::size_t size) : Process_(process), Size_(size) {
        At_ = VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    ~TRemote() {
        if (At_) VirtualFreeEx(Process_, At_, 0, MEM_RELEASE);
    }
    char* At() const { return static_cast<char*>(At_); }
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

constexpr int kTextRoom = 4096;

std::string Rect(const RECT& r) {
    return "[" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right - r.left) +
           ", " + std::to_string(r.bottom - r.top) + "]";
}

std::string Widths(HWND list) {
    const HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    const int columns = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    std::string out;
    for (int c = 0; c < columns; ++c)
        out += std::string(out.empty() ? "" : ", ") + std::to_string(SendMessageW(list, LVM_GETCOLUMNWIDTH, c, 0));
    return "[" + out + "]";
}

std::string Rows(HWND list, HANDLE process) {
    const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    const HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    const int columns = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 1;
    TRemote remote(process, sizeof(LVITEMW) + kTextRoom * sizeof(wchar_t));
    std::string out;
    for (int r = 0; r < rows; ++r) {
        std::string cells;
        int indent = 0, image = -1;
        for (int c = 0; c < columns; ++c) {
            LVITEMW item{};
            item.mask = LVIF_TEXT | (c == 0 ? LVIF_INDENT | LVIF_IMAGE : 0u);
            item.iItem = r;
            item.iSubItem = c;
            item.pszText = reinterpret_cast<LPWSTR>(remote.At() + sizeof(LVITEMW));
            item.cchTextMax = kTextRoom;
            remote.Write(&item, sizeof item);
            SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote.At()));
            LVITEMW answer{};
            remote.Read(&answer, sizeof answer);
            std::wstring text(kTextRoom, L'\0');
            remote.Read(text.data(), kTextRoom * sizeof(wchar_t), sizeof(LVITEMW));
            text.resize(wcsnlen(text.c_str(), kTextRoom));
            if (c == 0) {
                indent = answer.iIndent;
                image = answer.iImage;
            }
            cells += std::string(cells.empty() ? "" : ", ") + helpers::Quote(text);
        }
        out += std::string(out.empty() ? "" : ", ") + "{\"indent\": " + std::to_string(indent) +
               ", \"image\": " + std::to_string(image) + ", \"cells\": [" + cells + "]}";
    }
    return "[" + out + "]";
}

}  // namespace

int main() {
    const HWND popup = FindWindowW(L"#32768", nullptr);
    const std::string menu = popup && IsWindowVisible(popup) ? "true" : "false";
    TFound found{helpers::Argument(1)};
    EnumWindows(Find, reinterpret_cast<LPARAM>(&found));
    if (!found.Window) {
        helpers::Print("{\"window\": null, \"popup_menu\": " + menu + "}");
        return 0;
    }
    DWORD pid = 0;
    GetWindowThreadProcessId(found.Window, &pid);
    const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    RECT frame{}, client{};
    GetWindowRect(found.Window, &frame);
    GetClientRect(found.Window, &client);
    std::string lists, widths, parts, label = "\"\"";
    for (HWND child = GetWindow(found.Window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const std::wstring cls = helpers::ClassOf(child);
        RECT r{};
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, found.Window, reinterpret_cast<POINT*>(&r), 2);
        parts += std::string(parts.empty() ? "" : ", ") + "{\"class\": " + helpers::Quote(cls) + ", \"rect\": " + Rect(r) +
                 "}";
        if (_wcsicmp(cls.c_str(), WC_LISTVIEWW) == 0) {
            lists += std::string(lists.empty() ? "" : ", ") + Rows(child, process);
            widths += std::string(widths.empty() ? "" : ", ") + Widths(child);
        } else if (_wcsicmp(cls.c_str(), L"Static") == 0) {
            label = helpers::Quote(helpers::WindowText(child));
        }
    }
    CloseHandle(process);
    helpers::Print("{\"window\": {\"title\": " + helpers::Quote(helpers::WindowText(found.Window)) +
                   ", \"visible\": " + (IsWindowVisible(found.Window) ? "true" : "false") + ", \"frame\": [" +
                   std::to_string(frame.left) + ", " + std::to_string(frame.top) + ", " +
                   std::to_string(frame.right - frame.left) + ", " + std::to_string(frame.bottom - frame.top) +
                   "], \"client\": [" + std::to_string(client.right) + ", " + std::to_string(client.bottom) +
                   "], \"parts\": [" + parts + "], \"label\": " + label + ", \"lists\": [" + lists +
                   "], \"widths\": [" + widths + "]}, \"popup_menu\": " + menu + "}");
    return 0;
}
