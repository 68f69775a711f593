// The clipboard: the CLIPBOARD selection, offered as text in every form GTK knows.
#include "framework/Clipboard.h"
#include "framework/gtk/GtkHeaders.h"
#include "framework/gtk/TextCodec.h"

namespace sondrel::backend {

namespace {

extern "C" {
// Another program asks for the text.
static void get_text_cb(GtkClipboard*, GtkSelectionData* selection, guint, gpointer text) {
    const auto* utf8 = static_cast<const std::string*>(text);
    gtk_selection_data_set_text(selection, utf8->c_str(), static_cast<gint>(utf8->size()));
}
// Someone else owns the clipboard now.
static void clear_text_cb(GtkClipboard*, gpointer text) { delete static_cast<std::string*>(text); }
}

}  // namespace

void SetClipboardText(const std::string& Text) {
    // CR LF stays as it is: the text is the report box's, byte for byte, in UTF-8.
    auto* utf8 = new std::string(gtk::NarrowToUtf8(Text));
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add_text_targets(list, 0);
    gint count = 0;
    GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
    const bool owned = gtk_clipboard_set_with_data(clipboard, targets, static_cast<guint>(count), get_text_cb,
                                                   clear_text_cb, utf8);
    gtk_target_table_free(targets, count);
    gtk_target_list_unref(list);
    if (!owned) {
        delete utf8;
        throw EClipboardException("Cannot open clipboard: the display did not let this program own it");
    }
    gtk_clipboard_set_can_store(clipboard, nullptr, 0);
}

}  // namespace sondrel::backend
