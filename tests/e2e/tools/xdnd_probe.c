/* xdnd_probe: a GTK 3 drop target for checking xdnd_drop. It shows one window titled
 * "xdnd probe", prints each URI of the first text/uri-list drop on its own line, and quits.
 * With --refuse it accepts only a type nobody sends, so every drop is refused. */
#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>

/* Quitting from an idle callback lets GTK send XdndFinished first; the flush makes sure it
 * leaves before the process does. */
static gboolean quit_cb(gpointer user_data)
{
    (void)user_data;
    gdk_display_flush(gdk_display_get_default());
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

static void drag_data_received_cb(GtkWidget *widget, GdkDragContext *context, gint x, gint y, GtkSelectionData *data,
                                  guint info, guint time, gpointer user_data)
{
    (void)widget, (void)context, (void)x, (void)y, (void)info, (void)time, (void)user_data;
    gchar **uris = gtk_selection_data_get_uris(data);
    for (gchar **uri = uris; uri != NULL && *uri != NULL; ++uri)
        printf("%s\n", *uri);
    fflush(stdout);
    g_strfreev(uris);
    g_idle_add(quit_cb, NULL);
}

int main(int argc, char **argv)
{
    gtk_init(&argc, &argv);
    const gboolean refuse = argc > 1 && strcmp(argv[1], "--refuse") == 0;

    GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "xdnd probe");
    gtk_window_set_default_size(GTK_WINDOW(window), 300, 200);
    GtkTargetEntry targets[] = {
        { refuse ? "application/x-xdnd-probe-nothing" : "text/uri-list", 0, 0 },
    };
    gtk_drag_dest_set(window, GTK_DEST_DEFAULT_ALL, targets, G_N_ELEMENTS(targets), GDK_ACTION_COPY);
    g_signal_connect(window, "drag-data-received", G_CALLBACK(drag_data_received_cb), NULL);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
