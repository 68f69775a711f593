#pragma once
// Files dropped on a window from the file manager, as the Windows shell hands them over:
// a window asks for drops with DragAcceptFiles, and then receives WM_DROPFILES with a drop
// handle from which DragQueryFileA copies each file's path; DragFinish releases it.
// On Windows these forward to the system's own; elsewhere the framework provides them.
//
// <windows.h> may be included before or after this header: the names here are the
// framework's own types, never the system's HWND and HDROP, and WM_DROPFILES, which the
// system defines as a macro, is declared with that macro set aside.
#include <cstdint>

namespace sondrel {

// A form's native window and one drop's list of files. Opaque: each backend casts them
// to what it made, so no two backends define the same type differently.
using TWindowHandle = struct TOpaqueWindow*;
using TDropHandle = struct TOpaqueDrop*;
using UINT = unsigned int;  // the very type <windows.h> names UINT, so both may be in scope

// The framework's own message numbers, from 0x8000 up; the Win32 backend maps the system's
// messages to them.
inline constexpr UINT kMsgDropFiles = 0x8001;

#pragma push_macro("WM_DROPFILES")
#undef WM_DROPFILES
inline constexpr UINT WM_DROPFILES = kMsgDropFiles;
#pragma pop_macro("WM_DROPFILES")

void DragAcceptFiles(TWindowHandle Window, bool Accept);

// Index 0xFFFFFFFF: returns the number of files. Buffer null: returns the length of the
// index-th path in characters, without its NUL. Otherwise copies at most Size - 1
// characters and a NUL, and returns the number copied; 0 when there is no such file.
UINT DragQueryFileA(TDropHandle Drop, UINT Index, char* Buffer, UINT Size);

void DragFinish(TDropHandle Drop);

}  // namespace sondrel
