#pragma once
// The common controls that show rows in columns: a tree of nodes, each with its cells, and a
// list of rows, each with an icon before its first cell.
#include <memory>
#include <string>
#include <vector>

#include "framework/Controls.h"

namespace sondrel {

namespace backend {
class TRowsWidget;
}

struct TListColumn {
    std::string Caption;  // UTF-8
    int Width = 80;       // at the design scale
};

// The system's standard icons, for a row's severity.
enum class TItemIcon { None, Error, Warning, Information };

// One row as the native control shows it. Cells are narrow text, as paths and reports are.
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

    void SetNativeBounds(const TBounds& Bounds) override;

protected:
    void SetRows(std::vector<TListRow> Rows);
    void CreateNativeRows(std::unique_ptr<backend::TRowsWidget> Native);

private:
    std::vector<TListColumn> Columns_;
    std::vector<TListRow> Rows_;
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

}  // namespace sondrel
