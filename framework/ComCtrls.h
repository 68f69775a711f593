#pragma once
// The common controls: those that show rows in columns (a tree of nodes, each with its
// cells, and a list of rows, each with an icon before its first cell), and a view of bytes
// (fixed-width text with marked ranges).
#include <memory>
#include <string>
#include <vector>

#include "framework/Controls.h"

namespace sondrel {

namespace backend {
class TByteWidget;
class TRowsWidget;
}  // namespace backend

struct TListColumn {
    std::string Caption;  // UTF-8
    int Width = 80;       // at the design scale
};

// The system's standard icons, for a row's severity.
enum class TItemIcon { None, Error, Warning, Information };

// One row as the native control shows it. Cells are UTF-8, as the analysis's texts are (a
// tag decoded from its code page), whatever the program's code page; each byte that is not
// UTF-8 (a chunk id's, say) shows as U+FFFD.
struct TListRow {
    int Indent = 0;  // a tree's depth: 0 for a top-level node
    TItemIcon Icon = TItemIcon::None;
    std::vector<std::string> Cells;
};

// What the tree and the list share: columns, and rows that the native control holds.
class TCustomListView : public TWinControl {
public:
    explicit TCustomListView(TComponent* Owner);
    ~TCustomListView() override;

    const std::vector<TListColumn>& Columns() const { return Columns_; }
    void SetColumns(std::vector<TListColumn> Columns);
    // The rows, in the order shown; a tree's in depth-first order.
    const std::vector<TListRow>& Rows() const { return Rows_; }

    // The selected row's index in Rows(), -1 for none. New rows come with none selected.
    int ItemIndex() const { return ItemIndex_; }
    // Selects the row at Index (-1: none) and scrolls it into view; raises OnChange when
    // that changes the selection.
    void SetItemIndex(int Index);
    // Raised when the selected row changes, by the user (LVN_ITEMCHANGED on Windows, the
    // selection's "changed" in GTK) or by SetItemIndex.
    TNotifyEvent OnChange;
    // Called by the backend: the user selected the row at Index (-1: none).
    void RowSelected(int Index);

    TNotifyEvent* Event(const std::string& Name) override;
    void SetNativeBounds(const TBounds& Bounds) override;

protected:
    void SetRows(std::vector<TListRow> Rows);
    void CreateNativeRows(std::unique_ptr<backend::TRowsWidget> Native);

private:
    std::vector<TListColumn> Columns_;
    std::vector<TListRow> Rows_;
    int ItemIndex_ = -1;
    std::unique_ptr<backend::TRowsWidget> Native_;
};

struct TTreeNode {
    std::vector<std::string> Cells;
    std::vector<TTreeNode> Children;
};

// A tree whose nodes have a cell in each column, shown fully expanded.
class TTreeView : public TCustomListView {
public:
    using TCustomListView::TCustomListView;

    void SetNodes(const std::vector<TTreeNode>& Nodes);
    void Clear() { SetNodes({}); }
    void CreateNative() override;
};

// A list of rows with an icon before the first cell.
class TListView : public TCustomListView {
public:
    using TCustomListView::TCustomListView;

    void SetItems(std::vector<TListRow> Rows) { SetRows(std::move(Rows)); }
    void Clear() { SetRows({}); }
    void CreateNative() override;
};

// How a marked range stands out: two kinds, so that neighbouring ranges can differ.
enum class TMarkStyle { Highlight, Accent };

// A marked range of a byte view's text: Length characters from Column of line Line.
struct TTextMark {
    int Line = 0;    // from 0
    int Column = 0;  // from 0, in the line's bytes
    int Length = 0;
    TMarkStyle Style = TMarkStyle::Highlight;
    bool operator==(const TTextMark&) const = default;
};

// A read-only view of text in a fixed-width font, with marked ranges: a hex dump and the
// words beside it. Its lines are narrow text meant to be ASCII, whose columns line up; the
// user can select and scroll, not edit. Long lines wrap at the view's edge when WordWrap is
// set (the design data's WordWrap = True).
class TByteView : public TWinControl {
public:
    explicit TByteView(TComponent* Owner);
    ~TByteView() override;

    const std::vector<std::string>& Lines() const { return Lines_; }
    const std::vector<TTextMark>& Marks() const { return Marks_; }
    // Shows Lines with Marks, scrolled to the top.
    void SetText(std::vector<std::string> Lines, std::vector<TTextMark> Marks = {});
    void Clear() { SetText({}); }
    // The lines, each followed by LineBreak: what a copy of the view holds.
    std::string Text(const std::string& LineBreak) const;
    bool WordWrap() const { return WordWrap_; }

    bool SetDesignProperty(const std::string& Name, const TDesignValue& Value) override;
    void CreateNative() override;
    void SetNativeBounds(const TBounds& Bounds) override;

private:
    std::vector<std::string> Lines_;
    std::vector<TTextMark> Marks_;
    bool WordWrap_ = false;
    std::unique_ptr<backend::TByteWidget> Native_;
};

}  // namespace sondrel
