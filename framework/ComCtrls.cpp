/*
 * Keeps each control's columns, rows, selection and byte text in the portable object, and mirrors
 * every change onto the native widget once it exists. CreateNative makes the widget and pushes the
 * stored state into it, so setters called before that are not lost. A tree's nodes are flattened
 * depth-first into indented rows, so the list and the tree share one row store. Selection changes
 * from code go through SetItemIndex and those from the user through RowSelected; both raise
 * OnChange only when the index actually changes.
 */
#include "framework/ComCtrls.h"

#include "framework/Backend.h"
#include "framework/DesignValues.h"

namespace sondrel {

namespace {
// Pre-order walk: a node's row comes right before its children's, each child one Indent deeper;
// root A with child B gives rows A at 0 and B at 1.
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
    ItemIndex_ = -1;  // before the native rows go, so that their going is no change
    if (Native_) Native_->SetRows(Rows_);
}

void TCustomListView::SetItemIndex(int Index) {
    // Any index out of range is taken as no selection, so SetItemIndex(5) on three rows clears it.
    if (Index < -1 || Index >= static_cast<int>(Rows_.size())) Index = -1;
    if (Index == ItemIndex_) return;
    // Set first: the native control tells of its own selection as it changes, and that
    // news is then no change.
    ItemIndex_ = Index;
    if (Native_) Native_->Select(Index);
    if (OnChange) OnChange(this);
}

void TCustomListView::RowSelected(int Index) {
    // Unlike SetItemIndex, an out-of-range index from the backend is ignored rather than clearing
    // the selection.
    if (Index < -1 || Index >= static_cast<int>(Rows_.size()) || Index == ItemIndex_) return;
    ItemIndex_ = Index;
    if (OnChange) OnChange(this);
}

TNotifyEvent* TCustomListView::Event(const std::string& Name) {
    return Name == "OnChange" ? &OnChange : TWinControl::Event(Name);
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

// --- TByteView

TByteView::TByteView(TComponent* Owner) : TWinControl(Owner) {}
TByteView::~TByteView() = default;

void TByteView::SetText(std::vector<std::string> Lines, std::vector<TTextMark> Marks) {
    Lines_ = std::move(Lines);
    Marks_ = std::move(Marks);
    if (Native_) Native_->SetText(Lines_, Marks_);
}

// Every line, the last included, ends with LineBreak; no lines give an empty string.
std::string TByteView::Text(const std::string& LineBreak) const {
    std::string text;
    for (const std::string& line : Lines_) text += line + LineBreak;
    return text;
}

bool TByteView::SetDesignProperty(const std::string& Name, const TDesignValue& Value) {
    if (Name == "WordWrap") WordWrap_ = DesignBoolean(Name, Value);
    else return TWinControl::SetDesignProperty(Name, Value);
    return true;
}

void TByteView::CreateNative() {
    Native_ = backend::NewByteView(*this);
    Native_->SetText(Lines_, Marks_);
}

void TByteView::SetNativeBounds(const TBounds& Bounds) {
    if (Native_) Native_->SetBounds(Bounds);
}

}  // namespace sondrel
