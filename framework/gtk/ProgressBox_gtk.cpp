// Work off the main loop, and the modal box that shows how far it has got: the file's
// name, a bar with the percentage, and Cancel.
#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "framework/Backend.h"
#include "framework/Forms.h"
#include "framework/gtk/GtkForm.h"
#include "framework/gtk/TextCodec.h"
#include "framework/gtk/WidgetRef.h"

namespace sondrel::gtk {

namespace {

// The box while it is up. Cancel, Esc and the window manager's close all press Cancel.
struct TProgressWindow {
    // The constructor builds and shows the whole box at once, with Cancel holding the focus.
    explicit TProgressWindow(const backend::TProgressView& View);
    void Show(double Fraction);

    TWidgetRef Window{gtk_window_new(GTK_WINDOW_TOPLEVEL)};
    GtkWidget* Bar = nullptr;
    // Set by Cancel, by Esc or by the window manager's close. RunProgressLoop checks it after each
    // turn of the main loop.
    bool CancelPressed = false;
};

extern "C" {
static void cancel_clicked_cb(GtkButton*, gpointer box) { static_cast<TProgressWindow*>(box)->CancelPressed = true; }
static gboolean progress_key_cb(GtkWidget*, GdkEventKey* key, gpointer box) {
    if (key->keyval != GDK_KEY_Escape) return FALSE;
    static_cast<TProgressWindow*>(box)->CancelPressed = true;
    // Returning TRUE stops Esc here, so no other key handler sees it.
    return TRUE;
}
static gboolean progress_delete_cb(GtkWidget*, GdkEvent*, gpointer box) {
    static_cast<TProgressWindow*>(box)->CancelPressed = true;
    return TRUE;  // the loop closes it
}
// Wakes the loop now and then, so that the bar moves.
static gboolean progress_tick_cb(gpointer) { return G_SOURCE_CONTINUE; }
}

TProgressWindow::TProgressWindow(const backend::TProgressView& View) {
    GtkWindow* window = GTK_WINDOW(Window.get());
    gtk_window_set_title(window, View.Caption.c_str());
    // The box stays above the form and is centred on it. GtkWindowOf gives null when the form has
    // no window left, and then the box has no parent.
    gtk_window_set_transient_for(window, GtkWindowOf(View.Form.Handle()));
    gtk_window_set_modal(window, TRUE);
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER_ON_PARENT);
    gtk_window_set_resizable(window, FALSE);
    gtk_window_set_skip_taskbar_hint(window, TRUE);
    SetAccessibleId(Window.get(), "ProgressBox");
    atk_object_set_role(gtk_widget_get_accessible(Window.get()), ATK_ROLE_DIALOG);

    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
    gtk_container_set_border_width(GTK_CONTAINER(column), 12);
    GtkWidget* name = gtk_label_new(NarrowToUtf8(View.Text).c_str());
    gtk_label_set_xalign(GTK_LABEL(name), 0);
    // Middle ellipsizing keeps both the start of a long path and its file name. The label asks for
    // 36 characters and takes no more than 48.
    gtk_label_set_ellipsize(GTK_LABEL(name), PANGO_ELLIPSIZE_MIDDLE);
    gtk_label_set_max_width_chars(GTK_LABEL(name), 48);
    gtk_label_set_width_chars(GTK_LABEL(name), 36);
    Bar = gtk_progress_bar_new();
    gtk_progress_bar_set_show_text(GTK_PROGRESS_BAR(Bar), TRUE);
    SetAccessibleId(Bar, "ProgressBar");
    GtkWidget* buttons = gtk_button_box_new(GTK_ORIENTATION_HORIZONTAL);
    gtk_button_box_set_layout(GTK_BUTTON_BOX(buttons), GTK_BUTTONBOX_END);
    GtkWidget* cancel = gtk_button_new_with_label(View.CancelCaption.c_str());
    gtk_container_add(GTK_CONTAINER(buttons), cancel);
    gtk_container_add(GTK_CONTAINER(column), name);
    gtk_container_add(GTK_CONTAINER(column), Bar);
    gtk_container_add(GTK_CONTAINER(column), buttons);
    gtk_container_add(GTK_CONTAINER(window), column);

    g_signal_connect(cancel, "clicked", G_CALLBACK(cancel_clicked_cb), this);
    g_signal_connect(Window.get(), "key-press-event", G_CALLBACK(progress_key_cb), this);
    g_signal_connect(Window.get(), "delete-event", G_CALLBACK(progress_delete_cb), this);
    // The bar reads "0 %" before the box first appears.
    Show(0);
    gtk_widget_show_all(Window.get());
    gtk_widget_grab_focus(cancel);
}

void TProgressWindow::Show(double Fraction) {
    // Values outside the range are clamped, so 1.2 shows as 100 %.
    Fraction = std::fmin(1.0, std::fmax(0.0, Fraction));
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(Bar), Fraction);
    // Whole percents, rounded down: 100 % only once everything is searched.
    const std::string percent = std::to_string(static_cast<int>(std::floor(Fraction * 100))) + " %";
    gtk_progress_bar_set_text(GTK_PROGRESS_BAR(Bar), percent.c_str());
}

}  // namespace

}  // namespace sondrel::gtk

namespace sondrel::backend {

// Spins the main loop itself until View.Finished. The box appears only after View.Delay, and only
// if the work is not cancelled by then. The blocking iteration waits for an event, and the 50 ms
// tick, or WakeMessageLoop, makes sure it returns so the bar and Finished are checked again.
void RunProgressLoop(const TProgressView& View) {
    const auto start = std::chrono::steady_clock::now();
    const guint tick = g_timeout_add(50, gtk::progress_tick_cb, nullptr);
    std::unique_ptr<gtk::TProgressWindow> box;
    bool cancelled = false;
    while (!View.Finished()) {
        // Once cancelled, the box never comes back, even while the work runs on to its next piece.
        if (!box && !cancelled && std::chrono::steady_clock::now() - start >= View.Delay)
            box = std::make_unique<gtk::TProgressWindow>(View);
        if (box) box->Show(View.Fraction());
        g_main_context_iteration(nullptr, TRUE);
        if (box && box->CancelPressed) {  // closed at once; the work ends at its next piece
            box.reset();
            cancelled = true;
            // View.Cancel is called only once, because box is null from then on.
            View.Cancel();
        }
    }
    // The tick timer is removed only after the work has finished, cancelled or not.
    g_source_remove(tick);
}

// Wakes a blocking g_main_context_iteration so RunProgressLoop looks at View.Finished again at
// once.
void WakeMessageLoop() { g_main_context_wakeup(nullptr); }

}  // namespace sondrel::backend
