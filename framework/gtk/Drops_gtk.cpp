// Drops over XDND, delivered as the shell's WM_DROPFILES.
#include <string>
#include <vector>

#include "framework/Backend.h"
#include "framework/Forms.h"
#include "framework/Messages.h"
#include "framework/gtk/Drops.h"
#include "framework/gtk/GtkForm.h"
#include "framework/gtk/Modal.h"
#include "framework/gtk/UriList.h"

namespace sondrel::gtk {

namespace {

constexpr char kUriList[] = "text/uri-list";

// text/uri-list when the source offers it. A text view adds its own text targets to its drop
// site's list; those are not ours to take.
GdkAtom UriListTarget(GtkWidget* widget, GdkDragContext* context) {
    GtkTargetList* uris = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add_uri_targets(uris, 0);
    const GdkAtom target = gtk_drag_dest_find_target(widget, context, uris);
    gtk_target_list_unref(uris);
    return target;
}

// Whether the window takes this drag: the form asked for drops, no modal dialog disables
// it, it reads no file now, and the source offers a list of URIs to copy.
bool Takes(TGtkFormWindow& window, GtkWidget* widget, GdkDragContext* context) {
    return emulated::AcceptsDrops(window.Handle()) && !ModalRunning() && !window.Form().Busy() &&
           (gdk_drag_context_get_actions(context) & GDK_ACTION_COPY) && UriListTarget(widget, context) != GDK_NONE;
}

void Deliver(TForm& form, std::vector<std::string> paths) {
    if (form.Busy()) return;  // it began reading another file after this drag was taken
    TMessage message;
    message.Msg = WM_DROPFILES;
    message.WParam = reinterpret_cast<std::uintptr_t>(emulated::NewDrop(std::move(paths)));
    Application->Guard(&form, [&] { form.Dispatch(message); });
}

}  // namespace

extern "C" {
static gboolean drag_motion_cb(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time, gpointer window) {
    const bool takes = Takes(*static_cast<TGtkFormWindow*>(window), widget, context);
    gdk_drag_status(context, takes ? GDK_ACTION_COPY : static_cast<GdkDragAction>(0), time);
    return TRUE;
}

static gboolean drag_drop_cb(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time, gpointer window) {
    if (Takes(*static_cast<TGtkFormWindow*>(window), widget, context))
        gtk_drag_get_data(widget, context, UriListTarget(widget, context), time);
    else gtk_drag_finish(context, FALSE, FALSE, time);
    return TRUE;
}

static void drag_data_received_cb(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint,
                                  guint time, gpointer window) {
    // The list is ours: an edit box or a text view must not insert it as text as well.
    g_signal_stop_emission_by_name(widget, "drag-data-received");
    const guchar* bytes = gtk_selection_data_get_data(data);
    const gint length = gtk_selection_data_get_length(data);
    std::vector<std::string> paths;
    if (bytes && length > 0)
        paths = LocalPathsOfUriList(
            std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length)));
    // Taken whatever it holds: what is not a local file is left out, as Windows leaves it
    // out, and a drop of none of them changes nothing.
    gtk_drag_finish(context, TRUE, FALSE, time);
    if (paths.empty()) return;
    // The shell posts WM_DROPFILES: the drag is over before the form sees the files, and a
    // long analysis cannot hold the drag source.
    auto& form = static_cast<TGtkFormWindow*>(window)->Form();
    static_cast<TGtkFormWindow*>(window)->Later(
        [&form, paths = std::move(paths)]() mutable { Deliver(form, std::move(paths)); });
}
}

void TakeDrops(TGtkFormWindow& Window, GtkWidget* Widget) {
    const GtkTargetEntry targets[] = {{const_cast<gchar*>(kUriList), 0, 0}};
    // No default handling: whether a drag is taken depends on DragAcceptFiles, asked each
    // time. An edit box's or a text view's own drop site is replaced, and with it their
    // handling of text drops: our handlers run first and end each drag event.
    gtk_drag_dest_set(Widget, static_cast<GtkDestDefaults>(0), targets, 1, GDK_ACTION_COPY);
    g_signal_connect(Widget, "drag-motion", G_CALLBACK(drag_motion_cb), &Window);
    g_signal_connect(Widget, "drag-drop", G_CALLBACK(drag_drop_cb), &Window);
    g_signal_connect(Widget, "drag-data-received", G_CALLBACK(drag_data_received_cb), &Window);
}

}  // namespace sondrel::gtk
