#pragma once
// A popup menu as a GtkMenu, and the keys that choose its items.
#include "framework/Menus.h"
#include "framework/gtk/GtkHeaders.h"

namespace sondrel::gtk {

// A GtkMenu (floating) of Menu's items, each with its shortcut shown beside it; choosing
// one runs its Click through Application->Guard.
GtkWidget* NewGtkMenu(TPopupMenu& Menu);
// Greys the items of a menu from NewGtkMenu whose TMenuItem is not Enabled now, and ungreys
// the others: called as it opens.
void ShowEnabledItems(GtkWidget* Menu);

// A key press as a shortcut: 0 when it cannot be one (no letter or digit, or no modifier).
TShortCut ShortCutOf(guint KeyVal, GdkModifierType State);

}  // namespace sondrel::gtk
