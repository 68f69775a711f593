// The standard controls as GTK widgets, each placed on its form's window.
#include <cstdlib>

#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "framework/gtk/Drops.h"
#include "framework/gtk/GtkForm.h"
#include "framework/gtk/ShownText.h"
#include "framework/gtk/WidgetRef.h"

namespace sondrel::gtk {

namespace {

// A caption in GTK's words: "&x" marks x as the accelerator, "&&" is an '&', and GTK's own
// marker '_' is doubled to stay a character.
std::string MnemonicOf(const std::string& caption) {
    // Examples: "&Open" gives "_Open", "A&&B" gives "A&B", "x_y" gives "x__y", and a lone '&' at
    // the end stays a plain '&'.
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) {
            ++i;
            // After '&', a second '&' is copied as one plain '&'; any other character is marked
            // with '_'. "&_" therefore gives "__", a plain underscore.
            if (caption[i] != '&') out += '_';
            out += caption[i];
        } else if (caption[i] == '_') {
            out += "__";
        } else {
            out += caption[i];
        }
    }
    return out;
}

extern "C" {
// Declared here because ReportFocus connects it before its definition; edit boxes and memos share
// it.
static gboolean focus_in_cb(GtkWidget*, GdkEvent*, gpointer control);
}

// The focus coming to a control's widget raises the control's OnEnter.
void ReportFocus(GtkWidget* widget, TWinControl& control) {
    // The control itself is the handler's data, so the callback can reach it without a wrapper
    // object.
    g_signal_connect(widget, "focus-in-event", G_CALLBACK(focus_in_cb), &control);
}

// A single-line GtkEntry; Shown_ converts the control's text to what the entry shows and back.
class TGtkEdit final : public backend::TTextWidget {
public:
    explicit TGtkEdit(TEdit& edit) : Entry_(gtk_entry_new()) {
        TGtkFormWindow& window = FormWindowOf(edit);
        TakeDrops(window, Entry_.get());
        SetAccessibleId(Entry_.get(), edit.Name());
        ReportFocus(Entry_.get(), edit);
        window.Place(Entry_.get(), edit.Bounds(), Entry_.get());
    }
    // Reads the entry as it is now, so whatever the user typed is returned through Shown_.
    std::string Text() const override { return Shown_.Read(gtk_entry_get_text(GTK_ENTRY(Entry_.get()))); }
    void SetText(const std::string& text) override {
        gtk_entry_set_text(GTK_ENTRY(Entry_.get()), Shown_.Show(text).c_str());
    }

private:
    TWidgetRef Entry_;
    // Built with false here and with true in the memo.
    TShownText Shown_{false};
};

// A wanted bar is always shown; GTK_POLICY_EXTERNAL hides it but, unlike GTK_POLICY_NEVER, does
// not make the frame grow to fit the text.
GtkPolicyType PolicyOf(bool wanted) { return wanted ? GTK_POLICY_ALWAYS : GTK_POLICY_EXTERNAL; }

// A GtkTextView in a frame that scrolls it; without scroll bars the frame keeps the memo's
// bounds whatever the text's length, as a Windows memo does.
class TGtkMemo final : public backend::TTextWidget {
public:
    explicit TGtkMemo(TMemo& memo) : Frame_(gtk_scrolled_window_new(nullptr, nullptr)), View_(gtk_text_view_new()) {
        GtkScrolledWindow* frame = GTK_SCROLLED_WINDOW(Frame_.get());
        const TScrollStyle bars = memo.ScrollBars();
        // Horizontal bar for ssHorizontal or ssBoth, vertical for ssVertical or ssBoth: ssVertical
        // gives EXTERNAL across and ALWAYS down.
        gtk_scrolled_window_set_policy(frame,
                                       PolicyOf(bars == TScrollStyle::ssHorizontal || bars == TScrollStyle::ssBoth),
                                       PolicyOf(bars == TScrollStyle::ssVertical || bars == TScrollStyle::ssBoth));
        gtk_scrolled_window_set_overlay_scrolling(frame, FALSE);
        gtk_scrolled_window_set_shadow_type(frame, GTK_SHADOW_IN);
        GtkTextView* view = GTK_TEXT_VIEW(View_.get());
        gtk_text_view_set_wrap_mode(view, memo.WordWrap() ? GTK_WRAP_WORD_CHAR : GTK_WRAP_NONE);
        // ReadOnly is read only here, when the widget is made.
        gtk_text_view_set_editable(view, !memo.ReadOnly());
        gtk_text_view_set_accepts_tab(view, FALSE);  // Tab moves on, as in a Windows dialog
        gtk_text_view_set_left_margin(view, 2);
        gtk_text_view_set_right_margin(view, 2);
        gtk_container_add(GTK_CONTAINER(Frame_.get()), View_.get());
        TGtkFormWindow& window = FormWindowOf(memo);
        TakeDrops(window, View_.get());
        SetAccessibleId(Frame_.get(), memo.Name());
        ReportFocus(View_.get(), memo);
        window.Place(Frame_.get(), memo.Bounds(), View_.get());
    }
    std::string Text() const override {
        GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(View_.get()));
        GtkTextIter start, end;
        gtk_text_buffer_get_bounds(buffer, &start, &end);
        // The whole buffer, hidden characters included; GTK returns a new copy, which is freed
        // once Shown_ has read it into a std::string.
        gchar* shown = gtk_text_buffer_get_text(buffer, &start, &end, TRUE);
        const std::string text = Shown_.Read(shown);
        g_free(shown);
        return text;
    }
    void SetText(const std::string& text) override {
        const std::string shown = Shown_.Show(text);
        // The length is passed, so the buffer takes exactly the bytes that Show returned.
        gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(View_.get())), shown.c_str(),
                                 static_cast<gint>(shown.size()));
    }

private:
    TWidgetRef Frame_;
    TWidgetRef View_;
    TShownText Shown_{true};
};

extern "C" {
static gboolean focus_in_cb(GtkWidget*, GdkEvent*, gpointer control) {
    auto* focused = static_cast<TWinControl*>(control);
    Application->Guard(focused, [focused] { focused->Enter(); });
    // FALSE lets GTK's own focus-in handling go on.
    return FALSE;
}
static void clicked_cb(GtkButton*, gpointer button);
}

// A push button whose "clicked" signal reaches its TButton's Click, with the wrapper as the
// signal's data.
class TGtkButton final : public backend::TWidget {
public:
    explicit TGtkButton(TButton& button)
        : Button_(button), Widget_(gtk_button_new_with_mnemonic(MnemonicOf(button.Caption()).c_str())) {
        g_signal_connect(Widget_.get(), "clicked", G_CALLBACK(clicked_cb), this);
        SetAccessibleId(Widget_.get(), button.Name());
        FormWindowOf(button).Place(Widget_.get(), button.Bounds(), Widget_.get());
    }
    // Disconnects the "clicked" handler whose data is this wrapper, so a click after destruction
    // cannot reach freed memory.
    ~TGtkButton() override { g_signal_handlers_disconnect_by_data(Widget_.get(), this); }
    void SetBounds(const TBounds& bounds) override { FormWindowOf(Button_).Move(Widget_.get(), bounds); }
    void SetCaption(const std::string& caption) override {
        // New captions go through MnemonicOf as well, so '&' keeps marking the accelerator.
        gtk_button_set_label(GTK_BUTTON(Widget_.get()), MnemonicOf(caption).c_str());
    }
    void SetEnabled(bool enabled) override { gtk_widget_set_sensitive(Widget_.get(), enabled ? TRUE : FALSE); }

    void Clicked() {
        // Click runs through Application->Guard with the button as the control.
        Application->Guard(&Button_, [this] { Button_.Click(); });
    }

private:
    TButton& Button_;
    TWidgetRef Widget_;
};

extern "C" {
// "clicked": a press of the button, by the mouse or the keyboard.
static void clicked_cb(GtkButton*, gpointer button) { static_cast<TGtkButton*>(button)->Clicked(); }
}

// A static label: unlike the edit boxes, the memo and the button, it takes no drops, reports no
// focus, and is placed with no widget as the third argument.
class TGtkLabel final : public backend::TWidget {
public:
    explicit TGtkLabel(TLabel& label)
        : Label_(label), Widget_(gtk_label_new_with_mnemonic(MnemonicOf(label.Caption()).c_str())) {
        gtk_label_set_xalign(GTK_LABEL(Widget_.get()), 0);
        // Text starts at the top-left corner of the bounds.
        gtk_label_set_yalign(GTK_LABEL(Widget_.get()), 0);
        // A line as high as the font, as Windows draws a label: the font's own leading would
        // make the label taller than its bounds.
        TGtkFormWindow& window = FormWindowOf(label);
        PangoAttrList* attributes = pango_attr_list_new();
        // Pango wants Pango units: a font Height of -11 is taken as 11 and scaled by the window;
        // if that stays 11, the line height is 11 × 1024 = 11264.
        pango_attr_list_insert(attributes, pango_attr_line_height_new_absolute(
                                               window.Scaled(std::abs(window.Form().Font().Height)) * PANGO_SCALE));
        gtk_label_set_attributes(GTK_LABEL(Widget_.get()), attributes);
        // The label keeps its own reference to the list, so this one is dropped.
        pango_attr_list_unref(attributes);
        SetAccessibleId(Widget_.get(), label.Name());
        window.Place(Widget_.get(), label.Bounds(), nullptr);
    }
    void SetBounds(const TBounds& bounds) override { FormWindowOf(Label_).Move(Widget_.get(), bounds); }
    void SetCaption(const std::string& caption) override {
        gtk_label_set_text_with_mnemonic(GTK_LABEL(Widget_.get()), MnemonicOf(caption).c_str());
    }

private:
    TLabel& Label_;
    TWidgetRef Widget_;
};

}  // namespace
}  // namespace sondrel::gtk

namespace sondrel::backend {

// One factory per control kind, each returning the GTK widget that wraps and places that control.
std::unique_ptr<TTextWidget> NewEdit(TEdit& Edit) { return std::make_unique<gtk::TGtkEdit>(Edit); }
std::unique_ptr<TTextWidget> NewMemo(TMemo& Memo) { return std::make_unique<gtk::TGtkMemo>(Memo); }
std::unique_ptr<TWidget> NewButton(TButton& Button) { return std::make_unique<gtk::TGtkButton>(Button); }
std::unique_ptr<TWidget> NewLabel(TLabel& Label) { return std::make_unique<gtk::TGtkLabel>(Label); }

}  // namespace sondrel::backend
