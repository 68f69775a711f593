// A form's window: the toplevel, its style, its tab order and its closing.
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/Exceptions.h"
#include "framework/Forms.h"
#include "framework/Placement.h"
#include "framework/gtk/Drops.h"
#include "framework/gtk/FormCss.h"
#include "framework/gtk/GtkForm.h"
#include "framework/gtk/Modal.h"
#include "framework/gtk/PopupMenu.h"

namespace sondrel::gtk {

namespace {

// Screen pixels per design pixel: the screen's resolution over the design's.
double ScaleOf(const TForm& form) {
    const double screen = gdk_screen_get_resolution(gdk_screen_get_default());
    const int design = form.PixelsPerInch() > 0 ? form.PixelsPerInch() : 96;
    return (screen > 0 ? screen : 96.0) / design;
}

void AddStyleSheet(const std::string& css) {
    GtkCssProvider* provider = gtk_css_provider_new();
    GError* error = nullptr;
    if (!gtk_css_provider_load_from_data(provider, css.c_str(), -1, &error)) {
        const std::string reason = error->message;
        g_error_free(error);
        g_object_unref(provider);
        throw Exception("the window's style sheet cannot be read: " + reason);
    }
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);  // the screen keeps it
}

// Which colours the theme of Widget's screen asks for.
TSystemColors ThemeColors(GtkWidget* widget) {
    GtkStyleContext* style = gtk_widget_get_style_context(widget);
    GdkRGBA text{0, 0, 0, 1}, window{1, 1, 1, 1};
    if (!gtk_style_context_lookup_color(style, "theme_text_color", &text) ||
        !gtk_style_context_lookup_color(style, "theme_bg_color", &window))
        return TSystemColors::Windows;  // a theme that names no colours draws as Windows does
    return SystemColorsFor(text, window);
}

}  // namespace

extern "C" {
static void realize_cb(GtkWidget*, gpointer window) { static_cast<TGtkFormWindow*>(window)->Realized(); }
static gboolean delete_event_cb(GtkWidget*, GdkEvent*, gpointer window) {
    return !static_cast<TGtkFormWindow*>(window)->CloseRequested();
}
static gboolean map_event_cb(GtkWidget*, GdkEvent*, gpointer window) {
    static_cast<TGtkFormWindow*>(window)->Mapped();
    return FALSE;
}
static void destroy_cb(GtkWidget*, gpointer window) { static_cast<TGtkFormWindow*>(window)->Destroyed(); }
static gboolean focus_cb(GtkWidget*, GtkDirectionType direction, gpointer window) {
    return static_cast<TGtkFormWindow*>(window)->MoveFocus(direction);
}
// Before the focused control sees the key: a shortcut of the form's menu takes it.
static gboolean key_press_cb(GtkWidget*, GdkEventKey* key, gpointer window) {
    return static_cast<TGtkFormWindow*>(window)->KeyPressed(*key);
}
// A press that no control took: on the background or a label.
static gboolean button_press_cb(GtkWidget*, GdkEventButton* button, gpointer window) {
    return static_cast<TGtkFormWindow*>(window)->ButtonPressed(*button);
}
static void size_allocate_cb(GtkWidget*, GdkRectangle* allocation, gpointer window) {
    static_cast<TGtkFormWindow*>(window)->Allocated(allocation->width, allocation->height);
}
}

TGtkFormWindow::TGtkFormWindow(TForm& Form)
    : Form_(Form),
      Scale_(ScaleOf(Form)),
      Window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)),
      Fixed_(Form.BorderStyle() == TFormBorderStyle::bsSizeable ? gtk_layout_new(nullptr, nullptr) : gtk_fixed_new()),
      Sizeable_(Form.BorderStyle() == TFormBorderStyle::bsSizeable),
      Handle_(std::make_unique<TGtkWindowHandle>(TGtkWindowHandle{&Form, Window_.get()})) {
    GtkWidget* toplevel = Window_.get();
    const std::string name = Form.Name().empty() ? "SondrelForm" : Form.Name();
    gtk_widget_set_name(toplevel, name.c_str());
    SetAccessibleId(toplevel, name);
    AddStyleSheet(FormStyleSheet(name, Form.Font(), Form.Color(), Scale_, ThemeColors(toplevel)));

    GtkWindow* window = GTK_WINDOW(toplevel);
    gtk_window_set_title(window, Form.Caption().c_str());
    const bool sizeable = Form.BorderStyle() == TFormBorderStyle::bsSizeable;
    gtk_window_set_resizable(window, sizeable);
    gtk_window_set_decorated(window, Form.BorderStyle() != TFormBorderStyle::bsNone);
    if (sizeable) gtk_window_set_default_size(window, Scaled(Form.ClientWidth()), Scaled(Form.ClientHeight()));
    else gtk_widget_set_size_request(Fixed_.get(), Scaled(Form.ClientWidth()), Scaled(Form.ClientHeight()));
    if (Form.Position() == TPosition::poDesigned) gtk_window_move(window, Form.Bounds().Left, Form.Bounds().Top);
    else gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    gtk_container_add(GTK_CONTAINER(toplevel), Fixed_.get());

    // Last, once nothing can fail: a window destroyed by a constructor that failed must not
    // call back into it.
    g_signal_connect_after(Window_.get(), "realize", G_CALLBACK(realize_cb), this);
    g_signal_connect(Window_.get(), "map-event", G_CALLBACK(map_event_cb), this);
    g_signal_connect(Window_.get(), "delete-event", G_CALLBACK(delete_event_cb), this);
    g_signal_connect(Window_.get(), "destroy", G_CALLBACK(destroy_cb), this);
    g_signal_connect(Fixed_.get(), "focus", G_CALLBACK(focus_cb), this);
    g_signal_connect(Window_.get(), "key-press-event", G_CALLBACK(key_press_cb), this);
    gtk_widget_add_events(Window_.get(), GDK_BUTTON_PRESS_MASK);
    g_signal_connect(Window_.get(), "button-press-event", G_CALLBACK(button_press_cb), this);
    if (Sizeable_) {
        gtk_widget_add_events(Fixed_.get(), GDK_BUTTON_PRESS_MASK);
        g_signal_connect(Fixed_.get(), "button-press-event", G_CALLBACK(button_press_cb), this);
        g_signal_connect(Fixed_.get(), "size-allocate", G_CALLBACK(size_allocate_cb), this);
    }
    TakeDrops(*this, Window_.get());
}

TGtkFormWindow::~TGtkFormWindow() {
    CancelLater();
    if (Menu_) gtk_widget_destroy(Menu_);
    // The form is being destroyed and must hear nothing more, not even of the window's end.
    g_signal_handlers_disconnect_by_data(Window_.get(), this);
    g_signal_handlers_disconnect_by_data(Fixed_.get(), this);
}

void TGtkFormWindow::Show() {
    if (ShownOnce_) {
        gtk_window_present(GTK_WINDOW(Window_.get()));
        return;
    }
    ShownOnce_ = true;
    if (GtkWindow* other = GtkWindowOf(Beside_); other && gtk_widget_get_window(GTK_WIDGET(other))) {
        // Beside the other window's frame where the work area has room, else where it covers
        // the least of it; this window's frame is taken to be as thick as the other's.
        GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(other));
        GdkRectangle frame, work;
        gdk_window_get_frame_extents(gdk, &frame);
        gdk_monitor_get_workarea(gdk_display_get_monitor_at_window(gdk_window_get_display(gdk), gdk), &work);
        const TBounds size{0, 0, Scaled(Form_.ClientWidth()) + frame.width - gdk_window_get_width(gdk),
                           Scaled(Form_.ClientHeight()) + frame.height - gdk_window_get_height(gdk)};
        const TPoint at = WhereBeside(TBounds{frame.x, frame.y, frame.width, frame.height}, size,
                                      TBounds{work.x, work.y, work.width, work.height}, 8);
        gtk_window_move(GTK_WINDOW(Window_.get()), at.X, at.Y);
    }
    gtk_widget_show_all(Window_.get());
}

void TGtkFormWindow::Hide() { gtk_widget_hide(Window_.get()); }
void TGtkFormWindow::Close() {
    if (!IsClosed()) gtk_window_close(GTK_WINDOW(Window_.get()));  // from an idle source, as the window manager's
}
bool TGtkFormWindow::Visible() const { return !IsClosed() && gtk_widget_get_visible(Window_.get()); }
void TGtkFormWindow::SetCaption(const std::string& Caption) {
    gtk_window_set_title(GTK_WINDOW(Window_.get()), Caption.c_str());
}
void TGtkFormWindow::PlaceBeside(TWindowHandle Other) {
    if (!ShownOnce_) Beside_ = Other;
}

void TGtkFormWindow::SetPopupMenu(TPopupMenu* Menu) {
    if (Menu_) gtk_widget_destroy(Menu_);
    Menu_ = nullptr;
    if (!Menu) return;
    Menu_ = NewGtkMenu(*Menu);
    gtk_menu_attach_to_widget(GTK_MENU(Menu_), Window_.get(), nullptr);
}

bool TGtkFormWindow::KeyPressed(const GdkEventKey& Key) {
    const TShortCut keys = ShortCutOf(Key.keyval, static_cast<GdkModifierType>(Key.state));
    return keys != 0 && !ModalRunning() && Form_.IsShortCut(keys);
}

bool TGtkFormWindow::ButtonPressed(GdkEventButton& Button) {
    if (!Menu_ || Button.type != GDK_BUTTON_PRESS || Button.button != GDK_BUTTON_SECONDARY) return false;
    // The edit boxes, the report box and the buttons have windows of their own; a press on
    // the background or a label comes from the form's.
    GtkWidget* target = gtk_get_event_widget(reinterpret_cast<GdkEvent*>(&Button));
    if (target != Window_.get() && target != Fixed_.get()) return false;
    if (Form_.Busy()) return true;  // no menu while a file is read
    ShowEnabledItems(Menu_);
    gtk_menu_popup_at_pointer(GTK_MENU(Menu_), reinterpret_cast<GdkEvent*>(&Button));
    return true;
}

// A sizeable form's layout got its new size: the anchored controls follow. The layout placed
// them before this handler ran, where they stood at the old size, and a move made now would
// wait for the next allocation: the layout places them again at once.
void TGtkFormWindow::Allocated(int Width, int Height) {
    Form_.Resize(static_cast<int>(std::lround(Width / Scale_)), static_cast<int>(std::lround(Height / Scale_)));
    GtkAllocation allocation;
    gtk_widget_get_allocation(Fixed_.get(), &allocation);
    GTK_WIDGET_GET_CLASS(Fixed_.get())->size_allocate(Fixed_.get(), &allocation);
}

void TGtkFormWindow::Move(GtkWidget* Widget, const TBounds& Bounds) {
    gtk_widget_set_size_request(Widget, Scaled(Bounds.Width), Scaled(Bounds.Height));
    if (Sizeable_) gtk_layout_move(GTK_LAYOUT(Fixed_.get()), Widget, Scaled(Bounds.Left), Scaled(Bounds.Top));
    else gtk_fixed_move(GTK_FIXED(Fixed_.get()), Widget, Scaled(Bounds.Left), Scaled(Bounds.Top));
}

int TGtkFormWindow::Scaled(int DesignPixels) const { return static_cast<int>(std::lround(DesignPixels * Scale_)); }

void TGtkFormWindow::Place(GtkWidget* Widget, const TBounds& Bounds, GtkWidget* FocusWidget) {
    gtk_widget_set_size_request(Widget, Scaled(Bounds.Width), Scaled(Bounds.Height));
    if (Sizeable_) gtk_layout_put(GTK_LAYOUT(Fixed_.get()), Widget, Scaled(Bounds.Left), Scaled(Bounds.Top));
    else gtk_fixed_put(GTK_FIXED(Fixed_.get()), Widget, Scaled(Bounds.Left), Scaled(Bounds.Top));
    if (FocusWidget) TabOrder_.push_back(FocusWidget);
}

// The frame's buttons follow the border style: a dialog frame can be moved and closed only.
void TGtkFormWindow::Realized() {
    GdkWindow* window = gtk_widget_get_window(Window_.get());
    switch (Form_.BorderStyle()) {
        case TFormBorderStyle::bsDialog:
            gdk_window_set_functions(window, static_cast<GdkWMFunction>(GDK_FUNC_MOVE | GDK_FUNC_CLOSE));
            break;
        case TFormBorderStyle::bsSingle:
            gdk_window_set_functions(window, static_cast<GdkWMFunction>(GDK_FUNC_MOVE | GDK_FUNC_MINIMIZE |
                                                                        GDK_FUNC_MAXIMIZE | GDK_FUNC_CLOSE));
            break;
        default: break;
    }
}

// GTK centres the window without the frame that the window manager puts round it, which
// is known only once the window is mapped: then the frame is centred, as Windows centres
// the whole window.
void TGtkFormWindow::Mapped() {
    if (Centred_ || Form_.Position() == TPosition::poDesigned) return;
    Centred_ = true;
    GdkWindow* window = gtk_widget_get_window(Window_.get());
    GdkRectangle frame, screen;
    gdk_window_get_frame_extents(window, &frame);
    gdk_monitor_get_geometry(gdk_display_get_monitor_at_window(gdk_window_get_display(window), window), &screen);
    const int x = screen.x + (screen.width - frame.width) / 2;
    const int y = screen.y + (screen.height - frame.height) / 2;
    // With the default gravity a move places the frame's top left corner.
    if (x != frame.x || y != frame.y) gtk_window_move(GTK_WINDOW(Window_.get()), x, y);
}

// A window under a modal dialog cannot be closed, as on Windows, where the dialog disables it.
// Closing a form that is not the main one hides it, to be shown again.
bool TGtkFormWindow::CloseRequested() {
    if (!Form_.CloseQuery()) return false;  // busy: the work is cancelled, and the form closes after it
    if (ModalRunning()) return false;
    if (Application->MainForm() == &Form_) return true;
    gtk_widget_hide(Window_.get());
    return false;
}

void TGtkFormWindow::Destroyed() {
    // Nothing runs against the window once it is gone: a drop that waits would otherwise
    // reach the form while the clipboard is stored at exit.
    CancelLater();
    Handle_->Window = nullptr;
    if (auto closed = std::move(Closed_)) closed();
}

struct TGtkFormWindow::TLater {
    TGtkFormWindow* Window;
    guint Source;
    std::function<void()> Work;
};

extern "C" {
static gboolean run_later_cb(gpointer later) {
    auto* work = static_cast<TGtkFormWindow::TLater*>(later);
    work->Window->RunLater(*work);
    return G_SOURCE_REMOVE;
}
static void free_later_cb(gpointer later) { delete static_cast<TGtkFormWindow::TLater*>(later); }
}

void TGtkFormWindow::Later(std::function<void()> Work) {
    auto* later = new TLater{this, 0, std::move(Work)};
    later->Source = g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, run_later_cb, later, free_later_cb);
    Pending_.push_back(later->Source);
}

void TGtkFormWindow::RunLater(TLater& Later) {
    Pending_.erase(std::remove(Pending_.begin(), Pending_.end(), Later.Source), Pending_.end());
    Later.Work();
}

void TGtkFormWindow::CancelLater() {
    for (const guint source : std::exchange(Pending_, {})) g_source_remove(source);
}

// Tab and shift+Tab follow the order in which the controls were made, round and round, as
// in a Windows dialog. GTK's own order, by position, is never asked.
bool TGtkFormWindow::MoveFocus(GtkDirectionType Direction) {
    if (Direction != GTK_DIR_TAB_FORWARD && Direction != GTK_DIR_TAB_BACKWARD) return false;
    std::vector<GtkWidget*> order;
    std::copy_if(TabOrder_.begin(), TabOrder_.end(), std::back_inserter(order), [](GtkWidget* widget) {
        return gtk_widget_get_visible(widget) && gtk_widget_is_sensitive(widget) && gtk_widget_get_can_focus(widget);
    });
    if (Direction == GTK_DIR_TAB_BACKWARD) std::reverse(order.begin(), order.end());
    if (order.empty()) return false;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(Window_.get()));
    const auto current = std::find_if(order.begin(), order.end(), [focus](GtkWidget* widget) {
        return focus && (focus == widget || gtk_widget_is_ancestor(focus, widget));
    });
    const auto next = current == order.end() || current + 1 == order.end() ? order.begin() : current + 1;
    gtk_widget_grab_focus(*next);
    return true;
}

TGtkFormWindow& FormWindowOf(const TControl& Control) {
    TForm* form = Control.ParentForm();
    if (!form) throw Exception("the control " + Control.Name() + " has no form");
    return static_cast<TGtkFormWindow&>(form->Window());
}

GtkWindow* GtkWindowOf(TWindowHandle Window) {
    const auto* handle = reinterpret_cast<const TGtkWindowHandle*>(Window);
    return handle && handle->Window ? GTK_WINDOW(handle->Window) : nullptr;
}

void SetAccessibleId(GtkWidget* Widget, const std::string& Name) {
    if (AtkObject* accessible = gtk_widget_get_accessible(Widget))
        atk_object_set_accessible_id(accessible, Name.c_str());
}

}  // namespace sondrel::gtk

namespace sondrel::backend {

std::unique_ptr<TFormWindow> NewFormWindow(TForm& Form) { return std::make_unique<gtk::TGtkFormWindow>(Form); }

}  // namespace sondrel::backend
