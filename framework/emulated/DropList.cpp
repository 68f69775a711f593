/*
 * Emulates the shell's drop handles. NewDrop allocates a list of paths on the heap and casts its
 * address to a TDropHandle, DragQueryFileA reads it back, and DragFinish deletes it. Windows that
 * accept drops are kept in one process-wide set.
 */
#include "framework/Backend.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace sondrel {

namespace {

// What a drop handle points at here.
struct TDropList {
    std::vector<std::string> Paths;
};

TDropList* List(TDropHandle Drop) { return reinterpret_cast<TDropList*>(Drop); }

std::set<TWindowHandle>& Accepting() {
    static std::set<TWindowHandle> windows;
    return windows;
}
}  // namespace

TDropHandle emulated::NewDrop(std::vector<std::string> Paths) {
    return reinterpret_cast<TDropHandle>(new TDropList{std::move(Paths)});
}

bool emulated::AcceptsDrops(TWindowHandle Window) { return Accepting().count(Window) != 0; }

void DragAcceptFiles(TWindowHandle Window, bool Accept) {
    if (Accept) Accepting().insert(Window);
    else Accepting().erase(Window);
}

// Worked: for "abcdef" with Size 4, "abc" and a NUL are written and 3 returned. A null handle, an
// index past the end or Size 0 gives 0 with nothing written.
UINT DragQueryFileA(TDropHandle Drop, UINT Index, char* Buffer, UINT Size) {
    const TDropList* list = List(Drop);
    if (!list) return 0;
    if (Index == 0xFFFFFFFFu) return static_cast<UINT>(list->Paths.size());
    if (Index >= list->Paths.size()) return 0;
    const std::string& path = list->Paths[Index];
    if (!Buffer) return static_cast<UINT>(path.size());
    if (Size == 0) return 0;
    // As the shell does: what does not fit is cut, and the copy always ends with a NUL.
    const std::size_t copied = std::min<std::size_t>(path.size(), Size - 1);
    std::memcpy(Buffer, path.data(), copied);
    Buffer[copied] = '\0';
    return static_cast<UINT>(copied);
}

void DragFinish(TDropHandle Drop) { delete List(Drop); }

}  // namespace sondrel
