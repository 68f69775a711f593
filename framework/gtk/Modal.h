#pragma once
// Modal dialogs. While one runs, the form below it neither closes nor takes drops, as a
// Windows window that a modal dialog has disabled.
#include "framework/gtk/GtkHeaders.h"

namespace sondrel::gtk {

// Runs Dialog to its response (gtk_dialog_run) and returns it.
gint RunModal(GtkDialog* Dialog);
bool ModalRunning();

}  // namespace sondrel::gtk
