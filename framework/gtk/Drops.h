#pragma once
// Files dropped on a form over XDND, handed to the form as the shell hands them over.
#include "framework/gtk/GtkHeaders.h"

namespace sondrel::gtk {

class TGtkFormWindow;

// Makes Widget (the window, an edit box or a text view in it) a drop target for
// text/uri-list. A drop is taken only while the form has asked for drops (DragAcceptFiles)
// and no modal dialog runs; its local files then reach the form's Dispatch as WM_DROPFILES,
// inside Application->Guard. Text dropped on an edit box or a text view is refused, so that
// a file manager's drag, which offers the files' names as text too, brings files.
void TakeDrops(TGtkFormWindow& Window, GtkWidget* Widget);

}  // namespace sondrel::gtk
