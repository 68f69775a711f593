/*
 * Builds a message box by hand: a GtkDialog with OK, or No and Yes, and a row holding the theme's
 * icon at the top left with the label beside it. RunModal runs it, then it is destroyed, and the
 * caller learns whether the first button answered. The dialog is modal, and goes with its owner if
 * the owner goes first.
 */
#include "framework/gtk/IconBox.h"

#include "framework/gtk/GtkForm.h"
#include "framework/gtk/Modal.h"

namespace sondrel::gtk {

bool RunIconBox(TWindowHandle Owner, const TIconBox& Box) {
    const auto flags = static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT);
    GtkWidget* dialog = Box.YesNo ? gtk_dialog_new_with_buttons(Box.Title.c_str(), GtkWindowOf(Owner), flags,
                                                                g_dgettext("gtk30", "_No"), GTK_RESPONSE_NO,
                                                                g_dgettext("gtk30", "_Yes"), GTK_RESPONSE_YES, nullptr)
                                  : gtk_dialog_new_with_buttons(Box.Title.c_str(), GtkWindowOf(Owner), flags,
                                                                g_dgettext("gtk30", "_OK"), GTK_RESPONSE_OK, nullptr);
    gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
    // It is kept off the taskbar only when an owner window is there to stand for it; a box with no
    // owner keeps its own entry.
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(dialog), GtkWindowOf(Owner) != nullptr);
    // Assistive technologies announce it as an alert rather than a plain dialog.
    atk_object_set_role(gtk_widget_get_accessible(dialog), ATK_ROLE_ALERT);

    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
    gtk_container_set_border_width(GTK_CONTAINER(row), 12);
    GtkWidget* icon = gtk_image_new_from_icon_name(Box.IconName, GTK_ICON_SIZE_DIALOG);
    gtk_widget_set_valign(icon, GTK_ALIGN_START);
    atk_object_set_name(gtk_widget_get_accessible(icon), Box.IconDescription);
    GtkWidget* text = gtk_label_new(Box.Text.c_str());
    if (Box.Wrapped) {
        gtk_label_set_line_wrap(GTK_LABEL(text), TRUE);
        gtk_label_set_line_wrap_mode(GTK_LABEL(text), PANGO_WRAP_WORD_CHAR);
        // Wrapped text is held to about 60 characters wide. Word-char wrapping breaks inside a
        // word only when that word alone is too long.
        gtk_label_set_max_width_chars(GTK_LABEL(text), 60);
        gtk_label_set_selectable(GTK_LABEL(text), TRUE);
    }
    gtk_label_set_xalign(GTK_LABEL(text), 0);
    gtk_container_add(GTK_CONTAINER(row), icon);
    gtk_container_add(GTK_CONTAINER(row), text);
    gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), row);
    gtk_widget_show_all(row);
    // OK (Yes) has the focus, so Return answers the box, and the text is not shown selected.
    const gint first = Box.YesNo ? GTK_RESPONSE_YES : GTK_RESPONSE_OK;
    gtk_widget_grab_focus(gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), first));

    // No, or a close from the window manager, gives a response other than first, so either one
    // reads as false.
    const gint response = RunModal(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    return response == first;
}

}  // namespace sondrel::gtk
