// The tree and the list in columns: a GtkTreeView in a frame that scrolls it, over a
// GtkTreeStore (the tree, fully expanded) or a GtkListStore (the list, an icon before the
// first cell).
#include <string>
#include <vector>

#include "framework/ComCtrls.h"
#include "framework/Forms.h"
#include "framework/gtk/GtkForm.h"
#include "framework/gtk/RowTree.h"
#include "framework/gtk/TextCodec.h"

namespace sondrel::gtk {

namespace {

// The theme's icon for each of the system's standard icons.
const char* IconName(TItemIcon icon) {
    // None gives nullptr, and that is stored as the row's icon name, so the row has no theme icon.
    switch (icon) {
        case TItemIcon::Error: return "dialog-error";
        case TItemIcon::Warning: return "dialog-warning";
        case TItemIcon::Information: return "dialog-information";
        case TItemIcon::None: break;
    }
    return nullptr;
}

extern "C" {
// These are declared before the class so its constructor can connect them. They are defined after
// it because they call its members.
static void selection_changed_cb(GtkTreeSelection*, gpointer rows);
static gboolean focus_in_cb(GtkWidget*, GdkEvent*, gpointer rows);
}

// One widget serves both the tree and the list. Tree_ chooses between a nested GtkTreeStore and a
// flat GtkListStore. Rows_ keeps the last rows so SetColumns can rebuild the model, and Paths_
// maps each row index to its model path for Select. The model's row-index column maps a selection
// back again.
class TGtkRows final : public backend::TRowsWidget {
public:
    TGtkRows(TCustomListView& control, bool tree)
        : Control_(control),
          Tree_(tree),
          Window_(FormWindowOf(control)),
          Frame_(GTK_WIDGET(g_object_ref_sink(gtk_scrolled_window_new(nullptr, nullptr)))),
          View_(gtk_tree_view_new()) {
        gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(Frame_), GTK_SHADOW_IN);
        gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(Frame_), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
        gtk_container_add(GTK_CONTAINER(Frame_), View_);
        // Typing in the view opens no search entry.
        gtk_tree_view_set_enable_search(GTK_TREE_VIEW(View_), FALSE);
        SetAccessibleId(Frame_, control.Name());
        SetAccessibleId(View_, control.Name() + ".Rows");
        GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(View_));
        // Single mode lets SelectionChanged use gtk_tree_selection_get_selected, which needs at
        // most one selected row.
        gtk_tree_selection_set_mode(selection, GTK_SELECTION_SINGLE);
        // The handlers get this as their data. The destructor disconnects both of them before the
        // widgets go, so no callback reaches a destroyed object.
        g_signal_connect(selection, "changed", G_CALLBACK(selection_changed_cb), this);
        g_signal_connect(View_, "focus-in-event", G_CALLBACK(focus_in_cb), this);
        // The frame is placed, but the view is the widget that joins the form's tab order.
        Window_.Place(Frame_, control.Bounds(), View_);
    }
    ~TGtkRows() override {
        g_signal_handlers_disconnect_by_data(gtk_tree_view_get_selection(GTK_TREE_VIEW(View_)), this);
        g_signal_handlers_disconnect_by_data(View_, this);
        // Destroying the frame takes the view inside it and takes the frame off the form. The
        // unref that follows drops the reference sunk in the constructor.
        gtk_widget_destroy(Frame_);
        g_object_unref(Frame_);
    }

    void SetBounds(const TBounds& bounds) override { Window_.Move(Frame_, bounds); }

    void SetColumns(const std::vector<TListColumn>& columns) override {
        GtkTreeView* view = GTK_TREE_VIEW(View_);
        gtk_tree_view_set_model(view, nullptr);  // the old model has the old columns
        while (GtkTreeViewColumn* old = gtk_tree_view_get_column(view, 0)) gtk_tree_view_remove_column(view, old);
        Columns_ = static_cast<int>(columns.size());
        for (int i = 0; i < Columns_; ++i) {
            const TListColumn& column = columns[static_cast<std::size_t>(i)];
            GtkTreeViewColumn* shown = gtk_tree_view_column_new();
            gtk_tree_view_column_set_title(shown, column.Caption.c_str());
            gtk_tree_view_column_set_resizable(shown, TRUE);
            // Fixed sizing keeps the design width, turned into screen pixels, until the user drags
            // the column.
            gtk_tree_view_column_set_sizing(shown, GTK_TREE_VIEW_COLUMN_FIXED);
            gtk_tree_view_column_set_fixed_width(shown, Window_.Scaled(column.Width));
            if (i == 0 && !Tree_) {  // the list's icon, before its first cell
                GtkCellRenderer* icon = gtk_cell_renderer_pixbuf_new();
                gtk_tree_view_column_pack_start(shown, icon, FALSE);
                // The icon's name comes from the model column just past the text columns.
                gtk_tree_view_column_add_attribute(shown, icon, "icon-name", IconColumn());
            }
            GtkCellRenderer* text = gtk_cell_renderer_text_new();
            gtk_tree_view_column_pack_start(shown, text, TRUE);
            // Model column i feeds the text of shown column i.
            gtk_tree_view_column_add_attribute(shown, text, "text", i);
            gtk_tree_view_append_column(view, shown);
        }
        // The current rows are rebuilt against the new column count. Passing Rows_ itself skips
        // the copy in SetRows.
        SetRows(Rows_);
    }

    void SetRows(const std::vector<TListRow>& rows) override {
        // This guard stops Rows_ being assigned to itself when SetColumns passes it in.
        if (&rows != &Rows_) Rows_ = rows;
        // Text columns, then the icon's name and the row's index in rows.
        std::vector<GType> types(static_cast<std::size_t>(Columns_), G_TYPE_STRING);
        types.push_back(G_TYPE_STRING);
        types.push_back(G_TYPE_INT);
        // Each row starts with an empty path, and the loops below fill every one.
        Paths_.assign(rows.size(), std::string());
        GtkTreeModel* model = nullptr;
        if (Tree_) {
            GtkTreeStore* store = gtk_tree_store_newv(static_cast<gint>(types.size()), types.data());
            std::vector<int> depths;
            for (const TListRow& row : rows) depths.push_back(row.Indent);
            // Depths 0, 1, 1, 0 give parents -1, 0, 0, -1: rows 1 and 2 go under row 0.
            const std::vector<int> parents = ParentRows(depths);
            std::vector<GtkTreeIter> iters(rows.size());
            for (std::size_t i = 0; i < rows.size(); ++i) {
                // A parent always comes before its children in rows, so its iterator is already
                // filled in when a child is appended under it.
                GtkTreeIter* parent = parents[i] < 0 ? nullptr : &iters[static_cast<std::size_t>(parents[i])];
                gtk_tree_store_append(store, &iters[i], parent);
                for (int c = 0; c < Columns_; ++c)
                    gtk_tree_store_set(store, &iters[i], c, Cell(rows[i], c).c_str(), -1);
                gtk_tree_store_set(store, &iters[i], IndexColumn(), static_cast<gint>(i), -1);
                // The path is kept as GTK's string, such as "0:1" for the second child of the
                // first top-level row.
                GtkTreePath* path = gtk_tree_model_get_path(GTK_TREE_MODEL(store), &iters[i]);
                gchar* text = gtk_tree_path_to_string(path);
                Paths_[i] = text;
                g_free(text);
                gtk_tree_path_free(path);
            }
            model = GTK_TREE_MODEL(store);
        } else {
            GtkListStore* store = gtk_list_store_newv(static_cast<gint>(types.size()), types.data());
            for (std::size_t i = 0; i < rows.size(); ++i) {
                GtkTreeIter iter;
                gtk_list_store_append(store, &iter);
                for (int c = 0; c < Columns_; ++c) gtk_list_store_set(store, &iter, c, Cell(rows[i], c).c_str(), -1);
                gtk_list_store_set(store, &iter, IconColumn(), IconName(rows[i].Icon), IndexColumn(),
                                   static_cast<gint>(i), -1);
                // In a flat list a row's path is simply its index, such as "3".
                Paths_[i] = std::to_string(i);
            }
            model = GTK_TREE_MODEL(store);
        }
        Selecting_ = true;  // the old rows' selection goes with them, untold
        gtk_tree_view_set_model(GTK_TREE_VIEW(View_), model);
        Selecting_ = false;
        g_object_unref(model);  // the view keeps it
        // The view is expanded after it has the new model, so the tree is always shown fully open.
        if (Tree_) gtk_tree_view_expand_all(GTK_TREE_VIEW(View_));
    }

    // The selection the control asks for is no news to it.
    void Select(int row) override {
        GtkTreeView* view = GTK_TREE_VIEW(View_);
        Selecting_ = true;
        // A negative or too-large index clears the selection instead of selecting a row.
        if (row < 0 || static_cast<std::size_t>(row) >= Paths_.size()) {
            gtk_tree_selection_unselect_all(gtk_tree_view_get_selection(view));
        } else {
            GtkTreePath* path = gtk_tree_path_new_from_string(Paths_[static_cast<std::size_t>(row)].c_str());
            // The cursor too, so that the arrow keys go on from the row selected.
            gtk_tree_view_set_cursor(view, path, nullptr, FALSE);
            // The selected row is scrolled into view, aligned no more than it needs to be.
            gtk_tree_view_scroll_to_cell(view, path, nullptr, FALSE, 0, 0);
            gtk_tree_path_free(path);
        }
        Selecting_ = false;
    }

    void SelectionChanged() {
        // Select and SetRows set Selecting_ around their own changes, so only the user's choices
        // reach the control.
        if (Selecting_) return;
        GtkTreeModel* model = nullptr;
        GtkTreeIter iter;
        gint row = -1;
        // With no row selected, row stays -1 and the control is told -1.
        if (gtk_tree_selection_get_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(View_)), &model, &iter))
            gtk_tree_model_get(model, &iter, IndexColumn(), &row, -1);
        // The row passed on is the index stored in the model, not the row's position in the view.
        Application->Guard(&Control_, [this, row] { Control_.RowSelected(row); });
    }

    void FocusIn() {
        Application->Guard(&Control_, [this] { Control_.Enter(); });
    }

private:
    // With 3 text columns, the model holds the texts in columns 0 to 2, the icon name in column 3
    // and the row index in column 4. The tree's model also has the icon column but never fills it.
    int IconColumn() const { return Columns_; }
    int IndexColumn() const { return Columns_ + 1; }
    // Cells are UTF-8 whatever the locale's character set, with U+FFFD for each byte that is not.
    static std::string Cell(const TListRow& row, int column) {
        const auto at = static_cast<std::size_t>(column);
        // A row with fewer cells than columns shows an empty string in the cells it lacks.
        return at < row.Cells.size() ? NarrowToUtf8(row.Cells[at], "UTF-8") : std::string();
    }

    TCustomListView& Control_;
    bool Tree_;
    TGtkFormWindow& Window_;
    GtkWidget* Frame_;  // held by a reference of ours; the view is the frame's
    GtkWidget* View_;
    int Columns_ = 0;
    std::vector<TListRow> Rows_;
    std::vector<std::string> Paths_;  // each row's place in the model, as GTK writes a path
    bool Selecting_ = false;
};

extern "C" {
// The user chose another row, or none; also when the rows are replaced.
static void selection_changed_cb(GtkTreeSelection*, gpointer rows) { static_cast<TGtkRows*>(rows)->SelectionChanged(); }
// Returning FALSE lets the focus event go on to GTK's own handling.
static gboolean focus_in_cb(GtkWidget*, GdkEvent*, gpointer rows) {
    static_cast<TGtkRows*>(rows)->FocusIn();
    return FALSE;
}
}

}  // namespace
}  // namespace sondrel::gtk

namespace sondrel::backend {

// The tree and the list differ only in the flag passed here.
std::unique_ptr<TRowsWidget> NewTreeView(TTreeView& Tree) { return std::make_unique<gtk::TGtkRows>(Tree, true); }
std::unique_ptr<TRowsWidget> NewListView(TListView& List) { return std::make_unique<gtk::TGtkRows>(List, false); }

}  // namespace sondrel::backend
