// On Windows the shell's own drop handles: these only forward to shell32.
#include "framework/win32/Handles.h"

namespace sondrel {

void DragAcceptFiles(TWindowHandle Window, bool Accept) { ::DragAcceptFiles(win32::Native(Window), Accept ? TRUE : FALSE); }

UINT DragQueryFileA(TDropHandle Drop, UINT Index, char* Buffer, UINT Size) {
    return ::DragQueryFileA(win32::Native(Drop), Index, Buffer, Size);
}

void DragFinish(TDropHandle Drop) { ::DragFinish(win32::Native(Drop)); }

}  // namespace sondrel
