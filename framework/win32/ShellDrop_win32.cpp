// On Windows the shell's own drop handles: these only forward to shell32.
#include "Handles.h"

namespace sondrel {

void DragAcceptFiles(HWND Window, bool Accept) { ::DragAcceptFiles(win32::Native(Window), Accept ? TRUE : FALSE); }

UINT DragQueryFileA(HDROP Drop, UINT Index, char* Buffer, UINT Size) {
    return ::DragQueryFileA(win32::Native(Drop), Index, Buffer, Size);
}

void DragFinish(HDROP Drop) { ::DragFinish(win32::Native(Drop)); }

}  // namespace sondrel
