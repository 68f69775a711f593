#pragma once
// GTK, from one place. The build takes its headers as system headers, so that the C-style
// casts inside its macros do not trip our warnings.
#include <gtk/gtk.h>
