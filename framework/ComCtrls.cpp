#include "framework/ComCtrls.h"

#include "framework/Backend.h"

namespace sondrel {

namespace {
void Flatten(const std::vector<TTreeNode>& nodes, int depth, std::vector<TListRow>& rows) {
    for (const TTreeNode& node : nodes) {
        rows.push_back(TListRow{depth, TItemIcon::None, node.Cells});
        Flatten(node.Children, depth + 1, rows);
    }
}
}  // namespace

TCustomListView::TCustomListView(TComponent* Owner) : TWinControl(Owner) {}
TCustomListView::~TCustomListView() = default;

void TCustomListView::SetColumns(std::vector<TListColumn> Columns) {
    Columns_ = std::move(Columns);
    if (Native_) Native_->SetColumns(Columns_);
}

void TCustomListView::SetRows(std::vector<TListRow> Rows) {
    Rows_ = std::move(Rows);
    if (Native_) Native_->SetRows(Rows_);
}

void TCustomListView::SetNativeBounds(const TBounds& Bounds) {
    if (Native_) Native_->SetBounds(Bounds);
}

void TCustomListView::CreateNativeRows(std::unique_ptr<backend::TRowsWidget> Native) {
    Native_ = std::move(Native);
    Native_->SetColumns(Columns_);
    Native_->SetRows(Rows_);
}

void TTreeView::SetNodes(const std::vector<TTreeNode>& Nodes) {
    std::vector<TListRow> rows;
    Flatten(Nodes, 0, rows);
    SetRows(std::move(rows));
}

void TTreeView::CreateNative() { CreateNativeRows(backend::NewTreeView(*this)); }
void TListView::CreateNative() { CreateNativeRows(backend::NewListView(*this)); }

}  // namespace sondrel
