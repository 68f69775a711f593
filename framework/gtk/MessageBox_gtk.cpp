// The information box (About): laid out as the error box is, with the information icon.
#include "framework/Backend.h"
#include "framework/gtk/GtkForm.h"
#include "framework/gtk/Modal.h"

namespace sondrel::backend {

void ShowMessageBox(TWindowHandle Owner, const std::string& Title, const std::string& Text) {
    GtkWidget* dialog =
        gtk_dialog_new_with_buttons(Title.c_str(), gtk::GtkWindowOf(Owner),
                                    static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                    g_dgettext("gtk30", "_OK"), GTK_RESPONSE_OK, nullptr);
    gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(dialog), gtk::GtkWindowOf(Owner) != nullptr);
    atk_object_set_role(gtk_widget_get_accessible(dialog), ATK_ROLE_ALERT);

    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
    gtk_container_set_border_width(GTK_CONTAINER(row), 12);
    GtkWidget* icon = gtk_image_new_from_icon_name("dialog-information", GTK_ICON_SIZE_DIALOG);
    gtk_widget_set_valign(icon, GTK_ALIGN_START);
    atk_object_set_name(gtk_widget_get_accessible(icon), "Information");
    GtkWidget* text = gtk_label_new(Text.c_str());
    gtk_label_set_xalign(GTK_LABEL(text), 0);
    gtk_container_add(GTK_CONTAINER(row), icon);
    gtk_container_add(GTK_CONTAINER(row), text);
    gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), row);
    gtk_widget_show_all(row);
    gtk_widget_grab_focus(gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK));

    gtk::RunModal(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
}

}  // namespace sondrel::backend
