// The open-file and save-file dialogs: GTK's file chooser, with the dialog's filter.
#include "framework/Dialogs.h"
#include "framework/gtk/FileFilter.h"
#include "framework/gtk/GtkForm.h"
#include "framework/gtk/Modal.h"
#include "framework/gtk/TextCodec.h"

namespace sondrel::backend {

namespace {

// GTK's own words, in the user's language.
const char* GtkText(const char* text) { return g_dgettext("gtk30", text); }

void AddFilters(GtkFileChooser* chooser, const std::string& filter) {
    for (const gtk::TFileType& type : gtk::ParseFilter(gtk::NarrowToUtf8(filter))) {
        GtkFileFilter* files = gtk_file_filter_new();
        gtk_file_filter_set_name(files, type.Description.c_str());
        for (const std::string& pattern : type.Patterns)
            gtk_file_filter_add_pattern(files, gtk::WindowsGlob(pattern).c_str());
        gtk_file_chooser_add_filter(chooser, files);  // the chooser takes it
    }
}

}  // namespace

bool ExecuteOpenDialog(const TOpenDialog& Dialog, TWindowHandle Owner, std::string& FileName) {
    GtkWidget* dialog = gtk_file_chooser_dialog_new(GtkText("Open"), gtk::GtkWindowOf(Owner),
                                                    GTK_FILE_CHOOSER_ACTION_OPEN, GtkText("_Cancel"),
                                                    GTK_RESPONSE_CANCEL, GtkText("_Open"), GTK_RESPONSE_ACCEPT,
                                                    nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    AddFilters(chooser, Dialog.Filter());
    // Opens on the file chosen last, in its folder; the first time, in the current folder.
    // Paths are the file system's bytes, as GTK takes them.
    if (!Dialog.FileName().empty()) {
        gtk_file_chooser_set_filename(chooser, Dialog.FileName().c_str());
    } else {
        gchar* current = g_get_current_dir();
        gtk_file_chooser_set_current_folder(chooser, current);
        g_free(current);
    }
    const bool chosen = gtk::RunModal(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT;
    if (chosen) {
        gchar* name = gtk_file_chooser_get_filename(chooser);
        if (name) FileName = name;
        g_free(name);
    }
    gtk_widget_destroy(dialog);
    return chosen && !FileName.empty();
}

bool ExecuteSaveDialog(const TSaveDialog& Dialog, TWindowHandle Owner, std::string& FileName, bool& Replace) {
    GtkWidget* dialog = gtk_file_chooser_dialog_new(GtkText("Save"), gtk::GtkWindowOf(Owner),
                                                    GTK_FILE_CHOOSER_ACTION_SAVE, GtkText("_Cancel"),
                                                    GTK_RESPONSE_CANCEL, GtkText("_Save"), GTK_RESPONSE_ACCEPT,
                                                    nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    // A name that exists is asked about here, and chosen only when the user says to replace it.
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    AddFilters(chooser, Dialog.Filter());
    // The proposed file's folder, and its name in the name box (a name is UTF-8 there).
    gchar* folder = g_path_get_dirname(Dialog.FileName().c_str());
    gchar* name = g_path_get_basename(Dialog.FileName().c_str());
    gchar* shownName = g_filename_display_name(name);
    gtk_file_chooser_set_current_folder(chooser, folder);
    gtk_file_chooser_set_current_name(chooser, shownName);
    g_free(shownName);
    g_free(name);
    g_free(folder);
    const bool chosen = gtk::RunModal(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT;
    if (chosen) {
        gchar* path = gtk_file_chooser_get_filename(chooser);
        if (path) {
            FileName = path;
            Replace = g_file_test(path, G_FILE_TEST_EXISTS);
        }
        g_free(path);
    }
    gtk_widget_destroy(dialog);
    return chosen && !FileName.empty();
}

}  // namespace sondrel::backend
