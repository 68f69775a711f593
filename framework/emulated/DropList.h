#pragma once
// The shell's drop handles for window systems that have none: a drop handle is a list of
// paths that the backend made from what was dropped, released by DragFinish.
#include <string>
#include <vector>

#include "../ShellDrop.h"

namespace sondrel::emulated {

// A new drop handle holding Paths (narrow), in the order given.
HDROP NewDrop(std::vector<std::string> Paths);

// Whether DragAcceptFiles asked for drops on Window, and the last answer it gave.
bool AcceptsDrops(HWND Window);

}  // namespace sondrel::emulated
