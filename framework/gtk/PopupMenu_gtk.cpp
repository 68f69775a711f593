/*
 * Turns a TPopupMenu into a GtkMenu and turns GTK key presses into TShortCut values. Each
 * GtkMenuItem carries its TMenuItem twice: as the "activate" handler's data, which runs Click, and
 * under kItemKey, which ShowEnabledItems reads to grey items. The shortcut on an item is only
 * displayed; ShortCutOf is the function that maps actual presses.
 */
#include "framework/Forms.h"
#include "framework/gtk/PopupMenu.h"

namespace sondrel::gtk {

namespace {
// Each GtkMenuItem's TMenuItem.
constexpr char kItemKey[] = "sondrel-menu-item";

extern "C" {
// "activate": the item was chosen, by the pointer or the keyboard.
static void activate_cb(GtkMenuItem*, gpointer item) {
    auto* chosen = static_cast<TMenuItem*>(item);
    // The click runs through Application->Guard with the item as its first argument.
    Application->Guard(chosen, [chosen] { chosen->Click(); });
}
}
}  // namespace

TShortCut ShortCutOf(guint KeyVal, GdkModifierType State) {
    const guint key = gdk_keyval_to_upper(KeyVal);
    // Ctrl+a becomes 'A' here and goes on. F1, or a punctuation key, gives 0 at once.
    if (!((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))) return 0;
    // The default mask keeps Shift, Control, Alt and the like, and drops lock states such as Caps
    // Lock, so those do not spoil a match.
    const guint mods = State & gtk_accelerator_get_default_mod_mask();
    TShortCut shortcut = static_cast<TShortCut>(key);
    if (mods & GDK_CONTROL_MASK) shortcut |= scCtrl;
    if (mods & GDK_SHIFT_MASK) shortcut |= scShift;
    if (mods & GDK_MOD1_MASK) shortcut |= scAlt;
    // Shift alone never makes a shortcut: Shift+A gives 0, while Ctrl+Shift+A keeps both flags.
    return (shortcut & (scCtrl | scAlt)) ? shortcut : 0;
}

GtkWidget* NewGtkMenu(TPopupMenu& Menu) {
    GtkWidget* menu = gtk_menu_new();
    for (TMenuItem* item : Menu.Items()) {
        GtkWidget* shown = gtk_menu_item_new_with_label(item->Caption().c_str());
        if (const TShortCut keys = item->ShortCut()) {
            guint mods = 0;
            if (keys & scCtrl) mods |= GDK_CONTROL_MASK;
            if (keys & scShift) mods |= GDK_SHIFT_MASK;
            if (keys & scAlt) mods |= GDK_MOD1_MASK;
            // Shown only: the form takes the keys itself (TForm::IsShortCut).
            gtk_accel_label_set_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(shown))),
                                      gdk_keyval_to_lower(keys & 0xFF), static_cast<GdkModifierType>(mods));
        }
        g_signal_connect(shown, "activate", G_CALLBACK(activate_cb), item);
        g_object_set_data(G_OBJECT(shown), kItemKey, item);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), shown);
    }
    gtk_widget_show_all(menu);
    return menu;
}

void ShowEnabledItems(GtkWidget* Menu) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(Menu));
    for (GList* child = children; child; child = child->next) {
        const auto* item = static_cast<const TMenuItem*>(g_object_get_data(G_OBJECT(child->data), kItemKey));
        // Children with no TMenuItem attached are left as they are.
        if (item) gtk_widget_set_sensitive(GTK_WIDGET(child->data), item->Enabled() ? TRUE : FALSE);
    }
    g_list_free(children);
}

}  // namespace sondrel::gtk
