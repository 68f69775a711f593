#pragma once
// Files dropped on a window from the file manager, as the Windows shell hands them over:
// a window asks for drops with DragAcceptFiles, and then receives WM_DROPFILES with a drop
// handle from which DragQueryFileA copies each file's path; DragFinish releases it.
// On Windows these are the system's own; elsewhere the framework provides them.
#include <cstdint>

namespace sondrel {

using HWND = struct TWindowHandle*;  // a form's native window, opaque
using HDROP = struct TDropHandle*;   // one drop's list of files, opaque
using UINT = unsigned int;

constexpr UINT WM_DROPFILES = 0x0233;

void DragAcceptFiles(HWND Window, bool Accept);

// Index 0xFFFFFFFF: returns the number of files. Buffer null: returns the length of the
// index-th path in characters, without its NUL. Otherwise copies at most Size - 1
// characters and a NUL, and returns the number copied; 0 when there is no such file.
UINT DragQueryFileA(HDROP Drop, UINT Index, char* Buffer, UINT Size);

void DragFinish(HDROP Drop);

}  // namespace sondrel
