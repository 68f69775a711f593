#pragma once
// The portable layer names windows and drops by opaque handles (ShellDrop.h); on Windows
// they are the system's own, and these say so in one place.
#include "framework/ShellDrop.h"

#include <windows.h>
#include <shellapi.h>

namespace sondrel::win32 {

inline ::HWND Native(sondrel::TWindowHandle Window) { return reinterpret_cast<::HWND>(Window); }
inline sondrel::TWindowHandle Portable(::HWND Window) { return reinterpret_cast<sondrel::TWindowHandle>(Window); }
inline ::HDROP Native(sondrel::TDropHandle Drop) { return reinterpret_cast<::HDROP>(Drop); }

}  // namespace sondrel::win32
