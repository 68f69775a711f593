// The byte view: a read-only GtkTextView in a frame that scrolls it, in the fixed-width font,
// each kind of mark a tag with colours of its own.
#include <algorithm>
#include <string>
#include <vector>

#include "framework/ComCtrls.h"
#include "framework/Forms.h"
#include "framework/gtk/Drops.h"
#include "framework/gtk/GtkForm.h"
#include "framework/gtk/TextCodec.h"
#include "framework/gtk/WidgetRef.h"

namespace sondrel::gtk {

namespace {

// Dark text on light colours, so that a mark reads the same on a dark theme.
struct TMarkColors {
    // The tag's name; the constructor creates a buffer tag under it, and SetText applies marks by
    // this name.
    const char* Tag;
    const char* Background;
};
// The order counts: TagOf takes entry 0 for a highlight and entry 1 for any other style.
constexpr TMarkColors kMarkColors[] = {{"highlight", "#ffe98a"}, {"accent", "#bcdcff"}};

// Every style other than Highlight gets the "accent" tag.
const char* TagOf(TMarkStyle style) { return kMarkColors[style == TMarkStyle::Highlight ? 0 : 1].Tag; }

extern "C" {
// Declared here because the constructor connects it before its definition below.
static gboolean focus_in_cb(GtkWidget*, GdkEvent*, gpointer view);
}

// Wraps a TByteView: Frame_ is what the form's window places and moves, and Text_ inside it takes
// the focus and the drops.
class TGtkByteView final : public backend::TByteWidget {
public:
    explicit TGtkByteView(TByteView& view)
        : Control_(view), Frame_(gtk_scrolled_window_new(nullptr, nullptr)), Text_(gtk_text_view_new()) {
        GtkScrolledWindow* frame = GTK_SCROLLED_WINDOW(Frame_.get());
        gtk_scrolled_window_set_policy(frame, GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
        gtk_scrolled_window_set_overlay_scrolling(frame, FALSE);
        gtk_scrolled_window_set_shadow_type(frame, GTK_SHADOW_IN);
        GtkTextView* text = GTK_TEXT_VIEW(Text_.get());
        gtk_text_view_set_editable(text, FALSE);
        gtk_text_view_set_monospace(text, TRUE);
        gtk_text_view_set_wrap_mode(text, view.WordWrap() ? GTK_WRAP_WORD_CHAR : GTK_WRAP_NONE);
        gtk_text_view_set_accepts_tab(text, FALSE);  // Tab moves on, as in a Windows dialog
        gtk_text_view_set_left_margin(text, 2);
        gtk_text_view_set_right_margin(text, 2);
        GtkTextBuffer* buffer = gtk_text_view_get_buffer(text);
        // The tags are made once per buffer; SetText only names them, so these names and TagOf
        // must agree.
        for (const TMarkColors& mark : kMarkColors)
            gtk_text_buffer_create_tag(buffer, mark.Tag, "background", mark.Background, "foreground", "#000000",
                                       nullptr);
        gtk_container_add(GTK_CONTAINER(Frame_.get()), Text_.get());
        // The widget's own pointer is the handler's data, which the destructor uses to disconnect
        // it.
        g_signal_connect(Text_.get(), "focus-in-event", G_CALLBACK(focus_in_cb), this);
        TGtkFormWindow& window = FormWindowOf(view);
        TakeDrops(window, Text_.get());
        SetAccessibleId(Frame_.get(), view.Name());
        SetAccessibleId(Text_.get(), view.Name() + ".Text");
        window.Place(Frame_.get(), view.Bounds(), Text_.get());
    }
    // Disconnects every handler on the text view whose data is this object, so a later focus-in
    // cannot reach a destroyed wrapper.
    ~TGtkByteView() override { g_signal_handlers_disconnect_by_data(Text_.get(), this); }

    // The frame is moved, not the text view, since the frame is what was placed on the window.
    void SetBounds(const TBounds& bounds) override { FormWindowOf(Control_).Move(Frame_.get(), bounds); }

    // Each line goes in as runs of one kind, every run turned into UTF-8 on its own, so that
    // a mark keeps to its characters whatever the narrow text's character set.
    void SetText(const std::vector<std::string>& lines, const std::vector<TTextMark>& marks) override {
        GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(Text_.get()));
        // Clears the old text and every tag applied to it before the lines go in again.
        gtk_text_buffer_set_text(buffer, "", 0);
        GtkTextIter end;
        for (std::size_t l = 0; l < lines.size(); ++l) {
            const std::string& line = lines[l];
            // One tag per byte of the line, null for unmarked; where marks overlap, the later mark
            // in marks wins.
            std::vector<const char*> tags(line.size(), nullptr);
            for (const TTextMark& mark : marks) {
                // A mark on another line or with a negative column is skipped.
                if (mark.Line != static_cast<int>(l) || mark.Column < 0) continue;
                const auto from = std::min(line.size(), static_cast<std::size_t>(mark.Column));
                // Clamped to the line: on a 10-byte line, Column 8 with Length 5 gives bytes 8 to
                // 10, Column 12 gives nothing, and a negative Length counts as 0.
                const auto to = std::min(line.size(), from + static_cast<std::size_t>(std::max(mark.Length, 0)));
                std::fill(tags.begin() + static_cast<std::ptrdiff_t>(from),
                          tags.begin() + static_cast<std::ptrdiff_t>(to), TagOf(mark.Style));
            }
            // Splits the line into runs of equal tags: tags null, hl, hl, null give the runs
            // [0,1), [1,3) and [3,4).
            for (std::size_t start = 0; start < line.size();) {
                std::size_t stop = start + 1;
                while (stop < line.size() && tags[stop] == tags[start]) ++stop;
                const std::string shown = NarrowToUtf8(std::string_view(line).substr(start, stop - start));
                // The end is fetched before each insert, so each run goes after the one before.
                gtk_text_buffer_get_end_iter(buffer, &end);
                if (tags[start])
                    gtk_text_buffer_insert_with_tags_by_name(buffer, &end, shown.c_str(),
                                                             static_cast<gint>(shown.size()), tags[start], nullptr);
                else gtk_text_buffer_insert(buffer, &end, shown.c_str(), static_cast<gint>(shown.size()));
                start = stop;
            }
            // A newline goes only between lines: the buffer gets no trailing newline, and no lines
            // leave it empty.
            if (l + 1 < lines.size()) {
                gtk_text_buffer_get_end_iter(buffer, &end);
                gtk_text_buffer_insert(buffer, &end, "\n", 1);
            }
        }
        GtkTextIter start;
        gtk_text_buffer_get_start_iter(buffer, &start);
        // The cursor goes back to the first character each time the text is replaced.
        gtk_text_buffer_place_cursor(buffer, &start);
        GtkScrolledWindow* frame = GTK_SCROLLED_WINDOW(Frame_.get());
        // Both scroll bars go to their lowest value, so the new text shows from its top-left
        // corner.
        for (GtkAdjustment* bar :
             {gtk_scrolled_window_get_vadjustment(frame), gtk_scrolled_window_get_hadjustment(frame)})
            gtk_adjustment_set_value(bar, gtk_adjustment_get_lower(bar));
    }

    void FocusIn() {
        // Runs the control's Enter through Application->Guard, as the other controls' focus and
        // click handlers do.
        Application->Guard(&Control_, [this] { Control_.Enter(); });
    }

private:
    TByteView& Control_;
    TWidgetRef Frame_;
    TWidgetRef Text_;
};

extern "C" {
static gboolean focus_in_cb(GtkWidget*, GdkEvent*, gpointer view) {
    static_cast<TGtkByteView*>(view)->FocusIn();
    // FALSE lets GTK go on with its own focus-in handling.
    return FALSE;
}
}

}  // namespace
}  // namespace sondrel::gtk

namespace sondrel::backend {

// The only way a TByteView gets its GTK widget.
std::unique_ptr<TByteWidget> NewByteView(TByteView& View) { return std::make_unique<gtk::TGtkByteView>(View); }

}  // namespace sondrel::backend
