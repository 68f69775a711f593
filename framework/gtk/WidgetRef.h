#pragma once
// A widget held by a reference of ours. Shared by the backend's sources only.
#include "framework/gtk/GtkHeaders.h"

namespace sondrel::gtk {

// Holds its own reference to a widget, so that the wrapper may outlive the window that GTK
// destroys on close; destroying the holder destroys the widget (again, if GTK did already,
// which does no harm) and lets it go. A constructor that fails half way thus leaves no
// widget behind.
class TWidgetRef {
public:
    explicit TWidgetRef(GtkWidget* widget) : Widget_(GTK_WIDGET(g_object_ref_sink(widget))) {}
    ~TWidgetRef() {
        gtk_widget_destroy(Widget_);
        g_object_unref(Widget_);
    }
    TWidgetRef(const TWidgetRef&) = delete;
    TWidgetRef& operator=(const TWidgetRef&) = delete;
    GtkWidget* get() const { return Widget_; }

private:
    GtkWidget* Widget_;
};

}  // namespace sondrel::gtk
