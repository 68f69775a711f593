#include "DropList.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace sondrel {

struct TDropHandle {
    std::vector<std::string> Paths;
};

namespace {
std::set<HWND>& Accepting() {
    static std::set<HWND> windows;
    return windows;
}
}  // namespace

HDROP emulated::NewDrop(std::vector<std::string> Paths) { return new TDropHandle{std::move(Paths)}; }

bool emulated::AcceptsDrops(HWND Window) { return Accepting().count(Window) != 0; }

void DragAcceptFiles(HWND Window, bool Accept) {
    if (Accept) Accepting().insert(Window);
    else Accepting().erase(Window);
}

UINT DragQueryFileA(HDROP Drop, UINT Index, char* Buffer, UINT Size) {
    if (!Drop) return 0;
    if (Index == 0xFFFFFFFFu) return static_cast<UINT>(Drop->Paths.size());
    if (Index >= Drop->Paths.size()) return 0;
    const std::string& path = Drop->Paths[Index];
    if (!Buffer) return static_cast<UINT>(path.size());
    if (Size == 0) return 0;
    // As the shell does: what does not fit is cut, and the copy always ends with a NUL.
    const std::size_t copied = std::min<std::size_t>(path.size(), Size - 1);
    std::memcpy(Buffer, path.data(), copied);
    Buffer[copied] = '\0';
    return static_cast<UINT>(copied);
}

void DragFinish(HDROP Drop) { delete Drop; }

}  // namespace sondrel
